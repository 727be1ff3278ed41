/*
 * Reads single fields out of parsed JSON and turns a value of the wrong type into an
 * ArgumentError. The readers with a fallback go through find, which folds a missing key, a null
 * and a non-object into nullptr; they then return the fallback, or check the type of what was
 * found before converting it. A non-object therefore reads as all defaults, so callers that must
 * refuse one call requireObject first.
 */
#include "domain/helpers/json_reader.h"

#include <cmath>
#include <limits>

namespace zelmor::JsonReader {

namespace {

[[noreturn]] void throwWrongType(std::string_view key, std::string_view expected,
                                 const Json& value) {
    throw ArgumentError("The value of \"" + std::string(key) + "\" must be " +
                        std::string(expected) + ", not " + value.dump());
}

}  // namespace

// The pointer leads into `object` itself and is usable only while that object lives and is not
// modified.
const Json* find(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

void requireObject(const Json& json, std::string_view what) {
    if (!json.is_object()) {
        throw ArgumentError(std::string(what) + " must be a JSON object, not " + json.dump());
    }
}

std::int64_t toInt(const Json& value, std::string_view key) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    // The JSON library counts unsigned numbers as integers too, so they are excluded here and
    // reach the clamp below; 9223372036854775808 gives kMax instead of turning negative.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_unsigned()) {
        const auto raw = value.get<std::uint64_t>();
        return raw > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(raw);
    }
    if (value.is_number_float()) {
        // -2.7 becomes -2. NaN has to be refused before the range checks, because it would pass
        // both and then reach a cast that is undefined for it.
        const double real = std::trunc(value.get<double>());
        if (std::isnan(real)) {
            throwWrongType(key, "a number", value);
        }
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (real >= 9223372036854775808.0) {
            return kMax;
        }
        if (real <= static_cast<double>(kMin)) {
            return kMin;
        }
        return static_cast<std::int64_t>(real);
    }
    throwWrongType(key, "a number", value);
}

double toReal(const Json& value, std::string_view key) {
    if (!value.is_number()) {
        throwWrongType(key, "a number", value);
    }
    return value.get<double>();
}

std::int64_t intOr(const Json& object, std::string_view key, std::int64_t fallback) {
    const Json* value = find(object, key);
    return value ? toInt(*value, key) : fallback;
}

double realOr(const Json& object, std::string_view key, double fallback) {
    const Json* value = find(object, key);
    return value ? toReal(*value, key) : fallback;
}

std::string textOr(const Json& object, std::string_view key, std::string fallback) {
    const Json* value = find(object, key);
    if (!value) {
        return fallback;
    }
    if (!value->is_string()) {
        throwWrongType(key, "a text", *value);
    }
    return value->get<std::string>();
}

bool boolOr(const Json& object, std::string_view key, bool fallback) {
    const Json* value = find(object, key);
    if (!value) {
        return fallback;
    }
    if (!value->is_boolean()) {
        throwWrongType(key, "true or false", *value);
    }
    return value->get<bool>();
}

std::string requiredText(const Json& object, std::string_view key) {
    if (!find(object, key)) {
        throw ArgumentError("The key \"" + std::string(key) + "\" is required");
    }
    // An empty text satisfies the requirement; a number under the key gets textOr's type error.
    return textOr(object, key);
}

}  // namespace zelmor::JsonReader
