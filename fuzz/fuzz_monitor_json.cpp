// The monitor library's two JSON texts, as the USB link decodes them at every poll: the endpoint
// list and the pending events. Both decoders get the same bytes. A text either fails with an
// exception (the poll ends there) or gives records that survive their own JSON form unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kovu_comm_usb/kovu_usb_monitor_decoder.h"

using zelmor::KovuUsbConnectionEventModel;
using zelmor::KovuUsbDeviceModel;
using zelmor::KovuUsbMonitorDecoder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        for (const KovuUsbDeviceModel& device : KovuUsbMonitorDecoder::decodeDeviceList(text)) {
            const zelmor::Json json = device.toJson();
            if (KovuUsbDeviceModel::fromJson(json).toJson() != json) {
                std::abort();
            }
            (void)device.uniqueKey();
        }
    } catch (const std::exception&) {
    }
    try {
        const auto events = KovuUsbMonitorDecoder::decodeDeviceEvents(text);
        if (!KovuUsbMonitorDecoder::hasEvents(text) && !events.empty()) {
            std::abort();
        }
        for (const KovuUsbConnectionEventModel& event : events) {
            const zelmor::Json json = event.toJson();
            if (KovuUsbConnectionEventModel::fromJson(json).toJson() != json) {
                std::abort();
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
