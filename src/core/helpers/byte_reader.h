#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/helpers/byte_conversion.h"

namespace zelmor {

// Bounds-checked view over one region of a file (a header or a results block). Every read
// checks that its field lies inside the bytes actually there and otherwise raises a FormatError
// that names the region and the sizes, so no decoder can read past the end of a short file.
class ByteReader {
public:
    // `fileOffset` is where `bytes` starts in the file, used only for messages. `subject` names
    // the region with its verb, e.g. "the TTR results need" or "the general header needs".
    ByteReader(std::span<const std::uint8_t> bytes, std::size_t fileOffset,
               std::string_view subject)
        : _bytes(bytes), _fileOffset(fileOffset), _subject(subject) {}

    std::size_t size() const { return _bytes.size(); }

    // Fails unless the first `end` bytes of the region are present.
    void require(std::size_t end) const {
        if (end > _bytes.size()) {
            throwTooShort(end);
        }
    }

    std::span<const std::uint8_t> slice(std::size_t offset, std::size_t width) const {
        if (offset > _bytes.size() || width > _bytes.size() - offset) {
            throwTooShort(width > SIZE_MAX - offset ? SIZE_MAX : offset + width);
        }
        return _bytes.subspan(offset, width);
    }

    std::uint8_t u8(std::size_t offset) const { return slice(offset, 1)[0]; }
    // Instruments write 1 for "on"; anything else counts as off.
    bool flag(std::size_t offset) const { return u8(offset) == 1; }
    std::int64_t integer(std::size_t offset, std::size_t width) const {
        return ByteConversion::getIntFromList(slice(offset, width));
    }
    double f32(std::size_t offset) const {
        return ByteConversion::getDoubleFromByteList(slice(offset, 4));
    }
    std::string text(std::size_t offset, std::size_t width) const {
        return ByteConversion::getStringFromByteList(slice(offset, width));
    }

    // File offset of a field of this region, for error messages.
    std::size_t fileOffsetOf(std::size_t offset) const { return _fileOffset + offset; }

private:
    [[noreturn]] void throwTooShort(std::size_t end) const;

    std::span<const std::uint8_t> _bytes;
    std::size_t _fileOffset;
    std::string_view _subject;
};

}  // namespace zelmor
