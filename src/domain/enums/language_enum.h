#pragma once

#include "domain/enums/enum_table.h"

namespace zelmor {

enum class LanguageEnum { portuguese, english, spanish };

struct LanguageRow {
    LanguageEnum value;
    std::string_view name;
    int code;
    std::string_view display;
    std::string_view formattingLocale;  // locale of dates and numbers when this language is chosen
};

template <>
struct EnumTable<LanguageEnum> {
    using E = LanguageEnum;
    static constexpr std::array<LanguageRow, 3> rows{{
        {E::portuguese, "portuguese", 0, "", "pt_BR"},
        {E::english, "english", 1, "", "en_US"},
        {E::spanish, "spanish", 2, "", "es_ES"},
    }};
};
static_assert(enumRowsInDeclarationOrder<LanguageEnum>());

// Instruments report their menu language as a byte; anything unknown reads as English.
inline LanguageEnum languageFromByte(int byte) {
    return enumFromCode<LanguageEnum>(byte).value_or(LanguageEnum::english);
}

}  // namespace zelmor
