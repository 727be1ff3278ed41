#pragma once

// The mount table in the kernel's mountinfo form, as far as the monitor needs it: which folder a
// block device is mounted on.

#include <string>
#include <string_view>
#include <vector>

namespace zelmor::usb_monitor {

struct MountEntry {
    // The device as "major:minor", the third field.
    std::string majorMinor;
    // The folder of the file system that is mounted (fourth field; "/" for a whole volume).
    std::string root;
    // Where it is mounted (fifth field), escapes decoded.
    std::string mountPoint;
};

// The entries of a mountinfo text in file order. Lines with fewer than five fields, a third field
// that is not "digits:digits", or a root or mount point that is not an absolute path are
// skipped; so is a last line without its newline when `lastLineComplete` is false (a text cut at
// a read bound).
std::vector<MountEntry> parseMountInfo(std::string_view text, bool lastLineComplete = true);

// A path field of mountinfo with the kernel's octal escapes (\040 space, \011 tab, \012 newline,
// \134 backslash, any \ooo) turned back into bytes. A backslash not followed by three octal digits
// of a byte stays as it is.
std::string decodeMountInfoPath(std::string_view field);

// True for "major:minor" with decimal digits on both sides, as in the mount table and in a block
// device's sysfs "dev" attribute.
bool isMajorMinor(std::string_view text);

// Where the block device `majorMinor` is mounted: the first entry of the device whose root is "/"
// (the volume itself, not a bind mount of one of its folders), else its first entry; "" when it is
// not mounted.
std::string mountPointOf(const std::vector<MountEntry>& table, std::string_view majorMinor);

}  // namespace zelmor::usb_monitor
