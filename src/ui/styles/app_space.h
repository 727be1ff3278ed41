#pragma once

namespace zelmor {

// Gaps between elements, in logical pixels.
struct AppSpace {
    static constexpr int s = 4;
    static constexpr int n = 8;
    static constexpr int main = 12;
    static constexpr int l = 16;
    static constexpr int xl = 24;
};

}  // namespace zelmor
