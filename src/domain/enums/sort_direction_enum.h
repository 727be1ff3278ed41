#pragma once

#include "domain/enums/enum_table.h"

namespace zelmor {

// The direction a sortable column of a list applies.
enum class SortDirectionEnum { asc, desc };

struct SortDirectionRow {
    SortDirectionEnum value;
    std::string_view name;
    std::string_view image;  // the arrow a column's sort button shows
};

template <>
struct EnumTable<SortDirectionEnum> {
    using E = SortDirectionEnum;
    static constexpr std::array<SortDirectionRow, 2> rows{{
        {E::asc, "asc", "assets/icons/arrowUp_32.png"},
        {E::desc, "desc", "assets/icons/arrowDown_32.png"},
    }};
};
static_assert(enumRowsInDeclarationOrder<SortDirectionEnum>());

inline std::string_view sortDirectionImage(SortDirectionEnum direction) {
    return enumRow(direction).image;
}

inline constexpr SortDirectionEnum oppositeSortDirection(SortDirectionEnum direction) {
    return direction == SortDirectionEnum::asc ? SortDirectionEnum::desc : SortDirectionEnum::asc;
}

}  // namespace zelmor
