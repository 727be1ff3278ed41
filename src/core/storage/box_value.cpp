/*
 * Turns box keys and values into text and JSON and back, and checks that text is well-formed
 * UTF-8. The conversions recurse through lists and maps: boxValueToJson names map members with
 * boxValueAsText, which in turn calls boxValueToJson for keys that are not text. The way through
 * JSON and back is not lossless: a real that is not finite returns as null, and a map key of
 * another kind returns as text. The functions share no state, so they need no order of calls.
 */
#include "core/storage/box_value.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace zelmor {

// A collision between the two key types costs time but not correctness, because comparing two
// variants also compares which alternative they hold.
std::size_t BoxKeyHash::operator()(const BoxKey& key) const {
    if (const auto* number = std::get_if<std::uint32_t>(&key)) {
        return std::hash<std::uint32_t>{}(*number);
    }
    // Offset so that the integer key 5 and the text key "5" rarely share a bucket.
    return std::hash<std::string>{}(std::get<std::string>(key)) ^ 0x9E3779B97F4A7C15ULL;
}

std::string_view boxValueKindName(BoxValue::Kind kind) {
    switch (kind) {
        case BoxValue::kNull:
            return "null";
        case BoxValue::kInteger:
            return "integer";
        case BoxValue::kReal:
            return "real";
        case BoxValue::kBool:
            return "bool";
        case BoxValue::kText:
            return "text";
        case BoxValue::kList:
            return "list";
        case BoxValue::kMap:
            return "map";
    }
    return "unknown";
}

std::string describeBoxKey(const BoxKey& key) {
    if (const auto* number = std::get_if<std::uint32_t>(&key)) {
        return std::to_string(*number);
    }
    // The dump adds the quotes and escapes quotes and control characters inside the key. With the
    // replace handler, bytes that are not UTF-8 become U+FFFD, so building a message about a bad
    // key does not itself throw.
    return Json(std::get<std::string>(key)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json boxKeyToJson(const BoxKey& key) {
    if (const auto* number = std::get_if<std::uint32_t>(&key)) {
        return *number;
    }
    return std::get<std::string>(key);
}

Json boxValueToJson(const BoxValue& value) {
    switch (value.kind()) {
        case BoxValue::kNull:
            return nullptr;
        case BoxValue::kInteger:
            return value.as<std::int64_t>();
        case BoxValue::kReal: {
            const double real = value.as<double>();
            return std::isfinite(real) ? Json(real) : Json(nullptr);
        }
        case BoxValue::kBool:
            return value.as<bool>();
        case BoxValue::kText:
            return value.as<std::string>();
        case BoxValue::kList: {
            Json array = Json::array();
            for (const auto& element : value.as<BoxList>()) {
                array.push_back(boxValueToJson(element));
            }
            return array;
        }
        case BoxValue::kMap: {
            // A later entry with the same key text replaces the earlier one in its place, as
            // reading the map into any associative container would.
            Json object = Json::object();
            // Keys of different kinds can meet under one name: the integer key 5 and the text key
            // "5" both become the member "5".
            for (const auto& [key, element] : value.as<BoxMap>()) {
                object[boxValueAsText(key)] = boxValueToJson(element);
            }
            return object;
        }
    }
    return nullptr;
}

std::string boxValueAsText(const BoxValue& value) {
    if (value.kind() == BoxValue::kText) {
        return value.as<std::string>();
    }
    return boxValueToJson(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

BoxValue boxValueFromJson(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
            return {};
        case Json::value_t::boolean:
            return json.get<bool>();
        case Json::value_t::number_integer:
            return json.get<std::int64_t>();
        case Json::value_t::number_unsigned: {
            const auto number = json.get<std::uint64_t>();
            // 9223372036854775807 still fits; 9223372036854775808 is refused here, since the cast
            // below would turn it negative.
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                throw ArgumentError("the integer " + std::to_string(number) +
                                    " is too large for a stored value");
            }
            return static_cast<std::int64_t>(number);
        }
        case Json::value_t::number_float:
            return json.get<double>();
        case Json::value_t::string:
            return json.get<std::string>();
        case Json::value_t::array: {
            BoxList list;
            list.reserve(json.size());
            for (const auto& element : json) {
                list.push_back(boxValueFromJson(element));
            }
            return list;
        }
        case Json::value_t::object: {
            BoxMap map;
            map.reserve(json.size());
            for (const auto& [key, element] : json.items()) {
                map.emplace_back(BoxValue(key), boxValueFromJson(element));
            }
            return map;
        }
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
    }
    throw ArgumentError(std::string("a JSON ") + json.type_name() + " value cannot be stored");
}

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Most stored texts are ASCII: skip it eight bytes at a time.
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            // ASCII bytes have a clear top bit, so one set bit under the mask sends the word to
            // the byte-wise path below. The mask is the same for each byte, so byte order does not
            // matter.
            if ((word & 0x8080808080808080ULL) != 0) {
                break;
            }
            i += 8;
        }
        // When the rest of the text is whole words of ASCII, the loop above reaches the end, and
        // reading a lead byte would go past it.
        if (i >= size) {
            break;
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80;   // bounds of the second byte, which rule out overlong forms,
        unsigned char high = 0xBF;  // surrogates and code points above U+10FFFF
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 9F BF would spell U+07FF, which fits two bytes, so E0 needs at least A0 next. ED
            // A0 80 would spell the surrogate U+D800, so ED allows at most 9F.
            if (lead == 0xE0) {
                low = 0xA0;
            } else if (lead == 0xED) {
                high = 0x9F;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // F0 90 80 80 is U+10000, the first code point that needs four bytes, and F4 8F BF BF
            // is U+10FFFF, the last one there is.
            if (lead == 0xF0) {
                low = 0x90;
            } else if (lead == 0xF4) {
                high = 0x8F;
            }
        } else {
            return false;
        }
        // The length test comes first so that a sequence cut off by the end of the text is refused
        // before its second byte is read. The subtraction cannot wrap, because i is below size
        // here.
        if (size - i < length || bytes[i + 1] < low || bytes[i + 1] > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

}  // namespace zelmor
