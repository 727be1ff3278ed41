/*
 * Builds table cards: a title, a strip of column titles and a QTableView over a StripedRowsModel,
 * with titles and cells kept at the same column widths. The constructor settles the column count
 * and weights, creates the widgets and then measures how narrow each column may get. From then on,
 * resize and show events of the table lead to _fitColumns, which gives the viewport width, weights
 * and minimums to fitColumnWidths and applies the result to the table and the titles alike. The
 * derived cards only pass their own arguments and, for two of them, set width limits.
 */
#include "ui/charts/custom_table_cards.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

#include "ui/charts/striped_rows_model.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {

const QString kResultsTitle = QStringLiteral("Tabela de resultados");
const QString kTestsTitle = QStringLiteral("Tabela de ensaios");
// Limits for the cards with three and four values; the dynamic card sets none.
constexpr int kMinWidth = 430;
constexpr int kMaxWidth = 432;

QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain QWidget leaves its background unpainted; with auto fill on, it paints the palette's
    // Window colour, and that is the visible line.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(AppColors::lightGrey));
    line->setPalette(palette);
    return line;
}

}  // namespace

// Each pass pins at least one more column or ends the loop, so there are at most count + 1 passes.
// With width 300, weights {1, 1, 1} and minimums {150, 0, 0}, the first pass gives 100 to each and
// pins the first column; the second shares the remaining 150, and the result is {150, 75, 75}.
std::vector<int> fitColumnWidths(int width, const std::vector<int>& weights,
                                 const std::vector<int>& minWidths) {
    // Shares by weight; a column whose share is below its minimum takes its minimum and the
    // others share what is left, until every share is at least its minimum. When even the
    // minimums do not fit, the columns are their minimums and the table scrolls sideways.
    const std::size_t count = weights.size();
    std::vector<bool> pinned(count, false);
    std::vector<int> widths(count, 0);
    auto minimumOf = [&](std::size_t column) {
        // A list of minimums shorter than the weights is allowed: the columns past its end have no
        // minimum.
        return column < minWidths.size() ? minWidths[column] : 0;
    };
    for (bool changed = true; changed;) {
        changed = false;
        int room = width;
        int weight = 0;
        for (std::size_t column = 0; column < count; ++column) {
            if (pinned[column])
                room -= minimumOf(column);
            else
                weight += weights[column];
        }
        // Pinned minimums can add up to more than the width, and a negative room would give
        // negative shares. With no room left, an open column gets 0 and is pinned if its minimum
        // is larger.
        room = std::max(room, 0);
        // Running totals, so rounding never leaves a gap at the right edge.
        int used = 0;
        int weightSoFar = 0;
        for (std::size_t column = 0; column < count; ++column) {
            if (pinned[column]) {
                widths[column] = minimumOf(column);
                continue;
            }
            weightSoFar += weights[column];
            // The right edge is computed from the total so far and the width is the distance from
            // the previous edge: 100 shared by {1, 1, 1} has edges at 33, 66 and 100, so the
            // widths are 33, 33 and 34. The check avoids a division by zero when the open columns
            // have no weight.
            const int right = weight > 0 ? room * weightSoFar / weight : 0;
            widths[column] = right - used;
            used = right;
            // The other shares of this pass were made without knowing about this pin, so another
            // pass writes all the widths again.
            if (widths[column] < minimumOf(column)) {
                pinned[column] = true;
                changed = true;
            }
        }
    }
    return widths;
}

namespace {

// Weights for `columns` columns: the ones given, or equal shares when they do not fit.
std::vector<int> weightsFor(std::vector<int> weights, int columns) {
    // One bad weight discards the whole list: for three columns both {2, 1} and {2, 0, 1} become
    // {1, 1, 1}.
    const bool usable = int(weights.size()) == columns &&
                        std::all_of(weights.begin(), weights.end(), [](int w) { return w > 0; });
    return usable ? weights : std::vector<int>(std::size_t(columns), 1);
}

// The header decides the count, then the weights, then the first row, which is read only if there
// is one. With none of these the table has no columns.
int columnsOf(const QStringList& header, const TableRows& rows, const std::vector<int>& weights) {
    if (!header.isEmpty()) {
        return int(header.size());
    }
    if (!weights.empty()) {
        return int(weights.size());
    }
    return rows.empty() ? 0 : int(rows[0].size());
}

}  // namespace

// Texts are held as UTF-8 strings, which StripedRowsModel turns back into QString when a row is
// asked for.
TableCardRows::TableCardRows(const std::vector<QStringList>& held) {
    std::vector<TableRows::Row> texts;
    texts.reserve(held.size());
    for (const QStringList& row : held) {
        TableRows::Row& line = texts.emplace_back();
        for (const QString& text : row)
            line.push_back(text.toStdString());
    }
    rows = TableRows(std::move(texts));
}

CustomTableCard::CustomTableCard(const QString& title, QStringList header, TableCardRows rows,
                                 std::vector<int> columnWeights, Qt::Alignment textAlignment,
                                 Qt::Alignment alignment, QWidget* parent)
    : QFrame(parent), _title(title) {
    // Counted first, because the weights and the rows are moved away further down.
    const int columns = columnsOf(header, rows.rows, columnWeights);
    _weights = weightsFor(std::move(columnWeights), columns);

    _titleLabel = styledLabel(_title, AppTextStyles::normal().bold(), this);
    _titleLabel->setContentsMargins(AppSpace::l, AppSpace::l, AppSpace::l, AppSpace::main);

    _headerLine = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(_headerLine);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(divider(_headerLine));
    // The titles scroll sideways with the rows when the columns are wider than the card.
    _titlesScroll = new QScrollArea(_headerLine);
    _titlesScroll->setFrameShape(QFrame::NoFrame);
    _titlesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _titlesScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _titlesScroll->setFixedHeight(kRowHeight);
    _titlesScroll->setAutoFillBackground(false);
    _titlesScroll->viewport()->setAutoFillBackground(false);
    // Created without a parent: setWidget below hands it to the scroll area, which then owns it.
    _titles = new QWidget;
    _titles->setFixedHeight(kRowHeight);
    auto* titlesLayout = new QHBoxLayout(_titles);
    titlesLayout->setContentsMargins(0, 0, 0, 0);
    titlesLayout->setSpacing(0);
    for (const QString& text : header) {
        QLabel* columnTitle = styledLabel(text, AppTextStyles::s().bold(), _titles);
        columnTitle->setAlignment(alignment);
        titlesLayout->addWidget(columnTitle);
        // The position in this list is the column number, on which _measureColumns and _fitColumns
        // rely. Without a header the list stays empty and both skip the titles.
        _columnTitles.push_back(columnTitle);
    }
    // Takes the spare width when the strip is wider than the columns, so the titles stay at the
    // left above their cells.
    titlesLayout->addStretch(1);
    _titlesScroll->setWidget(_titles);
    headerLayout->addWidget(_titlesScroll);
    _headerLine->setVisible(!header.isEmpty());

    _model = new StripedRowsModel(std::move(rows.rows), columns, textAlignment, this);
    _table = new QTableView(this);
    _table->setFont(AppTextStyles::s().font());
    _table->setFrameShape(QFrame::NoFrame);
    _table->setShowGrid(false);
    _table->setWordWrap(false);
    // Only the first rows are measured, so a later text can be wider than its column. It is cut
    // with dots, and the model's tooltip still gives it whole.
    _table->setTextElideMode(Qt::ElideRight);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _table->horizontalHeader()->hide();
    _table->verticalHeader()->hide();
    // One fixed height for every row: the view then places 100,000 rows by arithmetic.
    _table->verticalHeader()->setMinimumSectionSize(kRowHeight);
    _table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The user cannot drag the columns; their widths come from _fitColumns, which sets the titles
    // at the same time.
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The model comes after the row height: set afterwards, every one of 100,000 sections
    // would be resized one by one.
    _table->setModel(_model);
    // The titles' own bar is hidden but still scrolls them, so the table's bar moves both.
    connect(_table->horizontalScrollBar(), &QScrollBar::valueChanged,
            _titlesScroll->horizontalScrollBar(), &QScrollBar::setValue);
    // Needs the table's font, the model and the column titles in place, and comes before the event
    // filters so that the first fit already has the minimums.
    _measureColumns();
    _table->installEventFilter(this);
    _table->viewport()->installEventFilter(this);
    // The rows bring their own stripe colour; Base shows where the view has no row, such as below
    // the last one.
    QPalette tablePalette = _table->palette();
    tablePalette.setColor(QPalette::Base, QColor(AppColors::white));
    _table->setPalette(tablePalette);

    auto* layout = new QVBoxLayout(this);
    // The rounded frame stays clear of the rows.
    layout->setContentsMargins(1, 1, 1, int(AppBox::radiusMedium));
    layout->setSpacing(0);
    layout->addWidget(_titleLabel);
    layout->addWidget(_headerLine);
    layout->addWidget(_table, 1);
}

// Fits at once and again from the event loop. The event is only observed: the base class's answer
// is returned, so the table still handles it. A queued fit is dropped if the card is destroyed
// first.
bool CustomTableCard::eventFilter(QObject* watched, QEvent* event) {
    // The view settles its scroll bar after the resize that showed it; the fit waits for that.
    if ((watched == _table->viewport() || watched == _table) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        _fitColumns();
        QMetaObject::invokeMethod(this, &CustomTableCard::_fitColumns, Qt::QueuedConnection);
    }
    return QFrame::eventFilter(watched, event);
}

// Takes the wider of the title, in its bold font, and the sampled cells, in the table's font, then
// adds the padding: a title of 80 pixels over cells of up to 95 gives 95 + kCellPadding.
void CustomTableCard::_measureColumns() {
    // A sample of the rows is enough: a column's texts share one format, and a long sample table
    // must not be formatted whole to size its columns.
    constexpr int kMeasuredRows = 200;
    // The room a cell leaves around its text.
    constexpr int kCellPadding = 2 * AppSpace::main;
    const QFontMetrics cells(_table->font());
    _minWidths.assign(_weights.size(), 0);
    const int rows = std::min(_model->rowCount(), kMeasuredRows);
    for (std::size_t column = 0; column < _weights.size(); ++column) {
        int widest = 0;
        if (column < _columnTitles.size()) {
            const QLabel* title = _columnTitles[column];
            widest = title->fontMetrics().horizontalAdvance(title->text());
        }
        for (int row = 0; row < rows; ++row) {
            // A row with fewer texts than columns gives an empty text here, which adds no width.
            const QString text = _model->index(row, int(column)).data().toString();
            widest = std::max(widest, cells.horizontalAdvance(text));
        }
        _minWidths[column] = widest + kCellPadding;
    }
}

void CustomTableCard::_fitColumns() {
    const std::vector<int> widths =
        fitColumnWidths(_table->viewport()->width(), _weights, _minWidths);
    int total = 0;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        _table->setColumnWidth(int(column), widths[column]);
        if (column < _columnTitles.size()) {
            // The titles' layout has no margins or spacing, so equal widths are enough to line
            // each title up with its column.
            _columnTitles[column]->setFixedWidth(widths[column]);
        }
        total += widths[column];
    }
    // The strip is at least as wide as its viewport. If the columns fill 415 and the viewport is
    // 430, the strip is 430 and the stretch takes the other 15.
    _titles->setFixedWidth(std::max(total, _titlesScroll->viewport()->width()));
    // A new strip width changes how far the titles can scroll, so their position is taken from the
    // table again, even when the table's bar has not moved.
    _titlesScroll->horizontalScrollBar()->setValue(_table->horizontalScrollBar()->value());
}

void CustomTableCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    AppBox::paintCard(painter, rect());
}

// Without a header the weights make three columns. A header of another length wins, and weightsFor
// then falls back to equal shares, so the columns stay equal either way.
CustomTableThreeValuesCard::CustomTableThreeValuesCard(QStringList header, TableCardRows rows,
                                                       QWidget* parent)
    : CustomTableCard(kResultsTitle, std::move(header), std::move(rows), {1, 1, 1}, Qt::AlignCenter,
                      Qt::AlignCenter, parent) {
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kMaxWidth);
}

// Works as the card with three values does, with four columns when there is no header.
CustomTableFourValuesCard::CustomTableFourValuesCard(QStringList header, TableCardRows rows,
                                                     QWidget* parent)
    : CustomTableCard(kResultsTitle, std::move(header), std::move(rows), {1, 1, 1, 1},
                      Qt::AlignCenter, Qt::AlignCenter, parent) {
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kMaxWidth);
}

// Weights that are not positive or do not match the header's length give equal columns; without a
// header their number sets the column count.
CustomTableDynamicValuesCard::CustomTableDynamicValuesCard(QStringList header, TableCardRows rows,
                                                           std::vector<int> columnWeights,
                                                           Qt::Alignment textAlignment,
                                                           Qt::Alignment alignment, QWidget* parent)
    : CustomTableCard(kTestsTitle, std::move(header), std::move(rows), std::move(columnWeights),
                      textAlignment, alignment, parent) {}

}  // namespace zelmor
