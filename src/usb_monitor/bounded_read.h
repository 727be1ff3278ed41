#pragma once

// Reading small files that anybody may have put in the monitor's way: sysfs attributes, the
// mount table, the scripted endpoint file.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace zelmor::usb_monitor {

// At most `maxBytes` of a regular file (symbolic links followed), read to its end or to that
// bound, whichever comes first; nullopt when it is missing, not a regular file or unreadable.
// `truncated`, when given, tells whether the file went on past the bound. Files whose size the
// system does not know in advance (sysfs, /proc) are read the same way.
std::optional<std::string> readBoundedFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           bool* truncated = nullptr);

}  // namespace zelmor::usb_monitor
