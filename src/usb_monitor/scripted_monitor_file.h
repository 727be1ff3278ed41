#pragma once

// The endpoint file of the scripted monitor library (libKovuCommUsbScripted.so), named by
// ZELMOR_USB_MONITOR_SCRIPT: a JSON array of endpoint objects exactly as get_device_list returns
// them, {"comPort", "hardwareId", "vid", "pid", "driveLetter", "status"}. The library reads it
// again at every call and lists what it holds; a missing, unreadable or malformed file lists
// nothing.
//
// The library reads the file without any lock, so a writer must never let it see a file half
// written: write the new contents to another file in the same folder and rename that over the
// endpoint file (the functions below do). Writers that change the file from several threads or
// processes at once (several instrument simulators on one file) also take the lock below, so that
// no update is lost between a read and the rename.
//
// Plain C++ without Qt, for the simulator, the tests and the library itself.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "usb_monitor/usb_endpoint.h"

namespace zelmor::usb_monitor {

// One endpoint of the file: comPort, hardwareId, vid, pid, driveLetter, status. The status is
// kept as written ("discovered", "disconnected", "connected", in any letter case).
using ScriptedEndpoint = UsbEndpoint;

// The largest endpoint file read; a larger one counts as malformed.
inline constexpr std::size_t kMaxScriptedFileBytes = 1u << 20;

// The endpoints of a file's text: a JSON array of objects whose six keys, each optional, are texts
// (a missing or null text is "", a missing or null status "discovered"; other keys are ignored).
// nullopt when the text is not that (not JSON, not an array, an element that is not an object, a
// key of the six with a value that is not a text, nesting deeper than 16 levels, longer
// than kMaxScriptedFileBytes).
std::optional<std::vector<ScriptedEndpoint>> parseScriptedEndpoints(std::string_view text);

// The endpoints of the file at `path`; nullopt when it is missing, unreadable, larger than
// kMaxScriptedFileBytes or malformed.
std::optional<std::vector<ScriptedEndpoint>> readScriptedEndpoints(
    const std::filesystem::path& path);

// The functions below hold an exclusive flock on the sibling file `path` + ".lock" (made when
// missing and left in place) from reading to renaming, write the new array to `path` + ".tmp-"
// + the process id and rename it over `path`. A file that is missing or malformed when they read
// it counts as an empty list and is replaced. They throw std::system_error when the folder cannot
// take the files.

// Replaces the whole file with `endpoints`.
void writeScriptedEndpoints(const std::filesystem::path& path,
                            const std::vector<ScriptedEndpoint>& endpoints);
// Replaces the endpoint whose comPort equals `endpoint.comPort` in place, or adds `endpoint` at
// the end.
void upsertScriptedEndpoint(const std::filesystem::path& path, const ScriptedEndpoint& endpoint);
// Sets the status of the endpoint on `comPort`; false (and the file untouched) when there is none.
bool setScriptedEndpointStatus(const std::filesystem::path& path, std::string_view comPort,
                               std::string_view status);
// Removes the endpoint on `comPort`; false (and the file untouched) when there is none.
bool removeScriptedEndpoint(const std::filesystem::path& path, std::string_view comPort);

}  // namespace zelmor::usb_monitor
