# Turns translations.json into the C++ table of the translation set:
#
#   cmake -DINPUT=translations.json -DHEADER=translations_table.h -DSOURCE=translations_table.cpp
#         -P generate_translations.cmake
#
# The header declares AppLocale (the locales in file order, the first one the base set), one
# struct per key group with a member per key, and the set type `Translations`; the source holds
# one constant set per locale. Plain texts become std::string_view members, texts with a
# "{value}" placeholder become TranslationPattern members that are called with the value.
#
# The build stops here, naming the key, when a locale lacks a text, a text holds a brace that is
# not part of "{value}", or the locales of a key disagree on whether it takes a value: a broken
# translation file should never reach a running program. Only CMake is needed, so the build has
# no extra tool to install.

cmake_minimum_required(VERSION 3.25)

foreach(var INPUT HEADER SOURCE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "generate_translations: -D${var}=... is missing")
    endif()
endforeach()

file(READ "${INPUT}" json)

function(fail message)
    message(FATAL_ERROR "${INPUT}: ${message}")
endfunction()

# A C++ string literal holding `text` byte for byte (UTF-8 stays as it is).
function(cxx_literal out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\r" "\\r" text "${text}")
    string(REPLACE "\t" "\\t" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Splits `text` at every "{value}" into the literal parts between them: `out_code` gets the
# parts as a comma-separated list of C++ literals, `out_count` their number (1 for a plain text).
function(split_parts out_code out_count text where)
    set(code "")
    set(count 0)
    while(TRUE)
        string(FIND "${text}" "{value}" at)
        if(at EQUAL -1)
            break()
        endif()
        string(SUBSTRING "${text}" 0 ${at} head)
        math(EXPR rest "${at} + 7")
        string(SUBSTRING "${text}" ${rest} -1 text)
        if(head MATCHES "[{}]")
            fail("${where}: only the placeholder {value} may use braces")
        endif()
        cxx_literal(literal "${head}")
        string(APPEND code "${literal}, ")
        math(EXPR count "${count} + 1")
    endwhile()
    if(text MATCHES "[{}]")
        fail("${where}: only the placeholder {value} may use braces")
    endif()
    cxx_literal(literal "${text}")
    string(APPEND code "${literal}")
    math(EXPR count "${count} + 1")
    set(${out_code} "${code}" PARENT_SCOPE)
    set(${out_count} ${count} PARENT_SCOPE)
endfunction()

# ---- Locales ----

string(JSON locale_count ERROR_VARIABLE error LENGTH "${json}" locales)
if(error OR locale_count EQUAL 0)
    fail("\"locales\" must be a non-empty array of locale codes")
endif()
math(EXPR last_locale "${locale_count} - 1")
set(locales "")
foreach(i RANGE ${last_locale})
    string(JSON locale GET "${json}" locales ${i})
    if(NOT locale MATCHES "^[a-z][a-z0-9]*$")
        fail("locale code \"${locale}\" must be lower-case letters and digits")
    endif()
    if(locale IN_LIST locales)
        fail("locale \"${locale}\" is listed twice")
    endif()
    list(APPEND locales "${locale}")
endforeach()
list(GET locales 0 base_locale)

# ---- Keys ----

set(group_structs "")
set(group_members "")
foreach(locale IN LISTS locales)
    set(parts_${locale} "")
    set(groups_${locale} "")
    set(entries_${locale} "")
endforeach()

string(JSON group_count ERROR_VARIABLE error LENGTH "${json}" keys)
if(error OR group_count EQUAL 0)
    fail("\"keys\" must be an object of key groups")
endif()
math(EXPR last_group "${group_count} - 1")
foreach(g RANGE ${last_group})
    string(JSON group MEMBER "${json}" keys ${g})
    if(NOT group MATCHES "^[a-z][A-Za-z0-9]*$")
        fail("group \"${group}\" is not a valid identifier")
    endif()
    string(SUBSTRING "${group}" 0 1 first)
    string(TOUPPER "${first}" first)
    string(SUBSTRING "${group}" 1 -1 rest)
    set(group_type "Translations${first}${rest}")

    set(struct_body "")
    foreach(locale IN LISTS locales)
        set(group_init_${locale} "")
    endforeach()

    string(JSON key_count LENGTH "${json}" keys ${group})
    math(EXPR last_key "${key_count} - 1")
    foreach(k RANGE ${last_key})
        string(JSON key MEMBER "${json}" keys ${group} ${k})
        set(path "${group}.${key}")
        if(NOT key MATCHES "^[a-z][A-Za-z0-9]*$")
            fail("key \"${path}\" is not a valid identifier")
        endif()
        string(JSON text_count LENGTH "${json}" keys ${group} ${key})
        if(NOT text_count EQUAL locale_count)
            fail("\"${path}\" must have exactly one text for each of: ${locales}")
        endif()

        set(takes_value "")
        foreach(locale IN LISTS locales)
            string(JSON type ERROR_VARIABLE error TYPE "${json}" keys ${group} ${key} ${locale})
            if(error OR NOT type STREQUAL "STRING")
                fail("\"${path}\" has no text for the locale \"${locale}\"")
            endif()
            string(JSON text GET "${json}" keys ${group} ${key} ${locale})
            split_parts(parts_code part_count "${text}" "\"${path}\" (${locale})")
            if(part_count GREATER 1)
                set(this_takes_value TRUE)
            else()
                set(this_takes_value FALSE)
            endif()
            if(takes_value STREQUAL "")
                set(takes_value ${this_takes_value})
            elseif(NOT takes_value STREQUAL this_takes_value)
                fail("\"${path}\": every locale must agree on whether the text takes {value}")
            endif()

            set(array "k_${locale}_${group}_${key}")
            string(APPEND parts_${locale}
                   "constexpr std::string_view ${array}[] = {${parts_code}};\n")
            if(this_takes_value)
                string(APPEND group_init_${locale}
                       "        .${key} = TranslationPattern(${array}),\n")
            else()
                string(APPEND group_init_${locale} "        .${key} = ${array}[0],\n")
            endif()
            string(APPEND entries_${locale}
                   "    {\"${path}\", TranslationPattern(${array})},\n")
        endforeach()

        if(takes_value)
            string(APPEND struct_body "    TranslationPattern ${key};\n")
        else()
            string(APPEND struct_body "    std::string_view ${key};\n")
        endif()
    endforeach()

    string(APPEND group_structs "struct ${group_type} {\n${struct_body}};\n\n")
    string(APPEND group_members "    ${group_type} ${group};\n")
    foreach(locale IN LISTS locales)
        string(APPEND groups_${locale}
               "    .${group} = {\n${group_init_${locale}}    },\n")
    endforeach()
endforeach()

# ---- Header ----

set(locale_values "")
set(locale_list "")
set(locale_codes "")
foreach(locale IN LISTS locales)
    if(NOT locale_values STREQUAL "")
        string(APPEND locale_values ", ")
        string(APPEND locale_list ", ")
        string(APPEND locale_codes ", ")
    endif()
    string(APPEND locale_values "${locale}")
    string(APPEND locale_list "AppLocale::${locale}")
    string(APPEND locale_codes "\"${locale}\"")
endforeach()

set(header "// Generated by generate_translations.cmake from translations.json. Do not edit; change
// the texts in translations.json.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include \"core/i18n/translation_pattern.h\"

namespace zelmor {

// The locales of the translation set; the first one is the base set.
enum class AppLocale { ${locale_values} };
inline constexpr std::array<AppLocale, ${locale_count}> kAppLocales{${locale_list}};
inline constexpr std::array<std::string_view, ${locale_count}> kAppLocaleCodes{${locale_codes}};
inline constexpr AppLocale kBaseAppLocale = AppLocale::${base_locale};

${group_structs}// One locale's set. The flat `entries` serve lookups by full key (\"general.loading\").
struct Translations {
    AppLocale locale;
${group_members}    std::span<const TranslationEntry> entries;

    // The text of a key that takes no value; none for an unknown key and for a key whose text
    // is not complete without its value.
    std::optional<std::string> lookup(std::string_view path) const;
    // The text of any key, with `value` inserted where the text takes it (a plain text is
    // returned as it is); none for an unknown key.
    std::optional<std::string> lookup(std::string_view path, const TranslationArg& value) const;
};

// The compiled-in set of `locale`.
const Translations& translationsOf(AppLocale locale) noexcept;

}  // namespace zelmor
")

# ---- Source ----

set(sets "")
set(set_list "")
foreach(locale IN LISTS locales)
    string(APPEND sets "${parts_${locale}}
constexpr TranslationEntry kEntries_${locale}[] = {
${entries_${locale}}};

constexpr Translations kTranslations_${locale}{
    .locale = AppLocale::${locale},
${groups_${locale}}    .entries = kEntries_${locale},
};

")
    if(NOT set_list STREQUAL "")
        string(APPEND set_list ", ")
    endif()
    string(APPEND set_list "&kTranslations_${locale}")
endforeach()

set(source "// Generated by generate_translations.cmake from translations.json. Do not edit.
#include \"core/i18n/translations_table.h\"

#include <cstddef>

namespace zelmor {

namespace {

${sets}constexpr std::array<const Translations*, ${locale_count}> kSets{${set_list}};

}  // namespace

const Translations& translationsOf(AppLocale locale) noexcept {
    return *kSets[static_cast<std::size_t>(locale)];
}

}  // namespace zelmor
")

file(WRITE "${HEADER}" "${header}")
file(WRITE "${SOURCE}" "${source}")
