/*
 * Defines the failure codes and a compile-time table that gives each one its name and its
 * user-facing text. A code's numeric value is also its row's position, so kovuExceptionCodeRow is
 * a plain array access without a search. The static_assert below the table checks that pairing
 * during compilation, and both the log text and the notification text are read through it.
 */
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zelmor {

// Failure classes that a handled failure is reported with.
enum class KovuExceptionCodesEnum {
    // Values start at 0 and have no gaps; giving an enumerator an explicit number would break the
    // lookup by position.
    exceptionTimeout,
    // The fallback for outside failures that have no closer code; coreNotMappedError is its
    // counterpart for program faults.
    exceptionNotMapped,
    coreTypeError,
    coreIndexError,
    coreArgumentError,
    coreRangeError,
    coreNoSuchMethodError,
    coreUnsupportedError,
    coreUnimplementedError,
    coreStateError,
    coreConcurrentModificationError,
    coreOutOfMemoryError,
    coreStackOverflowError,
    coreNotMappedError,
    exceptionGeneral,
    ioExceptionFileSystemException,
    ioExceptionNotMapped,
    socketException,
    // The code a ResponseStatusModel starts with, so successful records carry it too.
    exceptionDefault,
};

struct KovuExceptionCodeRow {
    KovuExceptionCodesEnum value;
    std::string_view name;
    // What a failed record without a message of its own shows the user.
    std::string_view text;
};

// A new enumerator needs a row at the same position and a larger array size. Most texts simply
// repeat the code's name; the time-out, socket and default rows have wording for the user.
inline constexpr std::array<KovuExceptionCodeRow, 19> kKovuExceptionCodes{{
    {KovuExceptionCodesEnum::exceptionTimeout, "exceptionTimeout",
     "Falha de rede. Verifique sua conexão"},
    {KovuExceptionCodesEnum::exceptionNotMapped, "exceptionNotMapped",
     "Error : KovuExceptionCodesEnum.exceptionNotMapped"},
    {KovuExceptionCodesEnum::coreTypeError, "coreTypeError",
     "Error : KovuExceptionCodesEnum.coreTypeError"},
    {KovuExceptionCodesEnum::coreIndexError, "coreIndexError",
     "Error : KovuExceptionCodesEnum.coreIndexError"},
    {KovuExceptionCodesEnum::coreArgumentError, "coreArgumentError",
     "Error : KovuExceptionCodesEnum.coreArgumentError"},
    {KovuExceptionCodesEnum::coreRangeError, "coreRangeError",
     "Error : KovuExceptionCodesEnum.coreRangeError"},
    {KovuExceptionCodesEnum::coreNoSuchMethodError, "coreNoSuchMethodError",
     "Error : KovuExceptionCodesEnum.coreNoSuchMethodError"},
    {KovuExceptionCodesEnum::coreUnsupportedError, "coreUnsupportedError",
     "Error : KovuExceptionCodesEnum.coreUnsupportedError"},
    {KovuExceptionCodesEnum::coreUnimplementedError, "coreUnimplementedError",
     "Error : KovuExceptionCodesEnum.coreUnimplementedError"},
    {KovuExceptionCodesEnum::coreStateError, "coreStateError",
     "Error : KovuExceptionCodesEnum.coreStateError"},
    {KovuExceptionCodesEnum::coreConcurrentModificationError, "coreConcurrentModificationError",
     "Error : KovuExceptionCodesEnum.coreConcurrentModificationError"},
    {KovuExceptionCodesEnum::coreOutOfMemoryError, "coreOutOfMemoryError",
     "Error : KovuExceptionCodesEnum.coreOutOfMemoryError"},
    {KovuExceptionCodesEnum::coreStackOverflowError, "coreStackOverflowError",
     "Error : KovuExceptionCodesEnum.coreStackOverflowError"},
    {KovuExceptionCodesEnum::coreNotMappedError, "coreNotMappedError",
     "Error : KovuExceptionCodesEnum.coreNotMappedError"},
    {KovuExceptionCodesEnum::exceptionGeneral, "exceptionGeneral",
     "Error : KovuExceptionCodesEnum.exceptionGeneral"},
    {KovuExceptionCodesEnum::ioExceptionFileSystemException, "ioExceptionFileSystemException",
     "Error : KovuExceptionCodesEnum.ioExceptionFileSystemException"},
    {KovuExceptionCodesEnum::ioExceptionNotMapped, "ioExceptionNotMapped",
     "Error : KovuExceptionCodesEnum.ioExceptionNotMapped"},
    {KovuExceptionCodesEnum::socketException, "socketException", "Error : Falha geral"},
    {KovuExceptionCodesEnum::exceptionDefault, "exceptionDefault", "Error : Falha geral"},
}};

// Rows are in declaration order, so a value's row is found by its position.
constexpr const KovuExceptionCodeRow& kovuExceptionCodeRow(KovuExceptionCodesEnum code) {
    // The index is not range-checked, so the code must be a declared enumerator. For example,
    // coreTypeError has the value 2 and selects the third row.
    return kKovuExceptionCodes[static_cast<std::size_t>(code)];
}

constexpr bool kovuExceptionCodeRowsInOrder() {
    for (std::size_t i = 0; i < kKovuExceptionCodes.size(); ++i) {
        // A missing row is caught as well: the array's last element would then be
        // value-initialised, with value 0 at position 18, and 0 != 18 fails the check.
        if (static_cast<std::size_t>(kKovuExceptionCodes[i].value) != i) return false;
    }
    return true;
}
static_assert(kovuExceptionCodeRowsInOrder(), "rows must follow the declaration order");

// "KovuExceptionCodesEnum.<name>", the code's text in the diagnostic log.
std::string kovuExceptionCodeText(KovuExceptionCodesEnum code);

}  // namespace zelmor
