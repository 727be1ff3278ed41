// Arbitrary bytes as what an instrument's serial port delivers: cut into chunks, reassembled
// into frames and every frame decoded into a fresh device record of each kind. Only our own
// KovuError may come out of the decoder; anything else escaping, a sanitizer report, a record
// changed by a refused status or an assembler holding more than one unfinished frame is a
// finding.
//
// Input layout: byte 0 is the number of chunk sizes that follow (at most 15), then those sizes
// (0 means "the rest"); everything after them is the byte stream. The sizes repeat until the
// stream is used up.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "kovu_comm_usb/usb_device_adapter.h"
#include "kovu_comm_usb/usb_frame_assembler.h"
#include "kovu_exception/kovu_errors.h"

namespace {

using zelmor::DeviceModel;
using zelmor::DeviceTypeEnum;

// A fresh record of each kind, made once: making one draws a UUID and reads the clock, a large
// part of each run, and what the decoder does depends on neither. Each decode works on a copy,
// which the prototype then tells apart from a changed one.
const std::array<DeviceModel, 5>& prototypes() {
    static const std::array<DeviceModel, 5> records = [] {
        constexpr DeviceTypeEnum kinds[] = {
            DeviceTypeEnum::milliohmmeter, DeviceTypeEnum::microohmmeter, DeviceTypeEnum::ttr,
            DeviceTypeEnum::megohmmeter, DeviceTypeEnum::groundMeter};
        std::array<DeviceModel, 5> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i].type = kinds[i];
        }
        return made;
    }();
    return records;
}

void decodeIntoEveryKind(std::span<const std::uint8_t> payload) {
    for (const DeviceModel& before : prototypes()) {
        DeviceModel device = before;
        try {
            const bool decoded = zelmor::UsbDeviceAdapter::handlePayload(payload, device);
            if (decoded != device.hasLoadUsbData) {
                std::abort();  // a decoded status must mark the record, anything else must not
            }
        } catch (const zelmor::KovuError&) {
            if (device != before) {
                std::abort();  // a refused status must leave the record as it was
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t sizeCount = std::min<std::size_t>(data[0] & 0x0F, size - 1);
    const std::span<const std::uint8_t> sizes(data + 1, sizeCount);
    std::span<const std::uint8_t> stream(data + 1 + sizeCount, size - 1 - sizeCount);

    zelmor::UsbFrameAssembler assembler;
    std::size_t next = 0;
    while (!stream.empty()) {
        std::size_t chunk = sizes.empty() ? stream.size() : sizes[next++ % sizes.size()];
        if (chunk == 0 || chunk > stream.size()) {
            chunk = stream.size();
        }
        for (const auto& payload : assembler.append(stream.first(chunk))) {
            if (payload.size() > 255) {
                std::abort();
            }
            decodeIntoEveryKind(payload);
        }
        if (assembler.bufferedBytes() >= zelmor::UsbFrameAssembler::kMaxFrameSize) {
            std::abort();
        }
        stream = stream.subspan(chunk);
    }

    // The whole input as one packet, the way the transport might hand over a chunk.
    for (const DeviceModel& before : prototypes()) {
        DeviceModel device = before;
        try {
            zelmor::UsbDeviceAdapter::handleData(std::span<const std::uint8_t>(data, size), device);
        } catch (const zelmor::KovuError&) {
            if (device != before) {
                std::abort();
            }
        }
    }
    return 0;
}
