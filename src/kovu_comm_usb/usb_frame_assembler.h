#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zelmor {

// Rebuilds packets from the chunks one serial endpoint delivers. A serial read returns whatever
// has arrived, so a packet may be split over several chunks, several packets may share one, and
// line noise may sit between them; judging every chunk alone would lose the split ones.
//
// Frames are found by their start byte and length byte and kept only when the checksum and the
// end byte agree; a frame that fails is dropped and the search resumes at the byte after its
// start byte, so a stray 0x5A in noise cannot hide a real packet behind it.
//
// A stray start byte can also announce a frame longer than anything that follows (a port opened
// in the middle of a packet). Such a partial frame is given up as soon as a later start byte in
// the buffer begins a whole valid frame, or when the line has been silent for kSilence before
// the next chunk: an instrument sends a packet in one go, so a frame still unfinished after a
// pause never gets its end. Use one assembler per endpoint.
//
// Memory stays bounded whatever arrives: bytes before a start byte are discarded at once, and
// what remains after a chunk is at most one unfinished frame (fewer than 260 bytes).
class UsbFrameAssembler {
public:
    using Payload = std::vector<std::uint8_t>;
    using Clock = std::chrono::steady_clock;

    // Start byte, length, 255 payload bytes, two checksum bytes, end byte.
    static constexpr std::size_t kMaxFrameSize = 260;
    // 260 bytes take 23 ms at 115200 baud; a gap this long ends whatever frame was under way.
    static constexpr std::chrono::milliseconds kSilence{300};

    // Adds a chunk; returns the payload of every valid frame completed by it, in stream order.
    std::vector<Payload> append(std::span<const std::uint8_t> chunk);
    // The same, with the moment the chunk arrived.
    std::vector<Payload> append(std::span<const std::uint8_t> chunk, Clock::time_point arrivedAt);

    // Bytes held back as the beginning of a frame still arriving.
    std::size_t bufferedBytes() const { return _buffer.size(); }
    // Bytes thrown away so far: noise before start bytes and the start bytes of bad frames.
    std::uint64_t discardedBytes() const { return _discarded; }
    // Frames whose checksum or end byte was wrong, or that were given up unfinished.
    std::uint64_t rejectedFrames() const { return _rejected; }

    // Forgets a frame in progress, for when the line was closed and reopened.
    void clear() { _buffer.clear(); }

private:
    // The size of the whole valid frame that starts at `pos`, none when the bytes there are not
    // one (yet).
    std::optional<std::size_t> _validFrameAt(std::size_t pos) const;

    std::vector<std::uint8_t> _buffer;
    std::optional<Clock::time_point> _lastArrival;
    std::uint64_t _discarded = 0;
    std::uint64_t _rejected = 0;
};

}  // namespace zelmor
