/*
 * Recognises test logs by their magic, and builds and unpacks USB packets. Building and unpacking
 * both take the checksum from calculateChecksumBytes, so they agree on its value and byte order.
 * Unpacking checks the size before it indexes into the packet, and copies the payload out only
 * after every check has passed.
 */
#include "core/helpers/kovu_protocol_helper.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "kovu_exception/kovu_errors.h"

namespace zelmor::KovuProtocolHelper {

namespace {

std::string hexByte(std::uint8_t byte) {
    // Room for "0x", two digits and the terminating null.
    char text[5];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace

bool isKovuFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kKovuMagic.size()) {
        throw FormatError("file too short: the test-log magic needs 5 bytes, the file has " +
                          std::to_string(bytes.size()));
    }
    return std::equal(kKovuMagic.begin(), kKovuMagic.end(), bytes.begin());
}

std::vector<std::uint8_t> buildUsbPacket(std::span<const int> payload) {
    if (payload.size() > kUsbMaxPayload) {
        throw ArgumentError("Payload cant have more than 255 bytes");
    }
    std::vector<std::uint8_t> bytes(payload.size());
    // An entry of 256 becomes 0 and -1 becomes 0xFF. The checksum is taken afterwards, over these
    // reduced bytes, because the receiver sees nothing else.
    std::transform(payload.begin(), payload.end(), bytes.begin(),
                   [](int entry) { return static_cast<std::uint8_t>(entry & 0xFF); });
    const auto checksum = calculateChecksumBytes(bytes);

    std::vector<std::uint8_t> packet;
    packet.reserve(bytes.size() + kUsbFrameOverhead);
    packet.push_back(kUsbStartByte);
    // The cast loses nothing, since the limit checked above is 255.
    packet.push_back(static_cast<std::uint8_t>(bytes.size()));
    packet.insert(packet.end(), bytes.begin(), bytes.end());
    packet.insert(packet.end(), checksum.begin(), checksum.end());
    packet.push_back(kUsbEndByte);
    return packet;
}

std::array<std::uint8_t, 2> calculateChecksumBytes(std::span<const std::uint8_t> payload) {
    const std::uint16_t checksum = _calculateChecksum(payload);
    return {static_cast<std::uint8_t>(checksum & 0xFF), static_cast<std::uint8_t>(checksum >> 8)};
}

std::uint16_t _calculateChecksum(std::span<const std::uint8_t> payload) {
    std::uint32_t sum = 0;
    for (const std::uint8_t byte : payload) {
        sum += byte;
    }
    // Payload 01 02 sums to 3, giving 0xFFFD, so the whole packet is 5A 02 01 02 FD FF A5. The
    // outer mask turns 0x10000 into 0 when the sum is a multiple of 65536, as for an empty
    // payload.
    return static_cast<std::uint16_t>((0x10000U - (sum & 0xFFFFU)) & 0xFFFFU);
}

bool isKovuUsbData(std::span<const std::uint8_t> bytes) {
    // A single byte gives false, as the start and end values differ.
    return !bytes.empty() && bytes.front() == kUsbStartByte && bytes.back() == kUsbEndByte;
}

std::vector<std::uint8_t> payloadOfUsbPacket(std::span<const std::uint8_t> packet) {
    // Comes first: front(), back() and the length byte can be read only once the packet has its
    // minimum size.
    if (packet.size() < kUsbFrameOverhead) {
        throw FormatError("a packet has at least 5 bytes, this one " +
                          std::to_string(packet.size()));
    }
    if (packet.front() != kUsbStartByte) {
        throw FormatError("start byte is " + hexByte(packet.front()) + ", not 0x5A");
    }
    const std::size_t length = packet[1];
    // Equality also refuses trailing bytes, and it keeps the payload and checksum positions below
    // inside the packet.
    if (packet.size() != length + kUsbFrameOverhead) {
        throw FormatError("length byte " + std::to_string(length) + " needs a packet of " +
                          std::to_string(length + kUsbFrameOverhead) + " bytes, this one has " +
                          std::to_string(packet.size()));
    }
    if (packet.back() != kUsbEndByte) {
        throw FormatError("end byte is " + hexByte(packet.back()) + ", not 0xA5");
    }
    const auto payload = packet.subspan(2, length);
    const auto expected = calculateChecksumBytes(payload);
    // The checksum follows the payload, low byte first: with a length of 2 it sits at indexes 4
    // and 5.
    if (packet[2 + length] != expected[0] || packet[3 + length] != expected[1]) {
        throw FormatError("checksum is " + hexByte(packet[2 + length]) + " " +
                          hexByte(packet[3 + length]) + ", the payload needs " +
                          hexByte(expected[0]) + " " + hexByte(expected[1]));
    }
    return {payload.begin(), payload.end()};
}

}  // namespace zelmor::KovuProtocolHelper
