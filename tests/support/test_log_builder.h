#pragma once

// Builds binary test logs byte by byte, for the unit tests, the fuzz seed corpus and the
// benchmarks. It knows the layout of a log only as offsets and widths, independently of the
// reader, so a test that builds a log and reads it back checks the reader against the format.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace zelmor {

class TestLogBuilder {
public:
    // Model bytes of the general header.
    static constexpr std::uint8_t kMarlo1 = 0;
    static constexpr std::uint8_t kMarlo10 = 1;
    static constexpr std::uint8_t kMarlo100 = 2;
    static constexpr std::uint8_t kMarlo200 = 3;
    static constexpr std::uint8_t kTalon5 = 4;
    static constexpr std::uint8_t kTalon10 = 5;
    static constexpr std::uint8_t kTalon15 = 6;
    static constexpr std::uint8_t kQuill = 7;
    static constexpr std::uint8_t kVento8000 = 8;

    static constexpr std::size_t kGeneralHeaderSize = 96;
    static constexpr std::size_t kMegohmmeterInfoSize = 80;
    static constexpr std::size_t kInfoSize = 32;
    static constexpr std::size_t kMegohmmeterEntrySize = 14;
    static constexpr std::size_t kMicroohmmeterEntrySize = 12;

    // Defaults of every log made here, so tests can compare against them.
    static constexpr std::uint8_t kDefaultHeaderVersion = 2;
    static constexpr std::array<std::uint8_t, 3> kDefaultFirmware{1, 4, 7};
    static constexpr std::string_view kDefaultSerialNumber = "ZL2024-0001";
    static constexpr std::int64_t kDefaultCreatedAt = 1'700'000'000;  // 2023-11-14T22:13:20
    static constexpr std::uint32_t kDefaultIndex = 17;
    static constexpr std::string_view kDefaultName = "ENSAIO 17";
    static constexpr std::string_view kDefaultCertificateId = "CAL-2023-88";
    static constexpr std::int64_t kDefaultNextCalibrationAt = 1'731'536'000'000;  // ms

    // A valid log of each kind: general header with the defaults above, an info header of
    // zero bytes (test-type byte 0 and the option values of byte 0), and for the kinds with
    // fixed results, zero results up to the last one. No samples.
    static TestLogBuilder megohmmeter(std::uint8_t model = kTalon10);
    static TestLogBuilder microohmmeter(std::uint8_t model = kMarlo200);
    static TestLogBuilder ttr();
    static TestLogBuilder groundMeter();
    static TestLogBuilder milliohmmeter();
    // Any model byte (also unknown ones) with an info header and results part of the sizes
    // given.
    TestLogBuilder(std::uint8_t model, std::size_t infoHeaderSize, std::size_t resultsSize);

    // General header.
    TestLogBuilder& headerVersion(std::uint8_t value);
    TestLogBuilder& firmware(std::uint8_t major, std::uint8_t minor, std::uint8_t patch);
    TestLogBuilder& model(std::uint8_t value);
    // Text fields take the bytes as they go into the log (ISO-8859-1); longer text is cut at the
    // field width, shorter text is followed by zero bytes.
    TestLogBuilder& serialNumber(std::string_view latin1);
    TestLogBuilder& createdAt(std::int64_t timestamp);
    TestLogBuilder& index(std::uint32_t value);
    TestLogBuilder& name(std::string_view latin1);
    TestLogBuilder& certificateId(std::string_view latin1);
    TestLogBuilder& nextCalibrationAt(std::int64_t timestamp);
    TestLogBuilder& totalEntries(std::uint16_t value);

    // Info header, by offset from its first byte (file offset 96).
    TestLogBuilder& testType(std::uint8_t value) { return infoU8(0, value); }
    TestLogBuilder& infoU8(std::size_t offset, std::uint8_t value);
    TestLogBuilder& infoU16(std::size_t offset, std::uint16_t value);
    TestLogBuilder& infoU32(std::size_t offset, std::uint32_t value);
    TestLogBuilder& infoF32(std::size_t offset, float value);

    // Samples, appended at the end of the log.
    TestLogBuilder& megohmmeterEntry(float resistance, float current, float voltage,
                                     std::uint16_t time);
    TestLogBuilder& microohmmeterEntry(std::uint32_t time, float resistance, float current);

    // Any bytes anywhere, by file offset; the log grows (zero-filled) when needed.
    TestLogBuilder& u8At(std::size_t offset, std::uint8_t value);
    TestLogBuilder& u16At(std::size_t offset, std::uint16_t value);
    TestLogBuilder& u32At(std::size_t offset, std::uint32_t value);
    TestLogBuilder& i64At(std::size_t offset, std::int64_t value);
    TestLogBuilder& f32At(std::size_t offset, float value);
    TestLogBuilder& bytesAt(std::size_t offset, std::span<const std::uint8_t> bytes);
    TestLogBuilder& textAt(std::size_t offset, std::size_t width, std::string_view latin1);
    TestLogBuilder& append(std::span<const std::uint8_t> bytes);
    // Cuts the log to its first `size` bytes (no effect on a shorter log).
    TestLogBuilder& truncate(std::size_t size);

    std::size_t size() const { return _bytes.size(); }
    const std::vector<std::uint8_t>& bytes() const { return _bytes; }
    std::vector<std::uint8_t> build() const { return _bytes; }
    // Writes the log to `path` (creating its folders), replacing any file there; throws std::runtime_error on failure.
    void writeTo(const std::filesystem::path& path) const;

private:
    void grow(std::size_t end);
    TestLogBuilder& littleEndianAt(std::size_t offset, std::uint64_t value, std::size_t width);

    std::vector<std::uint8_t> _bytes;
};

}  // namespace zelmor
