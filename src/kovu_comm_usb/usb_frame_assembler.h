#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelmor {

// Rebuilds packets from the chunks one serial endpoint delivers. A serial read returns whatever
// has arrived, so a packet may be split over several chunks, several packets may share one, and
// line noise may sit between them; judging every chunk alone would lose the split ones.
//
// Frames are found by their start byte and length byte and kept only when the checksum and the
// end byte agree; a frame that fails is dropped and the search resumes at the byte after its
// start byte, so a stray 0x5A in noise cannot hide a real packet behind it. Use one assembler
// per endpoint.
//
// Memory stays bounded whatever arrives: bytes before a start byte are discarded at once, and
// what remains after a chunk is at most one unfinished frame (fewer than 260 bytes).
class UsbFrameAssembler {
public:
    using Payload = std::vector<std::uint8_t>;

    // Start byte, length, 255 payload bytes, two checksum bytes, end byte.
    static constexpr std::size_t kMaxFrameSize = 260;

    // Adds a chunk; returns the payload of every valid frame completed by it, in stream order.
    std::vector<Payload> append(std::span<const std::uint8_t> chunk);

    // Bytes held back as the beginning of a frame still arriving.
    std::size_t bufferedBytes() const { return _buffer.size(); }
    // Bytes thrown away so far: noise before start bytes and the start bytes of bad frames.
    std::uint64_t discardedBytes() const { return _discarded; }
    // Frames whose checksum or end byte was wrong.
    std::uint64_t rejectedFrames() const { return _rejected; }

    // Forgets a frame in progress, for when the line was closed and reopened.
    void clear() { _buffer.clear(); }

private:
    std::vector<std::uint8_t> _buffer;
    std::uint64_t _discarded = 0;
    std::uint64_t _rejected = 0;
};

}  // namespace zelmor
