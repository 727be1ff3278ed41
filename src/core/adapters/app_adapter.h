#pragma once

#include <vector>

#include "domain/enums/enum_table.h"

namespace zelmor {

class AppAdapter {
public:
    // Each stored element as a plain JSON map: encoded to text and decoded again, so nested
    // values come back as ordinary maps and lists. Elements that are not maps are kept as they
    // decode; the readers that take the maps refuse them one by one.
    static std::vector<Json> parseList(const Json& list);
};

}  // namespace zelmor
