// Framing of USB packets: the examples instruments and the program agree on, byte for byte.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_message.h"
#include "core/helpers/kovu_protocol_helper.h"

namespace zelmor {
namespace {

namespace KP = KovuProtocolHelper;
using Bytes = std::vector<std::uint8_t>;

// Joins byte runs in the order given, so a long expected packet can be written as a head, a block
// of repeated bytes and a tail.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The expected frame is 0x5A, the payload's length, the payload, a two-byte checksum with the low
// byte first, then 0xA5. For "delete test 5" the payload sums to 2 + 5 = 7, and 65536 − 7 = 0xFFF9
// goes out as F9 FF. Entries are ints cut to 8 bits before they are summed: -1 becomes 0xFF and
// 0x100 becomes 0x00, which gives 0xFF01.
TEST(KovuProtocolHelper, BuildUsbPacketFramesPayloads) {
    const struct {
        const char* name;
        std::vector<int> payload;
        Bytes packet;
    } cases[] = {
        {"empty payload", {}, {0x5A, 0x00, 0x00, 0x00, 0xA5}},
        {"one byte", {0x01}, {0x5A, 0x01, 0x01, 0xFF, 0xFF, 0xA5}},
        {"megohmmeter configuration",
         {0x01, 0x01, 0x0A, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         concat({{0x5A, 0x11, 0x01, 0x01, 0x0A, 0x02}, Bytes(13, 0), {0xF2, 0xFF, 0xA5}})},
        {"delete test 5",
         {0x02, 0x05, 0, 0, 0},
         {0x5A, 0x05, 0x02, 0x05, 0, 0, 0, 0xF9, 0xFF, 0xA5}},
        {"entries keep their low 8 bits", {0x1FF}, {0x5A, 0x01, 0xFF, 0x01, 0xFF, 0xA5}},
        {"negative entry", {-1, 0x100}, {0x5A, 0x02, 0xFF, 0x00, 0x01, 0xFF, 0xA5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KP::buildUsbPacket(c.payload), c.packet) << c.name;
    }
}

// The length travels in one byte, so 255 entries is the largest payload; framing adds 5 bytes,
// hence 260. One entry more must be refused, since 256 would wrap to a length of 0.
TEST(KovuProtocolHelper, PayloadLengthLimitIs255Entries) {
    const Bytes framed = KP::buildUsbPacket(std::vector<int>(255, 0xFF));
    ASSERT_EQ(framed.size(), 260u);
    EXPECT_EQ(framed[1], 255);
    // 255 · 0xFF = 65025; 65536 − 65025 = 511 = 0x01FF.
    EXPECT_EQ(Bytes(framed.end() - 3, framed.end()), (Bytes{0xFF, 0x01, 0xA5}));

    EXPECT_EQ(errorMessageOf<ArgumentError>([] { KP::buildUsbPacket(std::vector<int>(256, 0)); }),
              "Payload cant have more than 255 bytes");
}

TEST(KovuProtocolHelper, ChecksumCancelsThePayloadSum) {
    // The checksum is 65536 minus the sum, kept to 16 bits, so a zero sum gives 0 and not 0x10000.
    // 0x80 + 0x80 = 0x100 checks that the sum carries past 8 bits.
    const struct {
        Bytes payload;
        std::uint16_t checksum;
    } cases[] = {
        {{}, 0x0000},
        {{0x00, 0x00}, 0x0000},
        {{0x01}, 0xFFFF},
        {{0x80, 0x80}, 0xFF00},
        {Bytes(200, 0xFF), static_cast<std::uint16_t>(0x10000 - 200 * 0xFF)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KP::_calculateChecksum(c.payload), c.checksum);
        const auto bytes = KP::calculateChecksumBytes(c.payload);
        EXPECT_EQ(bytes[0], c.checksum & 0xFF);
        EXPECT_EQ(bytes[1], c.checksum >> 8);
    }
}

TEST(KovuProtocolHelper, IsKovuUsbDataLooksOnlyAtFirstAndLastByte) {
    // One byte cannot be both start and end, so a lone 0x5A is refused. The last two cases hold a
    // valid packet with a stray byte after or before it: the check does not search inside the
    // buffer.
    const struct {
        Bytes bytes;
        bool expected;
    } cases[] = {
        {{}, false},
        {{0x5A}, false},
        {{0x5A, 0xA5}, true},
        {{0x5A, 0x99, 0x00, 0xA5}, true},  // wrong length and checksum go unnoticed
        {{0x5A, 0x01, 0x01, 0xFF, 0xFF, 0xA5, 0x00}, false},
        {{0x00, 0x5A, 0x01, 0x01, 0xFF, 0xFF, 0xA5}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KP::isKovuUsbData(c.bytes), c.expected);
    }
}

TEST(KovuProtocolHelper, PayloadOfUsbPacketVerifiesEveryPart) {
    EXPECT_EQ(KP::payloadOfUsbPacket(Bytes{0x5A, 0x01, 0x01, 0xFF, 0xFF, 0xA5}), Bytes{0x01});
    EXPECT_EQ(KP::payloadOfUsbPacket(Bytes{0x5A, 0x00, 0x00, 0x00, 0xA5}), Bytes{});

    // After the four-byte case, these packets differ from the valid one-byte packet above in a
    // single byte, so the message names the part that was changed. Length byte 2 needs 2 + 5 = 7
    // bytes.
    const struct {
        Bytes packet;
        const char* message;
    } failures[] = {
        {{0x5A, 0x00, 0x00, 0xA5}, "a packet has at least 5 bytes, this one 4"},
        {{0x5B, 0x01, 0x01, 0xFF, 0xFF, 0xA5}, "start byte is 0x5B, not 0x5A"},
        {{0x5A, 0x02, 0x01, 0xFF, 0xFF, 0xA5},
         "length byte 2 needs a packet of 7 bytes, this one has 6"},
        {{0x5A, 0x01, 0x01, 0xFF, 0xFF, 0xA4}, "end byte is 0xA4, not 0xA5"},
        {{0x5A, 0x01, 0x01, 0xFE, 0xFF, 0xA5},
         "checksum is 0xFE 0xFF, the payload needs 0xFF 0xFF"},
    };
    for (const auto& c : failures) {
        EXPECT_EQ(errorMessageOf([&] { KP::payloadOfUsbPacket(c.packet); }), c.message);
    }
}

}  // namespace
}  // namespace zelmor
