#pragma once

// Builds box files byte by byte, for the storage tests, the fuzz seed corpus and the benchmarks.
// It writes the frame layout from offsets and widths with its own CRC-32, independently of the
// store's writer, so a test that compares the store's bytes with a built file, or opens a built
// file, checks the store against the format.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace zelmor {

class BoxFileBuilder {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Keys: the key-type byte and the key.
    static Bytes textKey(std::string_view utf8);
    static Bytes integerKey(std::uint32_t key);

    // Values: the type byte and the payload.
    static Bytes nullValue();
    static Bytes integerValue(std::int64_t value);  // stored as a double
    static Bytes realValue(double value);
    static Bytes boolValue(bool value);
    static Bytes textValue(std::string_view utf8);
    static Bytes listValue(const std::vector<Bytes>& elements);
    static Bytes mapValue(const std::vector<std::pair<Bytes, Bytes>>& entries);
    // Any type byte with any payload, also the ones the store does not write.
    static Bytes typed(std::uint8_t type, const Bytes& payload = {});

    static Bytes u32(std::uint32_t value);
    static Bytes f64(double value);

    // A whole frame: length, key, value (empty for a deletion), checksum.
    static Bytes frame(const Bytes& key, const Bytes& value);
    // CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, initial and final value
    // 0xFFFFFFFF), computed bit by bit.
    static std::uint32_t crc32(std::span<const std::uint8_t> bytes);

    // Frames appended to the file.
    BoxFileBuilder& put(std::string_view key, std::string_view text);
    BoxFileBuilder& put(const Bytes& key, const Bytes& value);
    BoxFileBuilder& remove(std::string_view key);
    // Damage and other raw changes.
    BoxFileBuilder& append(const Bytes& raw);
    BoxFileBuilder& flip(std::size_t offset, std::uint8_t mask = 0xFF);
    BoxFileBuilder& truncate(std::size_t size);

    const Bytes& bytes() const { return _bytes; }
    std::size_t size() const { return _bytes.size(); }
    // Where each frame added with put or remove starts.
    const std::vector<std::size_t>& frameOffsets() const { return _frameOffsets; }

    void writeTo(const std::filesystem::path& path) const;
    static Bytes readFile(const std::filesystem::path& path);

private:
    Bytes _bytes;
    std::vector<std::size_t> _frameOffsets;
};

}  // namespace zelmor
