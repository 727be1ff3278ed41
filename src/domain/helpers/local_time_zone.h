#pragma once

namespace zelmor::LocalTimeZone {

// Every record stamps its creation with the local time. With TZ unset, glibc looks at
// /etc/localtime again (a stat call) on every local-time conversion, which made stamping a
// record several times slower than reading a whole test-log head from disk. Naming the zone
// file once makes glibc load it once and keep it. Call at the start of main, before threads
// start; a TZ already set is left alone.
void pinZoneFile();

}  // namespace zelmor::LocalTimeZone
