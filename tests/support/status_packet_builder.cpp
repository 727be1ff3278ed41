/*
 * Assembles an instrument's status data in _data and wraps it into a packet on request. The
 * setters write through byteAt(), which enlarges the data when needed, so they can be called in
 * any order and the last write to a byte wins. data(), payload() and packet() each return a new
 * vector with one more layer around the same bytes, leaving the builder free for further changes.
 */
#include "support/status_packet_builder.h"

#include <cstring>

namespace zelmor {

namespace {

// Offsets count from the start of the status data. In a whole packet each field sits three bytes
// later, after the start byte, the length and the command.
constexpr std::size_t kSerialOffset = 0;
constexpr std::size_t kSerialWidth = 12;
constexpr std::size_t kFirmwareOffset = 12;
// Firmware takes bytes 12 to 14; no named setter writes byte 15, which stays zero unless byteAt()
// changes it.
constexpr std::size_t kTestsNumberOffset = 16;
constexpr std::size_t kMemoryOffset = 20;
constexpr std::size_t kLanguageOffset = 24;
constexpr std::size_t kInactivityOffset = 25;
constexpr std::size_t kCertificateOffset = 26;
constexpr std::size_t kCertificateWidth = 11;
constexpr std::size_t kCalibrationOffset = 37;
// Calibration ends at 37 + 8 = 45, so this byte is the first one past kStatusSize.
constexpr std::size_t kTemperatureOffset = 45;

}  // namespace

StatusPacketBuilder::StatusPacketBuilder() : StatusPacketBuilder(defaults()) {}

std::vector<std::uint8_t> StatusPacketBuilder::defaults() {
    // Uses the constructor that takes a vector: the default one calls defaults() and would recurse
    // without end.
    StatusPacketBuilder builder(std::vector<std::uint8_t>(kStatusSize + 1, 0));
    builder.serialNumber(kDefaultSerialNumber)
        .firmware(kDefaultFirmware[0], kDefaultFirmware[1], kDefaultFirmware[2])
        .testsNumber(kDefaultTestsNumber)
        .memoryPercent(kDefaultMemoryPercent)
        .language(kDefaultLanguage)
        .inactivity(kDefaultInactivity)
        .certificateId(kDefaultCertificateId)
        .calibrationTimestamp(kDefaultCalibrationAt)
        .temperatureUnit(kDefaultTemperatureUnit);
    return builder._data;
}

StatusPacketBuilder& StatusPacketBuilder::serialNumber(std::string_view latin1) {
    // The default serial number has 11 characters, so the field's twelfth byte is zero.
    text(kSerialOffset, kSerialWidth, latin1);
    return *this;
}

StatusPacketBuilder& StatusPacketBuilder::firmware(std::uint8_t major, std::uint8_t minor,
                                                   std::uint8_t patch) {
    byteAt(kFirmwareOffset, major).byteAt(kFirmwareOffset + 1, minor);
    return byteAt(kFirmwareOffset + 2, patch);
}

StatusPacketBuilder& StatusPacketBuilder::testsNumber(std::uint32_t value) {
    littleEndian(kTestsNumberOffset, value, 4);
    return *this;
}

StatusPacketBuilder& StatusPacketBuilder::memoryPercent(float value) {
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    // Copies the float's bit pattern rather than converting its value: 37.5 is 0x42160000 and goes
    // out as 00 00 16 42.
    std::memcpy(&bits, &value, sizeof bits);
    littleEndian(kMemoryOffset, bits, 4);
    return *this;
}

StatusPacketBuilder& StatusPacketBuilder::language(std::uint8_t code) {
    return byteAt(kLanguageOffset, code);
}

StatusPacketBuilder& StatusPacketBuilder::inactivity(std::uint8_t minutes) {
    return byteAt(kInactivityOffset, minutes);
}

StatusPacketBuilder& StatusPacketBuilder::certificateId(std::string_view latin1) {
    // The default identifier has 11 characters and fills the field, leaving no zero byte at its
    // end.
    text(kCertificateOffset, kCertificateWidth, latin1);
    return *this;
}

StatusPacketBuilder& StatusPacketBuilder::calibrationTimestamp(std::int64_t value) {
    // The cast keeps the two's complement bits, so -1 becomes eight FF bytes.
    littleEndian(kCalibrationOffset, static_cast<std::uint64_t>(value), 8);
    return *this;
}

StatusPacketBuilder& StatusPacketBuilder::temperatureUnit(std::optional<std::uint8_t> code) {
    if (code) {
        return byteAt(kTemperatureOffset, *code);
    }
    // Also drops anything byteAt() placed beyond the unit. Giving a code later brings the byte
    // back.
    return truncate(kStatusSize);
}

StatusPacketBuilder& StatusPacketBuilder::byteAt(std::size_t offset, std::uint8_t value) {
    // A field set after truncate() lengthens the data again: language() on 10 bytes leaves 25,
    // with zeros between.
    if (_data.size() <= offset) {
        _data.resize(offset + 1, 0);
    }
    _data[offset] = value;
    return *this;
}

StatusPacketBuilder& StatusPacketBuilder::truncate(std::size_t size) {
    // A size beyond the current one changes nothing; it does not pad.
    if (_data.size() > size) {
        _data.resize(size);
    }
    return *this;
}

std::vector<std::uint8_t> StatusPacketBuilder::data() const {
    return _data;
}

std::vector<std::uint8_t> StatusPacketBuilder::payload() const {
    std::vector<std::uint8_t> payload{kStatusCommand};
    payload.insert(payload.end(), _data.begin(), _data.end());
    return payload;
}

std::vector<std::uint8_t> StatusPacketBuilder::packet() const {
    return frame(payload());
}

std::vector<std::uint8_t> StatusPacketBuilder::frame(const std::vector<std::uint8_t>& payload) {
    unsigned sum = 0;
    for (const std::uint8_t byte : payload) {
        sum += byte;
    }
    // The checksum brings the payload's sum to 0 modulo 0x10000. For the payload 01 it is 0xFFFF,
    // giving 5A 01 01 FF FF A5. The outer modulo matters when the sum is 0, where the subtraction
    // alone would give 0x10000.
    const unsigned checksum = (0x10000U - (sum % 0x10000U)) % 0x10000U;
    // The length counts the payload with its command byte but not the framing, and has one byte,
    // so a payload must stay within 255 bytes. The default status gives 47, and a packet of 52
    // bytes.
    std::vector<std::uint8_t> packet{0x5A, static_cast<std::uint8_t>(payload.size())};
    packet.insert(packet.end(), payload.begin(), payload.end());
    packet.push_back(static_cast<std::uint8_t>(checksum & 0xFF));
    packet.push_back(static_cast<std::uint8_t>(checksum >> 8));
    packet.push_back(0xA5);
    return packet;
}

void StatusPacketBuilder::text(std::size_t offset, std::size_t width, std::string_view latin1) {
    for (std::size_t i = 0; i < width; ++i) {
        // Writes the full width even for short text, so nothing of a longer earlier value is left
        // behind.
        byteAt(offset + i, i < latin1.size() ? static_cast<std::uint8_t>(latin1[i]) : 0);
    }
}

void StatusPacketBuilder::littleEndian(std::size_t offset, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        byteAt(offset + i, static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace zelmor
