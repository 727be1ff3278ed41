#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zelmor::KovuProtocolHelper {

// Every test log starts with 0xA5 and the ASCII codes of "KOVU".
inline constexpr std::array<std::uint8_t, 5> kKovuMagic{0xA5, 'K', 'O', 'V', 'U'};

// True when the first five bytes are the magic. Fewer than five bytes cannot tell either way
// and raise a FormatError, so a truncated file is a failure rather than "some other file".
bool isKovuFile(std::span<const std::uint8_t> bytes);

}  // namespace zelmor::KovuProtocolHelper
