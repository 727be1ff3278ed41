/*
 * Checks the conversions between log bytes and integers, doubles and text, then the five-byte
 * magic and the bounds-checked reader. Most tests loop over a local table and put the current row
 * into a SCOPED_TRACE, because an EXPECT failure does not stop the loop and the row would
 * otherwise be unknown. Expected failures pass through errorMessageOf, so the exact FormatError
 * text is part of what is checked. The tests share no state and can run in any order.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_message.h"
#include "core/helpers/byte_conversion.h"
#include "core/helpers/byte_reader.h"
#include "core/helpers/kovu_protocol_helper.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Renders the bytes for trace output, high nibble first and with a blank after each: {0x34, 0x12}
// gives "34 12 ", an empty list gives "".
std::string hex(const Bytes& bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        static const char* digits = "0123456789ABCDEF";
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
        text += ' ';
    }
    return text;
}

TEST(ByteConversionIntegers, DecodeByFieldWidth) {
    struct Case {
        Bytes bytes;
        std::int64_t expected;
    };
    // The width decides the sign: FF FF stays 65535, while eight FF bytes fill the whole 64-bit
    // result and read as -1. In the five-byte row the 01 sits at index 4, so it counts 2^32 =
    // 4294967296, which a 32-bit shift could not produce.
    const std::vector<Case> cases = {
        {{0x34, 0x12}, 4660},
        {{0xFF, 0xFF}, 65535},  // two bytes are unsigned
        {{0x01, 0x02, 0x03}, 197121},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 4294967295},  // four bytes are unsigned
        {{0x78, 0x56, 0x34, 0x12}, 0x12345678},
        {Bytes(8, 0xFF), -1},  // eight bytes are signed
        {{0, 0, 0, 0, 0, 0, 0, 0x80}, std::numeric_limits<std::int64_t>::min()},
        {{0x00, 0xE4, 0x0B, 0x54, 0x02, 0, 0, 0}, 10'000'000'000},
        {{}, 0},
        {{0xFE}, 254},
        {{0, 0, 0, 0, 0x01}, 4294967296},
        {{0x01, 0, 0, 0, 0, 0, 0, 0, 0xFF}, 1},  // a ninth byte adds nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        EXPECT_EQ(ByteConversion::getIntFromList(c.bytes), c.expected);
    }
}

// Eight FF bytes add up to 2^64 - 1, whose bit pattern is -1 in a signed 64-bit integer, so this
// sum agrees with the width-based reader here. Twelve bytes are accepted too.
TEST(ByteConversionIntegers, SumOfShiftedBytesIgnoresTheWidthRules) {
    EXPECT_EQ(ByteConversion::_getIntFromByteList(Bytes{0xFF, 0xFF}), 65535);
    EXPECT_EQ(ByteConversion::_getIntFromByteList(Bytes{0x01, 0x02, 0x03}), 197121);
    EXPECT_EQ(ByteConversion::_getIntFromByteList(Bytes(8, 0xFF)), -1);
    EXPECT_EQ(ByteConversion::_getIntFromByteList(Bytes(12, 0x00)), 0);
    EXPECT_EQ(ByteConversion::_getIntFromByteList(Bytes{}), 0);
}

TEST(ByteConversionFloats, ReadLittleEndianSinglesPaddedToFourBytes) {
    struct Case {
        Bytes bytes;
        double expected;
    };
    // The bytes are read lowest first: 00 00 80 BE is 0xBE800000, with the sign bit set, exponent
    // 125 - 127 = -2 and no fraction, hence -0.25. Missing bytes count as zeros, so an empty list
    // is 0.0 and not an error.
    const std::vector<Case> cases = {
        {{0x00, 0x00, 0x80, 0x3F}, 1.0},
        {{0x00, 0x00, 0x16, 0x43}, 150.0},
        {{0x00, 0x00, 0x80, 0xBE}, -0.25},
        {{0x00, 0x00, 0x80, 0x3F, 0x12, 0x34}, 1.0},  // bytes after the fourth are ignored
        {{}, 0.0},
        // Two bytes are padded at the end, not at the start: 80 3F 00 00 is the denormal
        // 0x3F80 · 2^-149, about 2.3e-41, and not 1.0.
        {{0x80, 0x3F}, std::ldexp(static_cast<double>(0x3F80), -149)},
        {{0x01}, std::ldexp(1.0, -149)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        EXPECT_EQ(ByteConversion::getDoubleFromByteList(c.bytes), c.expected);
    }
    // Checks the magnitude without ldexp, so a mistake in the expected value above would show:
    // 16256 · 1.4e-45 is about 2.28e-41.
    EXPECT_NEAR(ByteConversion::getDoubleFromByteList(Bytes{0x80, 0x3F}), 2.3e-41, 0.1e-41);
}

TEST(ByteConversionFloats, SingleToDoubleWideningKeepsTheSingleValue) {
    // 0.1 is not exact in single precision; the result must be the single's value widened,
    // not 0.1 rounded again.
    EXPECT_EQ(ByteConversion::getDoubleFromByteList(Bytes{0xCD, 0xCC, 0xCC, 0x3D}),
              static_cast<double>(0.1F));
    // NaN compares unequal to itself, so EXPECT_EQ could not confirm it.
    EXPECT_TRUE(std::isnan(ByteConversion::getDoubleFromByteList(Bytes{0, 0, 0xC0, 0x7F})));
    EXPECT_EQ(ByteConversion::getDoubleFromByteList(Bytes{0, 0, 0x80, 0xFF}),
              -std::numeric_limits<double>::infinity());
}

TEST(ByteConversionText, StopsAtTheFirstZeroAndKeepsEverythingBefore) {
    struct Case {
        Bytes bytes;
        std::string expected;
    };
    // A leading zero gives an empty text even when letters follow. The result can have more bytes
    // than the input, since 0xE3 becomes the two UTF-8 bytes C3 A3.
    const std::vector<Case> cases = {
        {{'A', 'B', 'C', 0, 'D', 'E'}, "ABC"},
        {{'E', 'N', 'S', 'A', 'I', 'O', ' ', '1', '2', '3', '4'}, "ENSAIO 1234"},  // no zero
        {{0, 'A', 'B'}, ""},
        {{' ', 'A', ' ', ' ', 0}, " A  "},  // blanks are not trimmed
        {{}, ""},
        // ISO-8859-1 bytes become the same code points in UTF-8.
        {{'S', 0xE3, 'o', ' ', 'J', 'o', 0xE3, 'o'}, "S\u00E3o Jo\u00E3o"},
        {{0xC9, 0xB5, 0xFF}, "\u00C9\u00B5\u00FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        EXPECT_EQ(ByteConversion::getStringFromByteList(c.bytes), c.expected);
    }
}

TEST(ByteConversionEncoding, WritesLittleEndianAndExtendsTheSign) {
    struct Case {
        std::int64_t value;
        int byteAmount;
        Bytes expected;
    };
    // Widths above eight need the sign repeated: -2 in ten bytes is FE and nine FF. Shifting a
    // 64-bit value by 64 or more is undefined in C++, so those bytes cannot come from a plain
    // shift. Narrow widths drop the high bytes without an error, and zero or negative widths give
    // an empty list.
    const std::vector<Case> cases = {
        {4660, 2, {0x34, 0x12}},
        {0x0102030405060708, 8, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {-1, 8, Bytes(8, 0xFF)},
        {-1, 3, {0xFF, 0xFF, 0xFF}},
        {1, 10, {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-2, 10, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x1234, 1, {0x34}},
        {7, 0, {}},
        {7, -3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.byteAmount) + " bytes");
        EXPECT_EQ(ByteConversion::getByteListFromInt(c.value, c.byteAmount), c.expected);
    }
    EXPECT_EQ(ByteConversion::getByteListFromInt(258), (Bytes{0x02, 0x01, 0, 0, 0, 0, 0, 0}));
}

TEST(ByteConversionEncoding, ReadsBackWhatItWrites) {
    for (std::int64_t value :
         {0LL, 1LL, 65535LL, 4294967295LL, -1LL, -1'700'000'000LL, 1'700'000'000'000LL}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ByteConversion::getIntFromList(ByteConversion::getByteListFromInt(value)), value);
    }
    // Both values lie above the signed maximum of their width (32767 and 2147483647), so a signed
    // decoder would return them as negative.
    EXPECT_EQ(ByteConversion::getIntFromList(ByteConversion::getByteListFromInt(40000, 2)), 40000);
    EXPECT_EQ(ByteConversion::getIntFromList(ByteConversion::getByteListFromInt(3000000000, 4)),
              3000000000);
}

TEST(KovuMagic, RecognisesTheFirstFiveBytes) {
    struct Case {
        Bytes bytes;
        bool expected;
    };
    // The comparison is exact in case, order and position; bytes after the fifth do not matter.
    const std::vector<Case> cases = {
        {{0xA5, 'K', 'O', 'V', 'U'}, true},
        {{0xA5, 'K', 'O', 'V', 'U', 0x02, 0x01}, true},
        {{0xA5, 'k', 'o', 'v', 'u'}, false},
        {{'K', 'O', 'V', 'U', 0xA5}, false},
        {{0xA4, 'K', 'O', 'V', 'U'}, false},
        {{0xA5, 'K', 'O', 'V', 'X', 'U'}, false},
        {Bytes(5, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        EXPECT_EQ(KovuProtocolHelper::isKovuFile(c.bytes), c.expected);
    }
}

TEST(KovuMagic, FewerThanFiveBytesAreAFormatError) {
    const Bytes magic = {0xA5, 'K', 'O', 'V', 'U'};
    // Each prefix matches the magic as far as it goes, so length is the sole reason to fail. Too
    // short must raise an error, not return false.
    for (std::size_t size = 0; size < magic.size(); ++size) {
        SCOPED_TRACE(size);
        const Bytes shortFile(magic.begin(), magic.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(errorMessageOf([&] { KovuProtocolHelper::isKovuFile(shortFile); }),
                  "file too short: the test-log magic needs 5 bytes, the file has " +
                      std::to_string(size));
    }
}

TEST(ByteReaderBounds, ReadsInsideAndNamesTheRegionWhenAFieldIsMissing) {
    const Bytes bytes = {0x01, 0x02, 0x00, 0x00, 0x80, 0x3F, 'O', 'K'};
    // The 96 is where this region starts in the file. Messages count from the file start, so the
    // eight bytes here make a file of 96 + 8 = 104.
    const ByteReader reader(bytes, 96, "the TTR info header needs");
    EXPECT_EQ(reader.u8(0), 1);
    EXPECT_TRUE(reader.flag(0));
    EXPECT_FALSE(reader.flag(1));
    EXPECT_EQ(reader.integer(0, 2), 0x0201);
    EXPECT_EQ(reader.f32(2), 1.0);
    EXPECT_EQ(reader.text(6, 2), "OK");
    EXPECT_NO_THROW(reader.require(8));

    struct Case {
        const char* what;
        std::function<void()> read;
        std::string message;
    };
    // The needed size is region start + offset + width: the float at 6 needs 96 + 6 + 4 = 106, the
    // text at 7 needs 96 + 7 + 11 = 114.
    const std::vector<Case> cases = {
        {"one past the end", [&] { reader.u8(8); }, "needs 105 bytes, the file has 104"},
        {"float across the end", [&] { reader.f32(6); }, "needs 106 bytes, the file has 104"},
        {"text across the end", [&] { reader.text(7, 11); }, "needs 114 bytes, the file has 104"},
        {"require", [&] { reader.require(32); }, "needs 128 bytes, the file has 104"},
        {"offset far out", [&] { reader.slice(1000, 1); }, "needs 1097 bytes, the file has 104"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorMessageOf(c.read), "file too short: the TTR info header " + c.message);
    }
    // A width that would wrap around the address space is still just "too short".
    EXPECT_THROW(reader.slice(4, std::numeric_limits<std::size_t>::max()), FormatError);
}

}  // namespace
}  // namespace zelmor
