/*
 * Shows a list of tests as a table that can be searched, sorted, paged and selected from. The
 * listing, sorting, page and selection live in _state; input changes that first, and _redraw then
 * rebuilds the rows and updates the page indicator, counter and header from it. Ticking a single
 * row skips the rebuild, because the row is still running its handler. The owner's view, open,
 * download and delete functions are queued through _later, so they run after the click that caused
 * them has returned. By then rows, or the whole panel, can be deleted without pulling a widget
 * from under its own signal.
 */
#include "ui/devices/custom_tests_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "core/helpers/app_helper.h"
#include "ui/devices/custom_test_table_card.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_checkbox.h"
#include "ui/kit/custom_hover_icon_button.h"
#include "ui/kit/custom_page_indicators_button.h"
#include "ui/kit/custom_text_form_field.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {

using Column = TestsPanelState::Column;

// sortColumn is read only where sortable is true; the actions entry names a column just to fill
// the field.
struct HeaderCell {
    TestTableColumn cell;
    const char* title;
    bool sortable;
    Column sortColumn;  // when sortable
};

// Must stay in the order of TestTableColumn, as cells are appended one after another. The
// selection column is left out because _buildHeader places its check box before going through this
// list.
constexpr HeaderCell kHeaderCells[] = {
    {TestTableColumn::name, "Nome do ensaio", true, Column::name},
    {TestTableColumn::type, "Tipo de medição", true, Column::type},
    {TestTableColumn::dateTime, "Hora e data", true, Column::dateTime},
    {TestTableColumn::actions, "Ações", false, Column::name},
};

constexpr int kHeaderHeight = 48;
constexpr int kSortIconSize = 16;
constexpr int kSearchWidth = 380;
constexpr int kBulkButtonWidth = 210;
// Three rows of 56 make 168 pixels, so a search without results does not shrink the table to its
// header.
constexpr int kEmptyHeight = 3 * CustomTestTableCard::kHeight;

}  // namespace

CustomTestsView::CustomTestsView(const QString& title, TestList tests, Actions actions,
                                 QWidget* parent)
    : QWidget(parent), _state(std::move(tests)), _actions(std::move(actions)) {
    setObjectName("customTestsView");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppSpace::l);

    _title = styledLabel(title, AppTextStyles::subTitle(), this);
    _title->setWordWrap(true);
    column->addWidget(_title);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(AppSpace::main);
    _searchField = new CustomTextFormField(this);
    _searchField->setHint(QStringLiteral("Pesquisar nomes..."));
    _searchField->setPrefixIcon(QStringLiteral("assets/icons/searchRed_32.png"));
    _searchField->setFixedWidth(kSearchWidth);
    connect(_searchField, &CustomTextFormField::typed, this, &CustomTestsView::search);
    tools->addWidget(_searchField);
    tools->addStretch(1);
    _openSelected = new CustomButton(QStringLiteral("Abrir ensaios"),
                                     QStringLiteral("assets/icons/goto_32.png"), this);
    _downloadSelected = new CustomButton(QStringLiteral("Baixar todos"),
                                         QStringLiteral("assets/icons/download_32.png"), this);
    for (CustomButton* button : {_openSelected, _downloadSelected}) {
        button->setIconColor(QColor(AppColors::offWhite));
        button->setMinimumWidth(kBulkButtonWidth);
        tools->addWidget(button);
    }
    // Settled once from the functions given at construction: a button without a function stays
    // disabled.
    _openSelected->setEnabled(bool(_actions.onOpenSelected));
    _downloadSelected->setEnabled(bool(_actions.onDownloadSelected));
    connect(_openSelected, &QAbstractButton::clicked, this, [this] {
        _runSelectedAction(_actions.onOpenSelected, "Selecione ensaios para visualizar");
    });
    connect(_downloadSelected, &QAbstractButton::clicked, this, [this] {
        _runSelectedAction(_actions.onDownloadSelected, "Selecione ensaios para baixar");
    });
    column->addLayout(tools);

    auto* table = new QWidget(this);
    table->setObjectName("testTable");
    table->setAttribute(Qt::WA_StyledBackground);
    table->setStyleSheet(QStringLiteral("#testTable { background: white; border: 1px solid %1; }")
                             .arg(QColor(AppColors::lightGrey).name()));
    auto* tableColumn = new QVBoxLayout(table);
    tableColumn->setContentsMargins(1, 1, 1, 1);
    tableColumn->setSpacing(0);
    tableColumn->addWidget(_buildHeader());
    // Rows get a layout of their own between the header and the empty text, so _redrawRows can
    // append to it without working out positions.
    _rowsLayout = new QVBoxLayout;
    _rowsLayout->setSpacing(0);
    tableColumn->addLayout(_rowsLayout);
    _emptyLabel = styledLabel(QStringLiteral("Nenhum teste encontrado"),
                            AppTextStyles::normal(QColor(AppColors::secondaryText)), table);
    _emptyLabel->setAlignment(Qt::AlignCenter);
    _emptyLabel->setFixedHeight(kEmptyHeight);
    tableColumn->addWidget(_emptyLabel);
    column->addWidget(table);

    _footer = new QHBoxLayout;
    _footer->setSpacing(AppSpace::l);
    _footer->addStretch(1);
    _counter = styledLabel({}, AppTextStyles::s(QColor(AppColors::secondaryText)), this);
    _counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _footer->addWidget(_counter);
    column->addLayout(_footer);
    column->addStretch(1);

    // Comes last because it touches the rows' layout, the empty text, the footer, the counter, the
    // header's box and the sort buttons, which must all exist by now.
    _redraw();
}

// Reads the first sort icons from _state, which the constructor's initialiser list has already
// filled; _redraw keeps them up to date afterwards.
QWidget* CustomTestsView::_buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName("testTableHeader");
    header->setFixedHeight(kHeaderHeight);
    header->setAutoFillBackground(true);
    QPalette colours = header->palette();
    colours.setColor(QPalette::Window, QColor(AppColors::sidebarGrey));
    header->setPalette(colours);

    QHBoxLayout* row = makeTestTableRowLayout(header);
    _selectAll = new CustomCheckbox(false, {}, header);
    _selectAll->setObjectName("selectAllTests");
    _selectAll->setToolTip(QStringLiteral("Selecionar todos os ensaios listados"));
    connect(_selectAll, &CustomCheckbox::changed, this, &CustomTestsView::_selectAllListed);
    addTestTableCell(row, TestTableColumn::selection, _selectAll);
    const TextStyle titleStyle = AppTextStyles::s().bold();
    for (const HeaderCell& spec : kHeaderCells) {
        auto* cell = new QWidget(header);
        auto* cellRow = new QHBoxLayout(cell);
        cellRow->setContentsMargins(0, 0, 0, 0);
        cellRow->setSpacing(AppSpace::s);
        if (!spec.sortable) {
            cellRow->addStretch(1);  // over the row's right-aligned buttons
        }
        cellRow->addWidget(styledLabel(QString::fromUtf8(spec.title), titleStyle, cell));
        if (spec.sortable) {
            auto* button = new CustomHoverIconButton(
                fromStd(sortDirectionImage(_state.direction(spec.sortColumn))), kSortIconSize,
                cell);
            button->setBoxSize(QSize(28, 28));
            button->setCursor(Qt::PointingHandCursor);
            const Column sortColumn = spec.sortColumn;
            connect(button, &QAbstractButton::clicked, this, [this, sortColumn] { sort(sortColumn); });
            // _redraw looks up a button for each column in columnSorts() and uses it directly. A
            // column added to the state's sorting therefore needs a sortable entry in kHeaderCells
            // as well.
            _sortButtons[static_cast<std::size_t>(sortColumn)] = button;
            cellRow->addWidget(button);
            cellRow->addStretch(1);
        }
        addTestTableCell(row, spec.cell, cell);
    }
    return header;
}

CustomHoverIconButton* CustomTestsView::sortButton(Column column) const {
    return _sortButtons[static_cast<std::size_t>(column)];
}

// As in choosePage and sort, the state changes before the redraw, which reads what it shows from
// there.
void CustomTestsView::search(const QString& text) {
    _state.search(text);
    _redraw();
}

// Runs inside the indicator's own pageChosen signal. _syncPageIndicator deletes the indicator when
// the number of listed tests changes, so choosing a page must leave that number alone.
void CustomTestsView::choosePage(int page) {
    _state.choosePage(page);
    _redraw();
}

void CustomTestsView::sort(Column column) {
    _state.sort(column);
    _redraw();
}

// Keeps the row widgets and their order and has each one check its download button again. Tests on
// other pages need nothing: their rows are built from the test as it is when their page is shown.
void CustomTestsView::refreshRows() {
    for (CustomTestTableCard* row : _rows)
        row->refresh();
}

void CustomTestsView::_redraw() {
    _redrawRows();
    _syncPageIndicator();
    _counter->setText(_state.counterText());
    _syncSelectAll();
    for (const auto& stored : _state.columnSorts()) {
        sortButton(stored.column)->setIconName(fromStd(sortDirectionImage(stored.direction)));
    }
}

void CustomTestsView::_redrawRows() {
    // Rows never redraw the panel from their own handlers (their actions come back through
    // the event loop), so none of them is running here.
    for (CustomTestTableCard* row : _rows) {
        // Deleting the widget also takes it out of _rowsLayout, and with it goes a delete
        // confirmation still open on that row, which is its child.
        delete row;
    }
    _rows.clear();

    CustomTestTableCard::Actions rowActions{
        .onViewTest = {},
        .onDeleteTest = [this](const TestPtr& test) {
            _later([this, test] {
                const auto action = _actions.onDeleteTest;  // the owner may drop the panel in it
                // Turns null if the panel is destroyed while the action runs; this is then the
                // sign not to touch any member, _redraw included.
                QPointer<CustomTestsView> alive(this);
                if (action) {
                    action(test);
                }
                if (alive) {
                    _redraw();
                }
            });
        },
        .onDownloadTest = {},
        .onSelectedChanged = [this](const TestPtr& test, bool selected) {
            _setSelected(test, selected);
        },
    };
    // A row decides by an empty function whether to show a button. Wrapping without this check
    // would hand it a function that is never empty, and the button would appear with nothing
    // behind it.
    if (_actions.onViewTest) {
        rowActions.onViewTest = [this](const TestPtr& test) {
            // The queued work carries its own copy of the function and the test, so the call does
            // not depend on _actions if the owner drops the panel during it.
            _later([action = _actions.onViewTest, test] { action(test); });
        };
    }
    if (_actions.onDownloadTest) {
        rowActions.onDownloadTest = [this](const TestPtr& test) {
            _later([action = _actions.onDownloadTest, test] { action(test); });
        };
    }
    rowActions.deleteQuestion = _actions.deleteQuestion;
    if (_actions.onDownloadAndDeleteTest) {
        rowActions.onDownloadAndDeleteTest = [this](const TestPtr& test) {
            _later([action = _actions.onDownloadAndDeleteTest, test] { action(test); });
        };
    }

    for (const TestPtr& test : _state.visibleTests()) {
        // Each row receives its own copy of rowActions, and its tick comes from the state, which
        // is how a selection survives rows being deleted and rebuilt.
        auto* row = new CustomTestTableCard(test, _state.isSelected(*test), rowActions, this);
        _rowsLayout->addWidget(row);
        _rows.push_back(row);
    }
    _emptyLabel->setVisible(_rows.empty());
}

void CustomTestsView::_syncPageIndicator() {
    const auto total = static_cast<int>(_state.allVisibleTests().size());
    // The indicator gets its total when it is made, so a new total means a new indicator. With the
    // total unchanged it is kept, which matters when the redraw was started by its own signal.
    if (total != _pageIndicatorTotal) {
        delete _pageIndicator;
        _pageIndicator = nullptr;
        _pageIndicatorTotal = total;
        if (_state.totalPages() > 0) {
            _pageIndicator =
                new CustomPageIndicatorsButton(total, TestsPanelState::kPageSize, this);
            connect(_pageIndicator, &CustomPageIndicatorsButton::pageChosen, this,
                    &CustomTestsView::choosePage);
            // Index 0 is left of the stretch, which keeps the counter at the right end whether or
            // not there is an indicator.
            _footer->insertWidget(0, _pageIndicator);
        }
    }
    // A new search starts on page 1 even when it lists as many tests as before.
    if (_pageIndicator != nullptr && _pageIndicator->currentPage() != _state.currentPage()) {
        // A pageChosen emitted by choose would call choosePage and so start a second _redraw
        // inside this one.
        const QSignalBlocker quiet(_pageIndicator);
        _pageIndicator->choose(_state.currentPage());
    }
}

// Reached from a row's own check box handler, so it must not rebuild the rows: that would delete
// the row still running. The row has already updated its own colour.
void CustomTestsView::_setSelected(const TestPtr& test, bool selected) {
    _state.setSelected(*test, selected);
    _syncSelectAll();
}

void CustomTestsView::_selectAllListed(bool selected) {
    _state.setAllListedSelected(selected);
    // Called from the header's box, never from a row: the rows may go.
    _redrawRows();
    _syncSelectAll();
}

// The header's box follows the state and not the last click on it: ticking rows one by one can
// tick it, and it is disabled while nothing is listed.
void CustomTestsView::_syncSelectAll() {
    _selectAll->setEnabled(!_state.allVisibleTests().empty());
    _selectAll->setChecked(_state.allListedSelected());
}

void CustomTestsView::_runSelectedAction(const std::function<void(const TestList&)>& action,
                                         const char* noticeWhenNoneSelected) {
    if (!action) {
        return;
    }
    // Taken at the moment of the click, before the work is queued, so the action gets the tests
    // that were selected then even if the selection changes in between.
    TestList selected = _state.selectedTests();
    if (selected.empty()) {
        AppHelper::displayAlertInfo(noticeWhenNoneSelected);
        return;
    }
    // Captures a copy of the function, because the parameter refers to a member of the panel that
    // may be gone once the action is under way.
    _later([action, selected = std::move(selected)] { action(selected); });
}

void CustomTestsView::_later(std::function<void()> work) {
    // A zero delay runs the work once control is back in the event loop. With the panel as context
    // object, work still waiting is dropped when the panel is destroyed, so the lambdas may use
    // this when they start.
    QTimer::singleShot(0, this, std::move(work));
}

}  // namespace zelmor
