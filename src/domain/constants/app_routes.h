#pragma once

#include <string_view>

namespace zelmor::AppRoutes {

// Every route of the program, named once. The result and report routes of each instrument kind
// are in its row of the kind table (device_kind.h).
inline constexpr std::string_view loading = "/status/loading";
inline constexpr std::string_view home = "/app/home";
// The sidebar shell that holds the instrument screens.
inline constexpr std::string_view devices = "/app/devices/";
inline constexpr std::string_view deviceInfo = "/app/devices/info";
inline constexpr std::string_view testsListed = "/app/devices/tests/listed";
inline constexpr std::string_view testsSaved = "/app/devices/tests/saved";

}  // namespace zelmor::AppRoutes
