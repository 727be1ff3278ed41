/*
 * Gathers a serial stream in a buffer and cuts verified frames out of it. append() adds a chunk,
 * moves a position past noise, bad frames and whole frames, and finally erases everything before
 * that position. What remains is empty or begins with a start byte and waits for the next chunk.
 * _validFrameAt() changes nothing, so it serves both the current position and the look-ahead.
 */
#include "kovu_comm_usb/usb_frame_assembler.h"

#include <algorithm>

#include "core/helpers/kovu_protocol_helper.h"

namespace zelmor {

namespace KP = KovuProtocolHelper;

std::vector<UsbFrameAssembler::Payload> UsbFrameAssembler::append(
    std::span<const std::uint8_t> chunk) {
    return append(chunk, Clock::now());
}

// The position must lie inside the buffer. An empty result covers unfinished and invalid frames
// alike, so append() checks the size itself before calling a frame bad.
std::optional<std::size_t> UsbFrameAssembler::_validFrameAt(std::size_t pos) const {
    if (_buffer[pos] != KP::kUsbStartByte || _buffer.size() - pos < 2) {
        return std::nullopt;
    }
    const std::size_t length = _buffer[pos + 1];
    const std::size_t frameSize = length + KP::kUsbFrameOverhead;
    if (_buffer.size() - pos < frameSize) {
        return std::nullopt;
    }
    // The checksum covers the payload only. With length 3 the frame has 8 bytes: payload at
    // offsets 2 to 4, checksum at 5 and 6, end byte at 7.
    const std::span<const std::uint8_t> payload(_buffer.data() + pos + 2, length);
    const auto checksum = KP::calculateChecksumBytes(payload);
    if (_buffer[pos + 2 + length] == checksum[0] && _buffer[pos + 3 + length] == checksum[1] &&
        _buffer[pos + frameSize - 1] == KP::kUsbEndByte) {
        return frameSize;
    }
    return std::nullopt;
}

std::vector<UsbFrameAssembler::Payload> UsbFrameAssembler::append(
    std::span<const std::uint8_t> chunk, Clock::time_point arrivedAt) {
    // A gap of exactly 300 ms already ends the frame; 299 ms does not.
    if (!_buffer.empty() && _lastArrival && arrivedAt - *_lastArrival >= kSilence) {
        // The frame under way stopped coming: what arrives now starts afresh.
        _discarded += _buffer.size();
        ++_rejected;
        _buffer.clear();
    }
    _lastArrival = arrivedAt;
    _buffer.insert(_buffer.end(), chunk.begin(), chunk.end());

    std::vector<Payload> payloads;
    std::size_t pos = 0;
    // Every turn either leaves the loop or moves the position forward, so the loop ends.
    while (true) {
        const auto start = std::find(_buffer.begin() + static_cast<std::ptrdiff_t>(pos),
                                     _buffer.end(), KP::kUsbStartByte);
        const auto startPos = static_cast<std::size_t>(start - _buffer.begin());
        _discarded += startPos - pos;
        pos = startPos;
        // A lone start byte is kept, since its length may be the first byte of the next chunk.
        if (start == _buffer.end() || _buffer.size() - pos < 2) {
            break;
        }
        const std::size_t frameSize = _buffer[pos + 1] + KP::kUsbFrameOverhead;
        if (_buffer.size() - pos < frameSize) {
            // The rest of this frame has not arrived yet, unless the frame is a stray start
            // byte's: a whole valid frame further on shows that the line has moved on.
            std::size_t later = pos + 1;
            // Suppose a stray start byte is followed by 200, announcing 205 bytes, and then by a
            // whole valid frame. The search stops at that frame, two bytes are discarded and one
            // frame counts as rejected.
            while (later < _buffer.size() && !_validFrameAt(later)) {
                ++later;
            }
            if (later == _buffer.size()) {
                break;
            }
            ++_rejected;
            _discarded += later - pos;
            pos = later;
            continue;
        }
        if (const std::optional<std::size_t> whole = _validFrameAt(pos)) {
            const auto payload = _buffer.begin() + static_cast<std::ptrdiff_t>(pos + 2);
            payloads.emplace_back(
                payload, payload + static_cast<std::ptrdiff_t>(*whole - KP::kUsbFrameOverhead));
            pos += *whole;
        } else {
            ++_rejected;
            ++_discarded;
            ++pos;
        }
    }
    // Erasing once after the loop keeps the positions valid while frames are being cut out.
    _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(pos));
    return payloads;
}

}  // namespace zelmor
