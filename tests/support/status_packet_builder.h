#pragma once

// Builds the status packets instruments send, byte by byte, for the unit tests, the fuzz seed
// corpus and the instrument simulator. Like the log builder it knows the layout only as offsets
// and widths and frames packets on its own, so decoding what it builds checks the program's
// decoder and framing against the format rather than against themselves.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace zelmor {

class StatusPacketBuilder {
public:
    static constexpr std::size_t kStatusSize = 45;  // without the temperature unit byte
    static constexpr std::uint8_t kStatusCommand = 0x01;

    static constexpr std::string_view kDefaultSerialNumber = "ZL2024-0001";
    static constexpr std::uint8_t kDefaultFirmware[3] = {1, 4, 7};
    static constexpr std::uint32_t kDefaultTestsNumber = 12;
    static constexpr float kDefaultMemoryPercent = 37.5F;
    static constexpr std::uint8_t kDefaultLanguage = 0;  // portuguese
    static constexpr std::uint8_t kDefaultInactivity = 15;
    static constexpr std::string_view kDefaultCertificateId = "CAL-2023-88";
    static constexpr std::int64_t kDefaultCalibrationAt = 1'700'000'000;  // seconds
    static constexpr std::uint8_t kDefaultTemperatureUnit = 2;            // fahrenheit

    // A status with the defaults above, temperature unit byte included (46 data bytes).
    StatusPacketBuilder();

    // Text fields take the bytes as they go into the packet; longer text is cut at the field
    // width, shorter text is followed by zero bytes.
    StatusPacketBuilder& serialNumber(std::string_view latin1);
    StatusPacketBuilder& firmware(std::uint8_t major, std::uint8_t minor, std::uint8_t patch);
    StatusPacketBuilder& testsNumber(std::uint32_t value);
    StatusPacketBuilder& memoryPercent(float value);
    StatusPacketBuilder& language(std::uint8_t code);
    StatusPacketBuilder& inactivity(std::uint8_t minutes);
    StatusPacketBuilder& certificateId(std::string_view latin1);
    StatusPacketBuilder& calibrationTimestamp(std::int64_t value);
    // std::nullopt leaves the byte out: the 45-byte status of the kinds without a unit.
    StatusPacketBuilder& temperatureUnit(std::optional<std::uint8_t> code);
    // Any byte of the status data, by offset (the data grows, zero-filled, when needed).
    StatusPacketBuilder& byteAt(std::size_t offset, std::uint8_t value);
    // Cuts the status data to its first `size` bytes.
    StatusPacketBuilder& truncate(std::size_t size);

    // The status data the decoder receives (payload without its command byte).
    std::vector<std::uint8_t> data() const;
    // Command byte and data.
    std::vector<std::uint8_t> payload() const;
    // The whole packet: 0x5A, length, payload, checksum low and high, 0xA5.
    std::vector<std::uint8_t> packet() const;

    // Frames any payload the way instruments do.
    static std::vector<std::uint8_t> frame(const std::vector<std::uint8_t>& payload);

private:
    explicit StatusPacketBuilder(std::vector<std::uint8_t> data) : _data(std::move(data)) {}
    static std::vector<std::uint8_t> defaults();
    void text(std::size_t offset, std::size_t width, std::string_view latin1);
    void littleEndian(std::size_t offset, std::uint64_t value, std::size_t width);

    std::vector<std::uint8_t> _data;
};

}  // namespace zelmor
