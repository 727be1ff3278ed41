/*
 * Filters, sorts and pages a list of tests held in memory. The given list stays in its original
 * order; a search or a reset builds a second list from it, and the page is a slice copied out of
 * that second list. Sorting reorders the second list in place, so a step that changes it or the
 * page number must end in _slicePage, or the page shown goes stale. Ticks are kept apart, by id,
 * so none of these steps touches them.
 */
#include "ui/devices/tests_panel_state.h"

#include <algorithm>
#include <cstddef>

#include "domain/enums/test_type_enum.h"

namespace zelmor {

namespace {

// Looked up by the column's enum value, so the rows must stay in the order of Column.
constexpr TestsPanelState::ColumnSorts kInitialColumnSorts{{
    {TestsPanelState::Column::name, "Name", SortDirectionEnum::asc},
    {TestsPanelState::Column::type, "Type", SortDirectionEnum::asc},
    {TestsPanelState::Column::dateTime, "DateTime", SortDirectionEnum::asc},
}};

// A test without a creation date sorts as the oldest.
bool createdBefore(const TestModel& a, const TestModel& b) {
    return a.createdAt < b.createdAt;
}

bool comesBefore(TestsPanelState::Column column, const TestModel& a, const TestModel& b) {
    switch (column) {
        case TestsPanelState::Column::name:
            return a.name < b.name;
        case TestsPanelState::Column::type:
            return TestsPanelState::kindName(a) < TestsPanelState::kindName(b);
        case TestsPanelState::Column::dateTime:
            return createdBefore(a, b);
    }
    return false;
}

// The kinds' names in lower case, made once: a search looks at every test's kind.
const QString& lowerKindName(TestTypeEnum type) {
    // Filled on the first call and indexed by the enum's value, so the values must run from 0 to
    // one less than the number of rows.
    static const auto names = [] {
        std::array<QString, EnumTable<TestTypeEnum>::rows.size()> lowered;
        for (const auto& row : EnumTable<TestTypeEnum>::rows) {
            lowered[static_cast<std::size_t>(row.value)] =
                QString::fromUtf8(row.display.data(), qsizetype(row.display.size())).toLower();
        }
        return lowered;
    }();
    return names[static_cast<std::size_t>(type)];
}

}  // namespace

TestsPanelState::TestsPanelState(TestList tests) : _tests(std::move(tests)) {
    _restoreInitialData();
}

std::string_view TestsPanelState::kindName(const TestModel& test) {
    return enumDisplay(test.type);
}

SortDirectionEnum TestsPanelState::direction(Column column) const {
    return _columnSorts[static_cast<std::size_t>(column)].direction;
}

void TestsPanelState::_restoreInitialData() {
    // DateTime also restarts at ascending although the list starts newest first, so its first
    // press puts the oldest on top.
    _columnSorts = kInitialColumnSorts;
    // Sorts a copy: search and selectedTests rely on _tests keeping the order it was given in.
    TestList newestFirst = _tests;
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const TestPtr& a, const TestPtr& b) { return createdBefore(*b, *a); });
    _listFromPageOne(std::move(newestFirst));
}

void TestsPanelState::_listFromPageOne(TestList tests) {
    _allVisibleTests = std::move(tests);
    _currentPage = 1;
    const auto count = static_cast<int>(_allVisibleTests.size());
    // Rounds up: 23 tests give (23 + 9) / 10 = 3 pages, and no tests give 0.
    _totalPages = (count + kPageSize - 1) / kPageSize;
    _slicePage();
}

void TestsPanelState::_slicePage() {
    // Page 3 of 23 tests takes indexes 20 up to, not including, 23; an empty list gives 0 to 0, an
    // empty page.
    const std::size_t first = static_cast<std::size_t>(_currentPage - 1) * kPageSize;
    const std::size_t end = std::min(first + kPageSize, _allVisibleTests.size());
    _visibleTests.assign(_allVisibleTests.begin() + static_cast<std::ptrdiff_t>(std::min(first, end)),
                         _allVisibleTests.begin() + static_cast<std::ptrdiff_t>(end));
}

void TestsPanelState::sort(Column column) {
    ColumnSort& stored = _columnSorts[static_cast<std::size_t>(column)];
    const bool ascending = stored.direction == SortDirectionEnum::asc;
    // Stable, so that equal names or kinds keep the order the user saw before the press.
    std::stable_sort(_allVisibleTests.begin(), _allVisibleTests.end(),
                     [column, ascending](const TestPtr& a, const TestPtr& b) {
                         // Descending swaps the arguments instead of negating the result, since a
                         // comparison that returns true for equal tests would break
                         // std::stable_sort.
                         return ascending ? comesBefore(column, *a, *b)
                                          : comesBefore(column, *b, *a);
                     });
    stored.direction = oppositeSortDirection(stored.direction);
    _slicePage();
}

void TestsPanelState::search(const QString& text) {
    _searchText = text;
    if (text.isEmpty()) {
        _restoreInitialData();
        return;
    }
    const QString needle = text.toLower();
    TestList found;
    // Ids already listed, so a test matching by both name and kind appears once. The views point
    // into the tests held by _tests, which stays unchanged here.
    std::unordered_set<std::string_view> taken;
    // Two passes put name matches ahead of matches by kind only, each group in the given order;
    // the stored sort directions are not applied.
    for (const TestPtr& test : _tests) {
        if (QString::fromStdString(test->name).toLower().contains(needle)) {
            found.push_back(test);
            taken.insert(test->id);
        }
    }
    for (const TestPtr& test : _tests) {
        if (!taken.contains(test->id) && lowerKindName(test->type).contains(needle)) {
            found.push_back(test);
            taken.insert(test->id);
        }
    }
    _listFromPageOne(std::move(found));
}

void TestsPanelState::choosePage(int page) {
    // With no tests listed _totalPages is 0, so even page 1 is refused.
    if (page < 1 || page > _totalPages) {
        return;
    }
    _currentPage = page;
    _slicePage();
}

QString TestsPanelState::counterText() const {
    if (_visibleTests.empty()) {
        return QStringLiteral("Exibindo 0 ensaios");
    }
    // On page 3 of 23 tests, first is 21 and last is 20 + 3 = 23.
    const int first = (_currentPage - 1) * kPageSize + 1;
    const int last = first - 1 + static_cast<int>(_visibleTests.size());
    return QStringLiteral("Exibindo %1-%2 de %3 ensaios")
        .arg(first)
        .arg(last)
        .arg(_allVisibleTests.size());
}

bool TestsPanelState::isSelected(const TestModel& test) const {
    return _selectedIds.contains(test.id);
}

void TestsPanelState::setSelected(const TestModel& test, bool selected) {
    if (selected) {
        _selectedIds.insert(test.id);
    } else {
        _selectedIds.erase(test.id);
    }
}

bool TestsPanelState::allListedSelected() const {
    // std::all_of is true for an empty range, hence the separate check.
    return !_allVisibleTests.empty() &&
           std::all_of(_allVisibleTests.begin(), _allVisibleTests.end(),
                       [this](const TestPtr& test) { return isSelected(*test); });
}

void TestsPanelState::setAllListedSelected(bool selected) {
    for (const TestPtr& test : _allVisibleTests)
        setSelected(*test, selected);
}

TestList TestsPanelState::selectedTests() const {
    TestList selected;
    for (const TestPtr& test : _tests) {
        if (isSelected(*test)) {
            selected.push_back(test);
        }
    }
    return selected;
}

}  // namespace zelmor
