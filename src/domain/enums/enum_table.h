#pragma once

// Every enumeration is an `enum class` plus one table of rows in declaration order. Names,
// codes and display texts all come from that table, so the JSON, byte and screen forms of a
// value cannot drift apart.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "kovu_exception/kovu_errors.h"

namespace zelmor {

using Json = nlohmann::ordered_json;

// The row shape most enumerations need. Enumerations with more columns define their own row
// type with at least `value` and `name`.
template <typename E>
struct EnumRow {
    E value;
    std::string_view name;     // JSON text
    int code;                  // byte code used by instruments and logs
    std::string_view display;  // text shown on screens, spreadsheets and reports
};

// Specialised next to each enumeration: `static constexpr std::array<Row, N> rows`.
template <typename E>
struct EnumTable;

template <typename E>
constexpr const auto& enumRows() {
    return EnumTable<E>::rows;
}

template <typename E>
constexpr bool enumRowsInDeclarationOrder() {
    const auto& rows = EnumTable<E>::rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<std::size_t>(rows[i].value) != i) {
            return false;
        }
    }
    return true;
}

template <typename E>
constexpr const auto& enumRow(E value) {
    return EnumTable<E>::rows[static_cast<std::size_t>(value)];
}

template <typename E>
constexpr int enumIndex(E value) {
    return static_cast<int>(value);
}

template <typename E>
constexpr std::string_view enumName(E value) {
    return enumRow(value).name;
}

template <typename E>
constexpr std::string_view enumDisplay(E value) {
    return enumRow(value).display;
}

template <typename E>
constexpr int enumCode(E value) {
    return enumRow(value).code;
}

// First value in declaration order whose code equals `code`.
template <typename E>
constexpr std::optional<E> enumFromCode(int code) {
    for (const auto& row : EnumTable<E>::rows) {
        if (row.code == code) {
            return row.value;
        }
    }
    return std::nullopt;
}

template <typename E>
std::optional<E> enumFromNameOpt(std::string_view text) {
    for (const auto& row : EnumTable<E>::rows) {
        if (row.name == text) {
            return row.value;
        }
    }
    return std::nullopt;
}

template <typename E>
std::string enumSupportedValues() {
    std::string joined;
    for (const auto& row : EnumTable<E>::rows) {
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += row.name;
    }
    return joined;
}

// Reads a stored value: unknown texts are an argument error that names the offending text and
// every supported one.
template <typename E>
E enumFromName(std::string_view text) {
    if (auto value = enumFromNameOpt<E>(text)) {
        return *value;
    }
    throw ArgumentError("`" + std::string(text) + "` is not one of the supported values: " +
                        enumSupportedValues<E>());
}

template <typename E>
E enumFromJson(const Json& value) {
    if (value.is_null()) {
        throw ArgumentError("A value must be provided. Supported values: " +
                            enumSupportedValues<E>());
    }
    if (value.is_string()) {
        return enumFromName<E>(value.get_ref<const std::string&>());
    }
    throw ArgumentError("`" + value.dump() + "` is not one of the supported values: " +
                        enumSupportedValues<E>());
}

// Reads the enumeration under `key` of a JSON object; `fallback` when the key is missing or
// null, an argument error when it names no value.
template <typename E>
E enumFromJsonOr(const Json& object, const char* key, E fallback) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return fallback;
    }
    return enumFromJson<E>(*it);
}

template <typename E>
Json enumToJson(E value) {
    return std::string(enumName(value));
}

}  // namespace zelmor
