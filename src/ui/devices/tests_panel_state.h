#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_set>

#include <QString>

#include "domain/enums/sort_direction_enum.h"
#include "domain/models/test_model.h"

namespace zelmor {

// What the test list panel shows, without the widgets: the tests that pass the search in the
// chosen order, the current page of ten, the counter text and the ticked tests. The panel
// redraws from it after every change; tests and benchmarks drive it directly.
class TestsPanelState {
public:
    static constexpr int kPageSize = 10;

    enum class Column { name, type, dateTime };

    // The direction a column applies on its next press.
    struct ColumnSort {
        Column column;
        std::string_view key;
        SortDirectionEnum direction;
    };
    using ColumnSorts = std::array<ColumnSort, 3>;

    explicit TestsPanelState(TestList tests);

    const TestList& tests() const { return _tests; }
    const TestList& allVisibleTests() const { return _allVisibleTests; }
    const TestList& visibleTests() const { return _visibleTests; }
    int currentPage() const { return _currentPage; }
    int totalPages() const { return _totalPages; }
    const QString& searchText() const { return _searchText; }
    const ColumnSorts& columnSorts() const { return _columnSorts; }
    SortDirectionEnum direction(Column column) const;

    // Sorts the listed tests by `column` in its stored direction, then stores the opposite
    // direction for it. The page number stays.
    void sort(Column column);
    // Lists the tests whose name, then those whose kind, contains `text` (case aside), on page
    // 1. An empty text starts over from the initial data.
    void search(const QString& text);
    // Pages outside 1..totalPages are ignored.
    void choosePage(int page);

    // "Exibindo 0 ensaios", or "Exibindo <first>-<last> de <total> ensaios".
    QString counterText() const;

    bool isSelected(const TestModel& test) const;
    void setSelected(const TestModel& test, bool selected);
    bool hasSelection() const { return !_selectedIds.empty(); }
    // Whether every test the search lists, on any page, is ticked; false when it lists none.
    bool allListedSelected() const;
    // Ticks or unticks every test the search lists, on every page; the ticks of tests it does
    // not list stay as they are.
    void setAllListedSelected(bool selected);
    // The ticked tests in the order they were given, whatever the search or sort shows.
    TestList selectedTests() const;

    // The kind's display name, which the list shows, sorts and searches by.
    static std::string_view kindName(const TestModel& test);

private:
    void _restoreInitialData();
    void _listFromPageOne(TestList tests);
    void _slicePage();

    TestList _tests;
    TestList _allVisibleTests;
    TestList _visibleTests;
    int _currentPage = 1;
    int _totalPages = 0;
    QString _searchText;
    ColumnSorts _columnSorts{};
    // Test ids: a selection outlives the record objects a redraw or a reload hands around.
    std::unordered_set<std::string> _selectedIds;
};

}  // namespace zelmor
