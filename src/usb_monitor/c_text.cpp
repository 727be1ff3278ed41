/*
 * Makes malloc'd, NUL-terminated copies of text for C callers.
 */
#include "usb_monitor/c_text.h"

#include <cstdlib>
#include <cstring>

namespace zelmor::usb_monitor {

char* mallocText(std::string_view text) noexcept {
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) {
        // An empty view may carry a null pointer, which memcpy must not receive.
        if (!text.empty()) {
            std::memcpy(copy, text.data(), text.size());
        }
        copy[text.size()] = '\0';
    }
    return copy;
}

}  // namespace zelmor::usb_monitor
