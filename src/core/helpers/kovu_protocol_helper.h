#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelmor::KovuProtocolHelper {

// Every test log starts with 0xA5 and the ASCII codes of "KOVU".
inline constexpr std::array<std::uint8_t, 5> kKovuMagic{0xA5, 'K', 'O', 'V', 'U'};

// True when the first five bytes are the magic. Fewer than five bytes cannot tell either way
// and raise a FormatError, so a truncated file is a failure rather than "some other file".
bool isKovuFile(std::span<const std::uint8_t> bytes);

// A USB packet: start byte, payload length N, N payload bytes, checksum (low, high), end byte.
inline constexpr std::uint8_t kUsbStartByte = 0x5A;
inline constexpr std::uint8_t kUsbEndByte = 0xA5;
inline constexpr std::size_t kUsbMaxPayload = 255;
// Start, length, two checksum bytes and end around the payload.
inline constexpr std::size_t kUsbFrameOverhead = 5;

// The packet bytes of a payload. More than 255 entries raise an ArgumentError before anything
// else; each entry keeps only its low 8 bits, in the packet and in the checksum alike.
std::vector<std::uint8_t> buildUsbPacket(std::span<const int> payload);
// The two checksum bytes of a payload, low byte first.
std::array<std::uint8_t, 2> calculateChecksumBytes(std::span<const std::uint8_t> payload);
// The 16-bit two's complement of the payload's byte sum: payload sum + checksum ≡ 0 (mod 65536).
std::uint16_t _calculateChecksum(std::span<const std::uint8_t> payload);

// Only the first and the last byte are looked at; nothing else is verified.
bool isKovuUsbData(std::span<const std::uint8_t> bytes);

// The payload of exactly one whole packet, every part verified (start byte, length byte against
// the size, checksum, end byte). Anything else raises a FormatError that says what is wrong.
std::vector<std::uint8_t> payloadOfUsbPacket(std::span<const std::uint8_t> packet);

}  // namespace zelmor::KovuProtocolHelper
