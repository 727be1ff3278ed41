/*
 * Builds one row of the test table and holds the column widths that the header shares with it. A
 * row takes its texts from the test once, when it is made; later, refresh() brings the download
 * button into line with the test's paths. Ticking the box repaints the row and tells the owner,
 * while the buttons pass the test to the owner's functions. Deleting goes through a confirmation
 * dialog whose answers run the matching function. The row itself stores, copies and removes
 * nothing: it reports what the user asked for.
 */
#include "ui/devices/custom_test_table_card.h"

#include <array>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/judgement/calibration_validity.h"
#include "domain/format/date_time_extension.h"
#include "ui/devices/tests_panel_state.h"
#include "ui/kit/custom_checkbox.h"
#include "ui/kit/custom_hover_icon_button.h"
#include "ui/shell/custom_notification_dialog.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {

// The stretch shares divide what is left after fixed columns, margins and gaps. With 1000 pixels
// left, shares of 4, 3 and 3 give the name 400 and the kind and the date 300 each.
struct ColumnGeometry {
    int fixedWidth;  // 0: the column takes its stretch share of what is left
    int stretch;
};

constexpr int kIconSize = 24;
// Also decides the width of the actions column: three boxes make 120 pixels, plus the two gaps
// between them, so a row with all three buttons fits. A fourth button would need a wider column.
constexpr int kIconBox = 40;

// Indexed by TestTableColumn. Names get the largest share: technicians name tests after the
// equipment, which runs long.
constexpr std::array<ColumnGeometry, 5> kColumns{{
    {CustomCheckbox::kBoxSize + AppSpace::n, 0},
    {0, 4},
    {0, 3},
    {0, 3},
    {3 * kIconBox + 2 * AppSpace::s, 0},
}};

// A one-line text cut with "…" to its column, the whole text in the tooltip when cut.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, const TextStyle& style, QWidget* parent) : QLabel(text, parent) {
        applyTextStyle(*this, style);
        // The text's length must not widen the column. addTestTableCell sets the same policy on
        // the cells it places, but the date and the expiry notice stacked in one cell do not pass
        // through it themselves.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        // Cut anew at each paint from the full text, so text() keeps returning the whole name and
        // a wider column shows more of it.
        const QString shown =
            fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
        painter.drawText(contentsRect(), int(alignment()), shown);
    }
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Measures against the same width paintEvent cuts to, so the tooltip appears just when the
        // text is cut. It is worked out on resize, not when the text changes, which suits labels
        // whose text is set once.
        const bool cut = fontMetrics().horizontalAdvance(text()) > contentsRect().width();
        setToolTip(cut ? text() : QString());
    }
};

CustomHoverIconButton* makeActionButton(const char* iconKey, const char* tooltip,
                                        QWidget* parent) {
    auto* button = new CustomHoverIconButton(QString::fromLatin1(iconKey), kIconSize, parent);
    button->setTooltipText(QString::fromUtf8(tooltip));
    button->setBoxSize(QSize(kIconBox, kIconBox));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

QHBoxLayout* makeTestTableRowLayout(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(AppSpace::l, 0, AppSpace::l, 0);
    layout->setSpacing(AppSpace::l);
    return layout;
}

// The column picks only the width; the cell itself is appended to the row. Callers must therefore
// add cells in the order of TestTableColumn, or the header and the rows no longer line up.
void addTestTableCell(QHBoxLayout* row, TestTableColumn column, QWidget* cell) {
    const ColumnGeometry& geometry = kColumns[static_cast<std::size_t>(column)];
    if (geometry.fixedWidth > 0) {
        cell->setFixedWidth(geometry.fixedWidth);
    } else {
        // The stretch alone sizes the cell, never the length of its text.
        cell->setSizePolicy(QSizePolicy::Ignored, cell->sizePolicy().verticalPolicy());
    }
    row->addWidget(cell, geometry.stretch);
}

// An empty path counts as no copy in that place. A test with both paths set is already on the
// computer, and one with only a local path has nothing left to fetch, so both give false.
bool CustomTestTableCard::canDownload(const TestModel& test) {
    return !test.pathDevice.empty() && test.pathLocal.empty();
}

CustomTestTableCard::CustomTestTableCard(TestPtr test, bool selected, Actions actions,
                                         QWidget* parent)
    : QWidget(parent), _test(std::move(test)), _selected(selected), _actions(std::move(actions)) {
    setObjectName("customTestTableCard");
    setFixedHeight(kHeight);
    QHBoxLayout* row = makeTestTableRowLayout(this);

    _checkbox = new CustomCheckbox(_selected, {}, this);
    addTestTableCell(row, TestTableColumn::selection, _checkbox);
    connect(_checkbox, &CustomCheckbox::changed, this, &CustomTestTableCard::_setSelected);

    const TextStyle text = AppTextStyles::s();
    const std::string_view kind = TestsPanelState::kindName(*_test);
    _name = new ElidedLabel(QString::fromStdString(_test->name), text.bold(), this);
    // A string_view need not end in a null character, so its length is passed along.
    _type = new ElidedLabel(QString::fromUtf8(kind.data(), qsizetype(kind.size())), text, this);
    _date = new ElidedLabel(QString::fromStdString(DateTimeExtension::getDateTime(_test->createdAt)),
                            text.withColor(QColor(AppColors::secondaryText)), this);
    addTestTableCell(row, TestTableColumn::name, _name);
    addTestTableCell(row, TestTableColumn::type, _type);
    if (CalibrationValidity::validOnTestDay(*_test) == false) {
        // Worthless to an auditor: said under the date, where the day it was recorded is read.
        auto* when = new QWidget(this);
        auto* lines = new QVBoxLayout(when);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(0);
        // With its twin below the notice, this stretch centres the two lines in the row's height.
        lines->addStretch(1);
        lines->addWidget(_date);
        _calibration =
            new ElidedLabel(QStringLiteral("Calibração vencida"),
                            AppTextStyles::xs(QColor(AppColors::fieldError)).bold(), when);
        _calibration->setObjectName("testCalibrationExpired");
        lines->addWidget(_calibration);
        lines->addStretch(1);
        addTestTableCell(row, TestTableColumn::dateTime, when);
    } else {
        addTestTableCell(row, TestTableColumn::dateTime, _date);
    }

    auto* buttons = new QWidget(this);
    auto* buttonRow = new QHBoxLayout(buttons);
    // _syncDownloadButton finds both the layout and, through it, the parent for a new button here,
    // so this must be set before the first sync.
    _buttonRow = buttonRow;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(AppSpace::s);
    // Right-aligned, so that delete sits at the same place on every row whichever buttons the
    // row has.
    buttonRow->addStretch(1);
    // Has to come after the stretch is added, because the button goes in at index 1. View and
    // delete are appended later and so end up to its right.
    _syncDownloadButton();
    // Decided once, when the row is made; unlike the download button, this one is not looked at
    // again by refresh().
    if (_actions.onViewTest) {
        _view = makeActionButton("assets/icons/goto_32.png", "Visualizar ensaio", buttons);
        connect(_view, &QAbstractButton::clicked, this, [this] { _actions.onViewTest(_test); });
        buttonRow->addWidget(_view);
    }
    _delete = makeActionButton("assets/icons/delete_32.png", "Excluir ensaio", buttons);
    connect(_delete, &QAbstractButton::clicked, this, &CustomTestTableCard::_confirmDelete);
    buttonRow->addWidget(_delete);
    addTestTableCell(row, TestTableColumn::actions, buttons);
}

void CustomTestTableCard::refresh() {
    _syncDownloadButton();
}

void CustomTestTableCard::_syncDownloadButton() {
    const bool wanted = _actions.onDownloadTest && canDownload(*_test);
    // Nothing to do when the button is wanted and there, or neither. This makes repeated calls
    // harmless: no second button, and no flicker on rows that have not changed.
    if (wanted == (_download != nullptr))
        return;
    if (!wanted) {
        // Hidden at once so that it gives up its place in the layout, but deleted later, since the
        // refresh may come from this button's own click. Clearing the pointer lets a later sync
        // make a new one.
        _download->hide();
        _download->deleteLater();
        _download = nullptr;
        return;
    }
    QWidget* buttons = _buttonRow->parentWidget();
    _download = makeActionButton("assets/icons/download_32.png", "Baixar ensaio", buttons);
    connect(_download, &QAbstractButton::clicked, this, [this] { _actions.onDownloadTest(_test); });
    // First after the stretch, left of view and delete.
    _buttonRow->insertWidget(1, _download);
}

void CustomTestTableCard::_setSelected(bool selected) {
    _selected = selected;
    // paintEvent picks the background from _selected, and the check box repaints only itself.
    update();
    if (_actions.onSelectedChanged) {
        _actions.onSelectedChanged(_test, selected);
    }
}

CustomNotificationDialog* CustomTestTableCard::deleteConfirmation() const {
    // A confirmation that has been answered lingers until the event loop deletes it.
    for (auto* dialog : findChildren<CustomNotificationDialog*>(Qt::FindDirectChildrenOnly)) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

void CustomTestTableCard::_confirmDelete() {
    DeleteQuestion question{
        .title = QStringLiteral("Excluir ensaio?"),
        .message = QStringLiteral("Tem certeza que deseja excluir este ensaio do seu computador?"),
    };
    // The owner's wording replaces the whole question, including whether a download is offered
    // first; without it the default stays at a plain delete.
    if (_actions.deleteQuestion)
        question = _actions.deleteQuestion(*_test);
    // Both are needed: an offer without a function to carry it out falls back to the plain
    // question, where confirming deletes.
    const bool downloadFirst = question.offerDownloadFirst && _actions.onDownloadAndDeleteTest;
    // Runs one of the owner's actions once the dialog has closed.
    const auto answer =
        [this](std::function<void(const TestPtr&)> CustomTestTableCard::Actions::*action) {
            return [this, action](CustomNotificationDialog& confirmation) {
                confirmation.accept();
                if (_actions.*action)
                    (_actions.*action)(_test);
            };
        };
    CustomNotificationDialog::Content content{
        .title = question.title,
        .message = question.message,
        .iconPath = QStringLiteral("assets/icons/delete_128.png"),
        .cancelText = QStringLiteral("Cancelar"),
        .confirmText = QStringLiteral("Confirmar"),
        .onCancel = {},
        .onConfirm = answer(&Actions::onDeleteTest),
    };
    if (downloadFirst) {
        // The safe choice is the one Enter takes.
        content.confirmText = QStringLiteral("Baixar e excluir");
        content.onConfirm = answer(&Actions::onDownloadAndDeleteTest);
        content.alternativeText = QStringLiteral("Excluir mesmo assim");
        content.onAlternative = answer(&Actions::onDeleteTest);
    }
    // The dialog belongs to the row: should the owner replace the panel while it is open, the
    // question goes with the row it was about.
    auto* dialog = new CustomNotificationDialog(std::move(content), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, without waiting for the answer, which arrives later through the handlers in
    // content.
    dialog->open();
}

void CustomTestTableCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), _selected ? QColor(AppColors::lightGrey) : QColor(AppColors::white));
    // A line one pixel high along the bottom edge, at y 55 in a row of 56, drawn after the
    // background so that the fill does not cover it.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(AppColors::lightGrey));
}

}  // namespace zelmor
