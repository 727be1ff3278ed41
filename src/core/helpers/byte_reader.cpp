/*
 * Builds the error for reads past a region's end.
 */
#include "core/helpers/byte_reader.h"

#include <cstdint>

#include "kovu_exception/kovu_errors.h"

namespace zelmor {

void ByteReader::throwTooShort(std::size_t end) const {
    // Counts from the file's start, stopping at SIZE_MAX where the sum would wrap.
    const std::size_t needed = end > SIZE_MAX - _fileOffset ? SIZE_MAX : _fileOffset + end;
    throw FormatError("file too short: " + std::string(_subject) + " " + std::to_string(needed) +
                      " bytes, the file has " + std::to_string(_fileOffset + _bytes.size()));
}

}  // namespace zelmor
