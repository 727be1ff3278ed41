#pragma once

// Checks on the JSON form of stored records.

#include <regex>
#include <string>
#include <vector>

#include "domain/enums/enum_table.h"

namespace zelmor {

// The object's keys in the order it holds them: stored records keep a fixed key order.
inline std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

inline bool isUuidV4(const std::string& text) {
    static const std::regex pattern(
        "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    return std::regex_match(text, pattern);
}

}  // namespace zelmor
