#pragma once

#include "domain/enums/device_kind.h"

// What every part of the test-log reader agrees on: where the regions of a log start and how a
// byte that names a test kind or an option becomes a value (or a precise error).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/helpers/byte_reader.h"
#include "domain/enums/enum_table.h"
#include "domain/enums/test_type_enum.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor::TestLogLayout {

inline constexpr std::size_t kGeneralHeaderSize = 96;
inline constexpr std::size_t kInfoHeaderOffset = kGeneralHeaderSize;
inline constexpr std::size_t kMegohmmeterInfoHeaderSize = 80;
inline constexpr std::size_t kInfoHeaderSize = 32;  // every instrument but the megohmmeter
inline constexpr std::size_t kMegohmmeterDataOffset =
    kInfoHeaderOffset + kMegohmmeterInfoHeaderSize;
inline constexpr std::size_t kDataOffset = kInfoHeaderOffset + kInfoHeaderSize;

// How messages name an instrument kind: "for a megohmmeter test", "the TTR results".
inline std::string_view kindNoun(DeviceTypeEnum type) { return deviceKind(type).noun; }

// Byte 0 of every info header.
inline TestTypeEnum decodeTestType(DeviceTypeEnum type, std::uint8_t byte) {
    if (auto testType = testTypeFromDeviceTypeAndByte(type, byte)) {
        return *testType;
    }
    throw FormatError("unknown test-type byte " + std::to_string(byte) + " for a " +
                      std::string(kindNoun(type)) + " test");
}

// An option byte of the info header; `what` names the option in messages ("microohmmeter
// current option"). No fallback: a byte that no value carries fails.
template <typename E>
E decodeOption(const ByteReader& info, std::size_t offset, std::string_view what) {
    const std::uint8_t byte = info.u8(offset);
    if (auto value = enumFromCode<E>(byte)) {
        return *value;
    }
    throw FormatError("unknown " + std::string(what) + " byte " + std::to_string(byte) +
                      " at info-header offset " + std::to_string(offset));
}

}  // namespace zelmor::TestLogLayout
