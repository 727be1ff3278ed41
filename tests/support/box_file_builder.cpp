/*
 * Builds the image of a box file in memory, then writes it out or hands over its bytes. The static
 * encoders turn keys and values into byte strings; frame() joins one of each, with a length in
 * front and a checksum behind. put() and remove() append such frames to _bytes and note where each
 * began. append(), flip() and truncate() work on the same buffer without looking at frames, so
 * damage is applied after the frames it should hit.
 */
#include "support/box_file_builder.h"

#include <bit>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zelmor {

namespace {

void add(BoxFileBuilder::Bytes& out, const BoxFileBuilder::Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

}  // namespace

BoxFileBuilder::Bytes BoxFileBuilder::u32(std::uint32_t value) {
    // Lowest byte first, whatever the host's byte order: 12 becomes 0C 00 00 00.
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

BoxFileBuilder::Bytes BoxFileBuilder::f64(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Bytes out;
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    return out;
}

BoxFileBuilder::Bytes BoxFileBuilder::textKey(std::string_view utf8) {
    // The length has a single byte, so a key must stay within 255 bytes. "ab" becomes 01 02 61 62.
    Bytes out{1, static_cast<std::uint8_t>(utf8.size())};
    out.insert(out.end(), utf8.begin(), utf8.end());
    return out;
}

BoxFileBuilder::Bytes BoxFileBuilder::integerKey(std::uint32_t key) {
    // Key type 0 has no length byte, as the number is always four bytes wide: 7 becomes 00 07 00
    // 00 00.
    Bytes out{0};
    add(out, u32(key));
    return out;
}

BoxFileBuilder::Bytes BoxFileBuilder::typed(std::uint8_t type, const Bytes& payload) {
    Bytes out{type};
    add(out, payload);
    return out;
}

BoxFileBuilder::Bytes BoxFileBuilder::nullValue() {
    return typed(0);
}

BoxFileBuilder::Bytes BoxFileBuilder::integerValue(std::int64_t value) {
    // Going through a double keeps integers exact up to 2^53 in magnitude; larger ones may be
    // rounded. 1 becomes 01, six zero bytes, F0 3F.
    return typed(1, f64(static_cast<double>(value)));
}

BoxFileBuilder::Bytes BoxFileBuilder::realValue(double value) {
    return typed(2, f64(value));
}

BoxFileBuilder::Bytes BoxFileBuilder::boolValue(bool value) {
    return typed(3, {static_cast<std::uint8_t>(value ? 1 : 0)});
}

BoxFileBuilder::Bytes BoxFileBuilder::textValue(std::string_view utf8) {
    Bytes out = typed(4, u32(static_cast<std::uint32_t>(utf8.size())));
    out.insert(out.end(), utf8.begin(), utf8.end());
    return out;
}

BoxFileBuilder::Bytes BoxFileBuilder::listValue(const std::vector<Bytes>& elements) {
    // The count is the number of elements, not bytes. Each element must already carry its own type
    // byte, which is how lists and maps nest.
    Bytes out = typed(10, u32(static_cast<std::uint32_t>(elements.size())));
    for (const auto& element : elements) {
        add(out, element);
    }
    return out;
}

BoxFileBuilder::Bytes BoxFileBuilder::mapValue(
    const std::vector<std::pair<Bytes, Bytes>>& entries) {
    Bytes out = typed(11, u32(static_cast<std::uint32_t>(entries.size())));
    // Pairs go out in the order given, without sorting or dropping duplicate keys.
    for (const auto& [key, value] : entries) {
        add(out, key);
        add(out, value);
    }
    return out;
}

std::uint32_t BoxFileBuilder::crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // The low bit leaves first, and the polynomial is mixed in only when that bit was 1.
            // Empty input gives 0, since the initial and final values cancel out.
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
        }
    }
    return crc ^ 0xFFFFFFFF;
}

BoxFileBuilder::Bytes BoxFileBuilder::frame(const Bytes& key, const Bytes& value) {
    // The length counts the whole frame, its own four bytes and the checksum included. The key "a"
    // (3 bytes) with a null value (1 byte) gives 4 + 3 + 1 + 4 = 12.
    const auto length = static_cast<std::uint32_t>(4 + key.size() + value.size() + 4);
    Bytes out = u32(length);
    add(out, key);
    add(out, value);
    // The checksum is computed before it is appended, so it covers length, key and value but not
    // itself.
    add(out, u32(crc32(out)));
    return out;
}

BoxFileBuilder& BoxFileBuilder::put(std::string_view key, std::string_view text) {
    return put(textKey(key), textValue(text));
}

BoxFileBuilder& BoxFileBuilder::put(const Bytes& key, const Bytes& value) {
    // Must be taken before the frame is added, while the size is still the frame's start.
    _frameOffsets.push_back(_bytes.size());
    add(_bytes, frame(key, value));
    return *this;
}

BoxFileBuilder& BoxFileBuilder::remove(std::string_view key) {
    // No value bytes at all mark a deletion; a stored null still has its type byte.
    return put(textKey(key), {});
}

BoxFileBuilder& BoxFileBuilder::append(const Bytes& raw) {
    add(_bytes, raw);
    return *this;
}

BoxFileBuilder& BoxFileBuilder::flip(std::size_t offset, std::uint8_t mask) {
    // at() throws std::out_of_range for an offset past the end. Flipping twice with the same mask
    // restores the byte.
    _bytes.at(offset) ^= mask;
    return *this;
}

BoxFileBuilder& BoxFileBuilder::truncate(std::size_t size) {
    if (size > _bytes.size()) {
        throw std::out_of_range("truncate beyond the end of the built file");
    }
    // Recorded frame offsets are kept, so some may now lie at or beyond the end.
    _bytes.resize(size);
    return *this;
}

void BoxFileBuilder::writeTo(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(_bytes.data()),
              static_cast<std::streamsize>(_bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

BoxFileBuilder::Bytes BoxFileBuilder::readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zelmor
