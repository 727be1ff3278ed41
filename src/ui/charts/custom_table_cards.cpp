#include "ui/charts/custom_table_cards.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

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
constexpr int kMinWidth = 430;
constexpr int kMaxWidth = 432;

QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(AppColors::lightGrey));
    line->setPalette(palette);
    return line;
}

// Weights for `columns` columns: the ones given, or equal shares when they do not fit.
std::vector<int> weightsFor(std::vector<int> weights, int columns) {
    const bool usable = int(weights.size()) == columns &&
                        std::all_of(weights.begin(), weights.end(), [](int w) { return w > 0; });
    return usable ? weights : std::vector<int>(std::size_t(columns), 1);
}

int columnsOf(const QStringList& header, const TableRows& rows,
              const std::vector<int>& weights) {
    if (!header.isEmpty()) {
        return int(header.size());
    }
    if (!weights.empty()) {
        return int(weights.size());
    }
    return rows.empty() ? 0 : int(rows[0].size());
}

}  // namespace

TableCardRows::TableCardRows(const std::vector<QStringList>& held) {
    std::vector<TableRows::Row> texts;
    texts.reserve(held.size());
    for (const QStringList& row : held) {
        TableRows::Row& line = texts.emplace_back();
        for (const QString& text : row) line.push_back(text.toStdString());
    }
    rows = TableRows(std::move(texts));
}

CustomTableCard::CustomTableCard(const QString& title, QStringList header,
                                 TableCardRows rows, std::vector<int> columnWeights,
                                 Qt::Alignment textAlignment, Qt::Alignment alignment,
                                 QWidget* parent)
    : QFrame(parent), _title(title) {
    const int columns = columnsOf(header, rows.rows, columnWeights);
    _weights = weightsFor(std::move(columnWeights), columns);

    _titleLabel = styledLabel(_title, AppTextStyles::normal().bold(), this);
    _titleLabel->setContentsMargins(AppSpace::l, AppSpace::l, AppSpace::l, AppSpace::main);

    _headerLine = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(_headerLine);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(divider(_headerLine));
    auto* titles = new QWidget(_headerLine);
    titles->setFixedHeight(kRowHeight);
    auto* titlesLayout = new QHBoxLayout(titles);
    titlesLayout->setContentsMargins(0, 0, 0, 0);
    titlesLayout->setSpacing(0);
    for (const QString& text : header) {
        QLabel* columnTitle = styledLabel(text, AppTextStyles::s().bold(), titles);
        columnTitle->setAlignment(alignment);
        titlesLayout->addWidget(columnTitle);
        _columnTitles.push_back(columnTitle);
    }
    titlesLayout->addStretch(1);
    headerLayout->addWidget(titles);
    _headerLine->setVisible(!header.isEmpty());

    _model = new StripedRowsModel(std::move(rows.rows), columns, textAlignment, this);
    _table = new QTableView(this);
    _table->setFont(AppTextStyles::s().font());
    _table->setFrameShape(QFrame::NoFrame);
    _table->setShowGrid(false);
    _table->setWordWrap(false);
    _table->setTextElideMode(Qt::ElideRight);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _table->horizontalHeader()->hide();
    _table->verticalHeader()->hide();
    // One fixed height for every row: the view then places 100,000 rows by arithmetic.
    _table->verticalHeader()->setMinimumSectionSize(kRowHeight);
    _table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The model comes after the row height: set afterwards, every one of 100,000 sections
    // would be resized one by one.
    _table->setModel(_model);
    _table->installEventFilter(this);
    _table->viewport()->installEventFilter(this);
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

bool CustomTableCard::eventFilter(QObject* watched, QEvent* event) {
    // The view settles its scroll bar after the resize that showed it; the fit waits for that.
    if ((watched == _table->viewport() || watched == _table) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        _fitColumns();
        QMetaObject::invokeMethod(this, &CustomTableCard::_fitColumns, Qt::QueuedConnection);
    }
    return QFrame::eventFilter(watched, event);
}

void CustomTableCard::_fitColumns() {
    const int total = std::accumulate(_weights.begin(), _weights.end(), 0);
    if (total <= 0) {
        return;
    }
    const int width = _table->viewport()->width();
    int used = 0;
    int weightSoFar = 0;
    for (std::size_t column = 0; column < _weights.size(); ++column) {
        // Running totals, so rounding never leaves a gap at the right edge.
        weightSoFar += _weights[column];
        const int right = width * weightSoFar / total;
        const int columnWidth = right - used;
        _table->setColumnWidth(int(column), columnWidth);
        if (column < _columnTitles.size()) {
            _columnTitles[column]->setFixedWidth(columnWidth);
        }
        used = right;
    }
}

void CustomTableCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    AppBox::paintCard(painter, rect());
}

CustomTableThreeValuesCard::CustomTableThreeValuesCard(QStringList header,
                                                       TableCardRows rows,
                                                       QWidget* parent)
    : CustomTableCard(kResultsTitle, std::move(header), std::move(rows), {1, 1, 1},
                      Qt::AlignCenter, Qt::AlignCenter, parent) {
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kMaxWidth);
}

CustomTableFourValuesCard::CustomTableFourValuesCard(QStringList header,
                                                     TableCardRows rows,
                                                     QWidget* parent)
    : CustomTableCard(kResultsTitle, std::move(header), std::move(rows), {1, 1, 1, 1},
                      Qt::AlignCenter, Qt::AlignCenter, parent) {
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kMaxWidth);
}

CustomTableDynamicValuesCard::CustomTableDynamicValuesCard(
    QStringList header, TableCardRows rows, std::vector<int> columnWeights,
    Qt::Alignment textAlignment, Qt::Alignment alignment, QWidget* parent)
    : CustomTableCard(kTestsTitle, std::move(header), std::move(rows), std::move(columnWeights),
                      textAlignment, alignment, parent) {}

}  // namespace zelmor
