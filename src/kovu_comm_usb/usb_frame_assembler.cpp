#include "kovu_comm_usb/usb_frame_assembler.h"

#include <algorithm>

#include "core/helpers/kovu_protocol_helper.h"

namespace zelmor {

namespace KP = KovuProtocolHelper;

std::vector<UsbFrameAssembler::Payload> UsbFrameAssembler::append(
    std::span<const std::uint8_t> chunk) {
    _buffer.insert(_buffer.end(), chunk.begin(), chunk.end());

    std::vector<Payload> payloads;
    std::size_t pos = 0;
    while (true) {
        const auto start = std::find(_buffer.begin() + static_cast<std::ptrdiff_t>(pos),
                                     _buffer.end(), KP::kUsbStartByte);
        const auto startPos = static_cast<std::size_t>(start - _buffer.begin());
        _discarded += startPos - pos;
        pos = startPos;
        if (start == _buffer.end() || _buffer.size() - pos < 2) {
            break;
        }
        const std::size_t length = _buffer[pos + 1];
        const std::size_t frameSize = length + KP::kUsbFrameOverhead;
        if (_buffer.size() - pos < frameSize) {
            break;  // the rest of this frame has not arrived yet
        }
        const std::span<const std::uint8_t> payload(_buffer.data() + pos + 2, length);
        const auto checksum = KP::calculateChecksumBytes(payload);
        if (_buffer[pos + 2 + length] == checksum[0] && _buffer[pos + 3 + length] == checksum[1] &&
            _buffer[pos + frameSize - 1] == KP::kUsbEndByte) {
            payloads.emplace_back(payload.begin(), payload.end());
            pos += frameSize;
        } else {
            ++_rejected;
            ++_discarded;
            ++pos;
        }
    }
    _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(pos));
    return payloads;
}

}  // namespace zelmor
