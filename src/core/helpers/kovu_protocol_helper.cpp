#include "core/helpers/kovu_protocol_helper.h"

#include <algorithm>
#include <string>

#include "kovu_exception/kovu_errors.h"

namespace zelmor::KovuProtocolHelper {

bool isKovuFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kKovuMagic.size()) {
        throw FormatError("file too short: the test-log magic needs 5 bytes, the file has " +
                          std::to_string(bytes.size()));
    }
    return std::equal(kKovuMagic.begin(), kKovuMagic.end(), bytes.begin());
}

}  // namespace zelmor::KovuProtocolHelper
