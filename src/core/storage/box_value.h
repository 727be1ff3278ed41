#pragma once

// The keys and values a box holds. A key is an unsigned 32-bit integer or a text of at most 255
// UTF-8 bytes; a value is one of the seven kinds the box file can encode (null, integer, real,
// bool, text, list, map). Texts are UTF-8 in std::string.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "domain/enums/enum_table.h"

namespace zelmor {

using BoxKey = std::variant<std::uint32_t, std::string>;

// Hash of a key for the in-memory tables. Deliberately not noexcept: that makes the standard
// unordered containers keep each entry's hash, so a lookup or rehash in a table of many text keys
// does not hash every text it passes again.
struct BoxKeyHash {
    std::size_t operator()(const BoxKey& key) const;
};

class BoxValue;
using BoxList = std::vector<BoxValue>;
// Entries in their stored order. The file format lets a map key be a value of any kind, so this
// is a list of pairs rather than an associative container; a map read from a file keeps its
// entries exactly as they were written.
using BoxMap = std::vector<std::pair<BoxValue, BoxValue>>;

class BoxValue {
public:
    // Alternatives in the order of kind(): the index of the held alternative.
    using Variant =
        std::variant<std::monostate, std::int64_t, double, bool, std::string, BoxList, BoxMap>;
    enum Kind : std::size_t { kNull, kInteger, kReal, kBool, kText, kList, kMap };

    BoxValue() = default;
    BoxValue(std::nullptr_t) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < 8)) BoxValue(T value)
        : _value(static_cast<std::int64_t>(value)) {}
    BoxValue(double value) : _value(value) {}
    BoxValue(bool value) : _value(value) {}
    BoxValue(std::string value) : _value(std::move(value)) {}
    BoxValue(std::string_view value) : _value(std::string(value)) {}
    BoxValue(const char* value) : _value(std::string(value)) {}
    BoxValue(BoxList value) : _value(std::move(value)) {}
    BoxValue(BoxMap value) : _value(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(_value.index()); }
    bool isNull() const { return kind() == kNull; }
    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(_value);
    }
    // The held alternative; std::bad_variant_access when the value is of another kind.
    template <typename T>
    const T& as() const {
        return std::get<T>(_value);
    }
    const Variant& variant() const { return _value; }

    bool operator==(const BoxValue& other) const = default;

private:
    Variant _value;
};

// The name of a kind, for messages ("text", "map", ...).
std::string_view boxValueKindName(BoxValue::Kind kind);

// A key as it appears in messages: integers as digits, texts in double quotes.
std::string describeBoxKey(const BoxKey& key);

// JSON forms, as zelmor-cli and the local storage service show stored data. Integer keys are
// numbers and text keys strings; maps become objects whose member names are their keys as text
// (boxValueAsText), and reals that are not finite become null because JSON has no form for them.
Json boxKeyToJson(const BoxKey& key);
Json boxValueToJson(const BoxValue& value);
// A text value as it is; any other value as its compact JSON text ("5", "true", "null").
std::string boxValueAsText(const BoxValue& value);

// The value that stores a JSON value: objects become maps with text keys, arrays lists, numbers
// integers or reals as JSON typed them. An integer JSON number above the range of a signed 64-bit
// integer is an ArgumentError.
BoxValue boxValueFromJson(const Json& json);

// Whether `text` is well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

}  // namespace zelmor
