#pragma once

// Texts handed across the monitor libraries' C interface.

#include <string_view>
#include <utility>

namespace zelmor::usb_monitor {

// A malloc'd NUL-terminated copy for the caller to hand to free_string; nullptr when memory runs
// out.
char* mallocText(std::string_view text) noexcept;

// The text that `make` returns as a malloc'd copy, or "[]" when it throws: no exception may leave
// the library, and an empty array is an answer the program can always read.
template <typename Make>
char* jsonTextOrEmptyArray(Make&& make) noexcept {
    try {
        return mallocText(std::forward<Make>(make)());
    } catch (...) {
        return mallocText("[]");
    }
}

}  // namespace zelmor::usb_monitor
