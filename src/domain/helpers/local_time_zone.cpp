#include "domain/helpers/local_time_zone.h"

#include <cstdlib>
#include <ctime>

namespace zelmor::LocalTimeZone {

void pinZoneFile() {
    if (std::getenv("TZ") == nullptr) {
        // The same zone glibc uses for an unset TZ; a missing file means UTC either way.
        setenv("TZ", ":/etc/localtime", 1);
        tzset();
    }
}

}  // namespace zelmor::LocalTimeZone
