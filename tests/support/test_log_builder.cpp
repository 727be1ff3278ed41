/*
 * Builds an instrument's test log as a byte buffer: a general header, an info header, results for
 * some kinds, then entries. A factory picks the model and the sizes, and the constructor
 * zero-fills that much and writes the default header. Setters overwrite fixed places, while the
 * entry methods and append() add at the current end, so their call order is the order in the file.
 * The writers enlarge the buffer when a write passes its end, which also lets a log be cut and
 * then extended.
 */
#include "support/test_log_builder.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <stdexcept>

namespace zelmor {

namespace {
// The info setters take offsets relative to this point, just behind the general header.
constexpr std::size_t kInfoOffset = TestLogBuilder::kGeneralHeaderSize;
}

TestLogBuilder::TestLogBuilder(std::uint8_t model, std::size_t infoHeaderSize,
                               std::size_t resultsSize)
    : _bytes(kGeneralHeaderSize + infoHeaderSize + resultsSize, 0) {
    // These five bytes have no setter of their own; the header version follows them at offset 5.
    const std::array<std::uint8_t, 5> magic{0xA5, 'K', 'O', 'V', 'U'};
    bytesAt(0, magic);
    headerVersion(kDefaultHeaderVersion);
    firmware(kDefaultFirmware[0], kDefaultFirmware[1], kDefaultFirmware[2]);
    // The parameter hides the method of the same name, hence this->.
    this->model(model);
    serialNumber(kDefaultSerialNumber);
    createdAt(kDefaultCreatedAt);
    index(kDefaultIndex);
    name(kDefaultName);
    certificateId(kDefaultCertificateId);
    nextCalibrationAt(kDefaultNextCalibrationAt);
}

TestLogBuilder TestLogBuilder::megohmmeter(std::uint8_t model) {
    // No results block, so the first entry starts right after the info header.
    return TestLogBuilder(model, kMegohmmeterInfoSize, 0);
}

TestLogBuilder TestLogBuilder::microohmmeter(std::uint8_t model) {
    return TestLogBuilder(model, kInfoSize, 0);
}

TestLogBuilder TestLogBuilder::ttr() {
    // The extra bytes reserve the results block, zeroed until something is written there. An entry
    // or append() would land behind it.
    return TestLogBuilder(kVento8000, kInfoSize, 29);  // results at 128–156
}

TestLogBuilder TestLogBuilder::groundMeter() {
    return TestLogBuilder(kQuill, kInfoSize, 28);  // results at 128–155
}

TestLogBuilder TestLogBuilder::milliohmmeter() {
    return TestLogBuilder(kMarlo1, kInfoSize, 8);  // results at 128–135
}

TestLogBuilder& TestLogBuilder::headerVersion(std::uint8_t value) {
    return u8At(5, value);
}

TestLogBuilder& TestLogBuilder::firmware(std::uint8_t major, std::uint8_t minor,
                                         std::uint8_t patch) {
    const std::array<std::uint8_t, 3> version{major, minor, patch};
    return bytesAt(6, version);
}

TestLogBuilder& TestLogBuilder::model(std::uint8_t value) {
    return u8At(9, value);
}

TestLogBuilder& TestLogBuilder::serialNumber(std::string_view latin1) {
    // Covers bytes 10 to 21. No named setter writes 22 to 31, so they stay zero by default.
    return textAt(10, 12, latin1);
}

TestLogBuilder& TestLogBuilder::createdAt(std::int64_t timestamp) {
    return i64At(32, timestamp);
}

TestLogBuilder& TestLogBuilder::index(std::uint32_t value) {
    return u32At(40, value);
}

TestLogBuilder& TestLogBuilder::name(std::string_view latin1) {
    return textAt(44, 11, latin1);
}

TestLogBuilder& TestLogBuilder::certificateId(std::string_view latin1) {
    return textAt(55, 11, latin1);
}

TestLogBuilder& TestLogBuilder::nextCalibrationAt(std::int64_t timestamp) {
    return i64At(66, timestamp);
}

TestLogBuilder& TestLogBuilder::totalEntries(std::uint16_t value) {
    // The constructor leaves this at zero and adding entries does not update it; a log with three
    // entries needs totalEntries(3) to declare them.
    return u16At(74, value);
}

TestLogBuilder& TestLogBuilder::infoU8(std::size_t offset, std::uint8_t value) {
    // The offset is not checked against the info header's size: one past its end reaches the
    // results or entries, or enlarges the log.
    return u8At(kInfoOffset + offset, value);
}

TestLogBuilder& TestLogBuilder::infoU16(std::size_t offset, std::uint16_t value) {
    return u16At(kInfoOffset + offset, value);
}

TestLogBuilder& TestLogBuilder::infoU32(std::size_t offset, std::uint32_t value) {
    return u32At(kInfoOffset + offset, value);
}

TestLogBuilder& TestLogBuilder::infoF32(std::size_t offset, float value) {
    return f32At(kInfoOffset + offset, value);
}

TestLogBuilder& TestLogBuilder::megohmmeterEntry(float resistance, float current, float voltage,
                                                 std::uint16_t time) {
    // Taken once, because each write below enlarges _bytes. An entry has 4 + 4 + 4 + 2 = 14 bytes,
    // so the next one starts at at + 14.
    const std::size_t at = _bytes.size();
    f32At(at, resistance);
    f32At(at + 4, current);
    f32At(at + 8, voltage);
    return u16At(at + 12, time);
}

TestLogBuilder& TestLogBuilder::microohmmeterEntry(std::uint32_t time, float resistance,
                                                   float current) {
    // Unlike the megohmmeter's, this entry puts the time first and gives it four bytes, 12 in all.
    const std::size_t at = _bytes.size();
    u32At(at, time);
    f32At(at + 4, resistance);
    return f32At(at + 8, current);
}

void TestLogBuilder::grow(std::size_t end) {
    // Only ever enlarges. A write beyond the end leaves zeros in the gap.
    if (_bytes.size() < end) {
        _bytes.resize(end, 0);
    }
}

TestLogBuilder& TestLogBuilder::u8At(std::size_t offset, std::uint8_t value) {
    grow(offset + 1);
    _bytes[offset] = value;
    return *this;
}

TestLogBuilder& TestLogBuilder::u16At(std::size_t offset, std::uint16_t value) {
    return littleEndianAt(offset, value, 2);
}

TestLogBuilder& TestLogBuilder::u32At(std::size_t offset, std::uint32_t value) {
    return littleEndianAt(offset, value, 4);
}

TestLogBuilder& TestLogBuilder::i64At(std::size_t offset, std::int64_t value) {
    // The cast keeps the two's complement bits, so timestamps before 1970 keep their sign when
    // read back as signed.
    return littleEndianAt(offset, static_cast<std::uint64_t>(value), 8);
}

TestLogBuilder& TestLogBuilder::f32At(std::size_t offset, float value) {
    // Stores the bit pattern, not a rounded number: 1.0 is 0x3F800000 and goes out as 00 00 80 3F.
    return littleEndianAt(offset, std::bit_cast<std::uint32_t>(value), 4);
}

TestLogBuilder& TestLogBuilder::littleEndianAt(std::size_t offset, std::uint64_t value,
                                               std::size_t width) {
    grow(offset + width);
    for (std::size_t i = 0; i < width; ++i) {
        // Shifting makes the order independent of the host: 0x0102 with width 2 becomes 02 01.
        _bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return *this;
}

TestLogBuilder& TestLogBuilder::bytesAt(std::size_t offset, std::span<const std::uint8_t> bytes) {
    // Must come before begin() is taken, as resizing can move the buffer. For the same reason
    // `bytes` must not point into _bytes.
    grow(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), _bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return *this;
}

TestLogBuilder& TestLogBuilder::textAt(std::size_t offset, std::size_t width,
                                       std::string_view latin1) {
    grow(offset + width);
    for (std::size_t i = 0; i < width; ++i) {
        // Longer text is cut at the width and shorter text is zero-filled, so a second call leaves
        // nothing of the first.
        _bytes[offset + i] = i < latin1.size() ? static_cast<std::uint8_t>(latin1[i]) : 0;
    }
    return *this;
}

TestLogBuilder& TestLogBuilder::append(std::span<const std::uint8_t> bytes) {
    return bytesAt(_bytes.size(), bytes);
}

TestLogBuilder& TestLogBuilder::truncate(std::size_t size) {
    // A larger size is ignored, so this never pads. Setting a field beyond the cut afterwards
    // enlarges the log again.
    if (size < _bytes.size()) {
        _bytes.resize(size);
    }
    return *this;
}

void TestLogBuilder::writeTo(const std::filesystem::path& path) const {
    // Creates missing folders, so downloadLogs can name one that does not exist yet. A bare file
    // name has no parent to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(_bytes.data()),
              static_cast<std::streamsize>(_bytes.size()));
    // A failed open shows up here too, since writing to an unopened stream leaves it in a failed
    // state.
    if (!out) {
        throw std::runtime_error("cannot write test log " + path.string());
    }
}

}  // namespace zelmor
