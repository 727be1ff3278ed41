/*
 * Converts between little-endian byte fields and integers, floats and text. The integer readers,
 * and the float reader's fallback path, share one routine that gathers up to eight bytes into an
 * unsigned value; each caller then picks the width and sign by its cast. No function here fails on
 * an odd length: short input counts as zero-padded and surplus bytes are ignored.
 */
#include "core/helpers/byte_conversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace zelmor::ByteConversion {

namespace {

std::uint64_t littleEndian(Bytes bytes) {
    std::uint64_t value = 0;
    const std::size_t count = std::min<std::size_t>(bytes.size(), 8);
    for (std::size_t i = 0; i < count; ++i) {
        // 34 12 gives 0x34 | 0x12 << 8 = 0x1234. The cast comes first because a byte would be
        // promoted only to int, too narrow for shifts up to 56.
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return value;
}

}  // namespace

std::int64_t getIntFromList(Bytes bytes) {
    switch (bytes.size()) {
        case 2:
            // Unsigned, so FF FF reads as 65535, not -1; only the eight-byte form can turn
            // negative.
            return static_cast<std::uint16_t>(littleEndian(bytes));
        case 4:
            return static_cast<std::uint32_t>(littleEndian(bytes));
        case 8:
            return static_cast<std::int64_t>(littleEndian(bytes));
        default:
            return _getIntFromByteList(bytes);
    }
}

std::int64_t _getIntFromByteList(Bytes bytes) {
    return static_cast<std::int64_t>(littleEndian(bytes));
}

double getDoubleFromByteList(Bytes bytes) {
    std::uint32_t bits = 0;
    if (bytes.size() >= 4 && std::endian::native == std::endian::little) {
        // One load where the host is little-endian like the logs: thousands of logs hold
        // hundreds of these each.
        std::memcpy(&bits, bytes.data(), sizeof bits);
    } else {
        std::array<std::uint8_t, 4> padded{};
        std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), padded.size()),
                    padded.begin());
        // Assembling the value by shifts gives the same bits on any host byte order: 00 00 80 3F
        // becomes 0x3F800000, which is 1.0.
        bits = static_cast<std::uint32_t>(littleEndian(padded));
    }
    return static_cast<double>(std::bit_cast<float>(bits));
}

std::string getStringFromByteList(Bytes bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    if (std::all_of(bytes.begin(), end, [](std::uint8_t byte) { return byte < 0x80; })) {
        // Plain ASCII, as the instruments' keypads type: the bytes are the text.
        return std::string(bytes.begin(), end);
    }
    std::string text;
    text.reserve(bytes.size());
    for (std::uint8_t byte : bytes) {
        if (byte == 0) {
            break;
        }
        // ISO-8859-1 maps every byte onto the code point of the same number; above 0x7F that
        // takes two UTF-8 bytes.
        if (byte < 0x80) {
            text.push_back(static_cast<char>(byte));
        } else {
            // For example 0xE9 becomes C3 A9: the top two bits go into the lead byte, the low six
            // into the second.
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

std::vector<std::uint8_t> getByteListFromInt(std::int64_t value, int byteAmount) {
    std::vector<std::uint8_t> bytes;
    if (byteAmount <= 0) {
        return bytes;
    }
    bytes.reserve(static_cast<std::size_t>(byteAmount));
    const auto bits = static_cast<std::uint64_t>(value);
    const std::uint8_t sign = value < 0 ? 0xFF : 0x00;
    for (int i = 0; i < byteAmount; ++i) {
        // A shift by 64 or more would be undefined, so the sign byte takes over from index 8: -2
        // in ten bytes is FE followed by nine FF.
        bytes.push_back(i < 8 ? static_cast<std::uint8_t>(bits >> (8 * i)) : sign);
    }
    return bytes;
}

}  // namespace zelmor::ByteConversion
