/*
 * Turns the text of a mount table into entries and finds the mount point that belongs to a device
 * number. Each line is cut into its leading fields, checked, and its two paths are decoded before
 * the entry is kept, in the order of the text. Lines that do not fit are skipped, so one bad line
 * does not cost the others.
 */
#include "usb_monitor/mount_info.h"

#include <algorithm>

namespace zelmor::usb_monitor {

namespace {

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The space-separated fields of one line; runs of spaces count as one separator.
std::vector<std::string_view> splitFields(std::string_view line, std::size_t wanted) {
    // These views point into the caller's text and are valid only as long as it is.
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size() && fields.size() < wanted) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

}  // namespace

bool isMajorMinor(std::string_view text) {
    const std::size_t colon = text.find(':');
    // Both sides must be non-empty here, because the digit test below accepts an empty part: "8:1"
    // passes, ":1" and "8:" do not.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) {
        return false;
    }
    const auto allDigits = [](std::string_view part) {
        return part.size() <= 10 && std::all_of(part.begin(), part.end(), isDigit);
    };
    return allDigits(text.substr(0, colon)) && allDigits(text.substr(colon + 1));
}

std::string decodeMountInfoPath(std::string_view field) {
    std::string path;
    path.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The first digit is at most 3: \ooo names one byte.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            // The escape \040 gives 0 * 64 + 4 * 8 + 0 = 32, a space; the largest, \377, gives 255
            // and still fits a byte.
            path.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                             (field[i + 3] - '0')));
            // The loop's own increment steps over the fourth character.
            i += 3;
        } else {
            // A backslash without three valid digits after it is kept as it stands.
            path.push_back(field[i]);
        }
    }
    return path;
}

std::vector<MountEntry> parseMountInfo(std::string_view text, bool lastLineComplete) {
    std::vector<MountEntry> table;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            // A line cut short could still have five fields but a shortened mount point, so it
            // counts only when the caller vouches for it.
            if (!lastLineComplete) {
                break;
            }
            end = text.size();
        }
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // mount id, parent id, major:minor, root, mount point, ...
        const std::vector<std::string_view> fields = splitFields(line, 5);
        if (fields.size() < 5 || !isMajorMinor(fields[2])) {
            continue;
        }
        MountEntry entry{std::string(fields[2]), decodeMountInfoPath(fields[3]),
                         decodeMountInfoPath(fields[4])};
        // A NUL inside a path cannot come from the kernel; such a line is garbage.
        const auto absolute = [](const std::string& path) {
            return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos;
        };
        // Tested after decoding, since an escaped \000 becomes a NUL only there.
        if (!absolute(entry.root) || !absolute(entry.mountPoint)) {
            continue;
        }
        table.push_back(std::move(entry));
    }
    return table;
}

std::string mountPointOf(const std::vector<MountEntry>& table, std::string_view majorMinor) {
    const MountEntry* first = nullptr;
    for (const MountEntry& entry : table) {
        if (entry.majorMinor != majorMinor) {
            continue;
        }
        // A mount of the file system's root wins over one of a subfolder, even when it comes
        // later: with /data on /srv and then / on /media/disk, the answer is /media/disk.
        // Otherwise the first match serves, and no match gives an empty string.
        if (entry.root == "/") {
            return entry.mountPoint;
        }
        if (first == nullptr) {
            first = &entry;
        }
    }
    return first != nullptr ? first->mountPoint : std::string();
}

}  // namespace zelmor::usb_monitor
