#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

#include "domain/models/test_model.h"
#include "ui/devices/custom_test_table_card.h"
#include "ui/devices/tests_panel_state.h"

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace zelmor {

class CustomButton;
class CustomCheckbox;
class CustomHoverIconButton;
class CustomPageIndicatorsButton;
class CustomTextFormField;

// The panel that lists an instrument's tests: search, sorting by name, kind or date, pages of
// ten, ticking tests, and per test download, view and delete. The owning screen makes a new
// panel whenever the number of its tests changes, so the panel's own state starts afresh.
//
// The owner's actions run from the event loop, after the click that asked for them has been
// handled: an owner may replace or destroy the panel inside any of them.
class CustomTestsView : public QWidget {
    Q_OBJECT

public:
    // An empty function means the owner does not offer that action.
    struct Actions {
        std::function<void(const TestPtr&)> onViewTest;
        std::function<void(const TestPtr&)> onDeleteTest;
        std::function<void(const TestPtr&)> onDownloadTest;
        std::function<void(const TestList&)> onOpenSelected;
        std::function<void(const TestList&)> onDownloadSelected;
        // How a row's delete confirmation reads (see CustomTestTableCard); none: the computer's
        // question.
        std::function<CustomTestTableCard::DeleteQuestion(const TestModel&)> deleteQuestion;
        std::function<void(const TestPtr&)> onDownloadAndDeleteTest;
    };

    CustomTestsView(const QString& title, TestList tests, Actions actions,
                    QWidget* parent = nullptr);

    const TestsPanelState& state() const { return _state; }

    // What the search field runs when the user stops typing.
    void search(const QString& text);
    // What the page indicator runs when the user chooses a page.
    void choosePage(int page);
    // What a column's sort button runs.
    void sort(TestsPanelState::Column column);
    // Brings the rows on screen up to their tests (a copy written or gone) and keeps the
    // search, page and ticks.
    void refreshRows();

    QLabel* titleLabel() const { return _title; }
    CustomTextFormField* searchField() const { return _searchField; }
    // The rows of the page on screen, top to bottom.
    const std::vector<CustomTestTableCard*>& rows() const { return _rows; }
    // "Nenhum teste encontrado", shown instead of rows on an empty page.
    QLabel* emptyLabel() const { return _emptyLabel; }
    QLabel* counterLabel() const { return _counter; }
    // Null while there are no pages.
    CustomPageIndicatorsButton* pageIndicator() const { return _pageIndicator; }
    CustomButton* openSelectedButton() const { return _openSelected; }
    CustomButton* downloadSelectedButton() const { return _downloadSelected; }
    CustomHoverIconButton* sortButton(TestsPanelState::Column column) const;
    // The header's box: ticks or unticks every test the search lists, on every page.
    CustomCheckbox* selectAllCheckbox() const { return _selectAll; }

private:
    QWidget* _buildHeader();
    void _redraw();
    void _redrawRows();
    void _syncPageIndicator();
    void _setSelected(const TestPtr& test, bool selected);
    void _selectAllListed(bool selected);
    void _syncSelectAll();
    void _runSelectedAction(const std::function<void(const TestList&)>& action,
                            const char* noticeWhenNoneSelected);
    // Runs `work` from the event loop unless the panel is gone by then.
    void _later(std::function<void()> work);

    TestsPanelState _state;
    Actions _actions;

    QLabel* _title = nullptr;
    CustomTextFormField* _searchField = nullptr;
    CustomButton* _openSelected = nullptr;
    CustomButton* _downloadSelected = nullptr;
    std::array<CustomHoverIconButton*, 3> _sortButtons{};
    CustomCheckbox* _selectAll = nullptr;
    QVBoxLayout* _rowsLayout = nullptr;
    std::vector<CustomTestTableCard*> _rows;
    QLabel* _emptyLabel = nullptr;
    QHBoxLayout* _footer = nullptr;
    CustomPageIndicatorsButton* _pageIndicator = nullptr;
    // The number of listed tests the indicator was made for.
    int _pageIndicatorTotal = -1;
    QLabel* _counter = nullptr;
};

}  // namespace zelmor
