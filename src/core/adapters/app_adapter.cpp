/*
 * Copies a stored JSON list into separate element values, returning an empty vector when it is not
 * an array.
 */
#include "core/adapters/app_adapter.h"

namespace zelmor {

std::vector<Json> AppAdapter::parseList(const Json& list) {
    std::vector<Json> maps;
    if (!list.is_array()) return maps;
    maps.reserve(list.size());
    for (const Json& element : list) {
        maps.push_back(Json::parse(element.dump()));
    }
    return maps;
}

}  // namespace zelmor
