#pragma once

// Decoding of the little-endian fields that instruments write: test logs and status answers
// both go through these, so a field is read the same way wherever it appears.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zelmor::ByteConversion {

using Bytes = std::span<const std::uint8_t>;

// Integer by field width: 2 bytes unsigned 16-bit, 4 bytes unsigned 32-bit, 8 bytes signed
// 64-bit (two's complement); any other width goes through _getIntFromByteList.
std::int64_t getIntFromList(Bytes bytes);

// Sum of byte i shifted left by 8·i; bytes after the eighth add nothing, an empty list is 0.
// Eight bytes wrap into the signed range like the 64-bit form above.
std::int64_t _getIntFromByteList(Bytes bytes);

// A little-endian IEEE-754 single, widened to double. Fewer than four bytes are padded with
// zero bytes at the end (so 80 3F reads as a denormal, not as 1.0); bytes after the fourth are
// ignored.
double getDoubleFromByteList(Bytes bytes);

// The bytes up to (not including) the first zero byte, each one an ISO-8859-1 character,
// returned as UTF-8. Blanks are kept: instruments pad some fields with them and the padding is
// part of what the instrument wrote.
std::string getStringFromByteList(Bytes bytes);

// `byteAmount` bytes, little-endian; from the ninth byte on every byte repeats the sign (00 or
// FF). A byteAmount of zero or less gives an empty list.
std::vector<std::uint8_t> getByteListFromInt(std::int64_t value, int byteAmount = 8);

}  // namespace zelmor::ByteConversion
