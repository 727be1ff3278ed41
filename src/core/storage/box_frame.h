#pragma once

// The bytes of a box file: a sequence of frames and nothing else. One frame is
//
//   u32 length L (the whole frame, these 4 bytes and the checksum included; at least 8)
//   u8  key type: 0 integer key (u32 follows), 1 text key (u8 byte count n, n UTF-8 bytes)
//   the value: one type byte and its payload; nothing at all for the deletion of the key
//   u32 CRC-32 (IEEE, as zlib computes it) of the L - 4 bytes before it
//
// all integers little-endian. Value payloads: null nothing; integer an IEEE-754 double (8
// bytes); real a double; bool one byte 1 or 0; text a u32 byte count and the UTF-8 bytes; list a
// u32 element count and the elements as typed values; map a u32 entry count and each entry's key
// and value as typed values.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/storage/box_value.h"

namespace zelmor {

struct BoxFormat {
    static constexpr std::uint8_t kIntegerKey = 0;
    static constexpr std::uint8_t kTextKey = 1;

    static constexpr std::uint8_t kNullType = 0;
    static constexpr std::uint8_t kIntegerType = 1;
    static constexpr std::uint8_t kRealType = 2;
    static constexpr std::uint8_t kBoolType = 3;
    static constexpr std::uint8_t kTextType = 4;
    static constexpr std::uint8_t kListType = 10;
    static constexpr std::uint8_t kMapType = 11;

    static constexpr std::size_t kLengthSize = 4;
    static constexpr std::size_t kChecksumSize = 4;
    static constexpr std::size_t kMinFrameLength = 8;
    static constexpr std::size_t kMaxFrameLength = 0xFFFFFFFF;
    static constexpr std::size_t kMaxTextKeyBytes = 255;
    // Lists and maps inside lists and maps. The program stores one level; the limit keeps the
    // recursive reader and writer off the end of the stack whatever a file holds.
    static constexpr std::size_t kMaxNesting = 256;
};

// CRC-32 of the frame bytes before the checksum field.
std::uint32_t boxChecksum(std::span<const std::uint8_t> bytes);

// Replaces the content of `out` with the frame that puts `value` under `key`, or that deletes
// `key` when `value` is null. Nothing that a reader of the format could not take back is written:
// a text key longer than 255 bytes, a text that is not UTF-8, an integer that a double cannot
// hold exactly, nesting deeper than kMaxNesting or a frame above 4 GiB are ArgumentErrors.
void encodeBoxFrame(const BoxKey& key, const BoxValue* value, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> encodeBoxFrame(const BoxKey& key, const BoxValue* value);

struct BoxFrame {
    BoxKey key;
    std::optional<BoxValue> value;  // none: the frame deletes its key
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
};

// Reads the frames of a whole box file from offset 0 until the first frame that cannot be taken:
// fewer than 4 bytes left, a length below 8 or beyond the end of the file, or a checksum that does
// not match. Such a frame is damage (typically a write cut short) and ends the valid part of the
// file. A frame that passes its checksum was written that way on purpose, so a key or value in it
// that cannot be decoded is a FormatError, never a place to cut: its length is vouched for by the
// checksum, so the reader stands after it and the next call reads on from the frame that follows.
class BoxFrameReader {
public:
    explicit BoxFrameReader(std::span<const std::uint8_t> file) : _file(file) {}

    // Fills `frame` with the next frame and returns true, or returns false where reading stops.
    // A FormatError for an intact frame it cannot decode leaves the reader after that frame.
    bool next(BoxFrame& frame);

    // Where the next frame starts; once next() has returned false, the length of the valid part.
    std::uint64_t position() const { return _position; }
    // Whether reading stopped at the end of the file rather than at damage.
    bool complete() const { return _position == _file.size(); }
    // Why the frame at position() cannot be taken; empty when complete().
    std::string stopReason() const;

private:
    std::span<const std::uint8_t> _file;
    std::size_t _position = 0;
};

}  // namespace zelmor
