/*
 * Shows one stored company as a clickable row and reports what the user does through three
 * callbacks, without changing the record or the stored list itself. The name is written into the
 * label once, at construction, so a renamed company needs a new card. A click only runs the select
 * callback; the frame turns red when the owner answers with setSelected(). Editing runs its
 * callback at once, while deleting first goes through a confirmation dialog.
 */
#include "ui/report/custom_company_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/kit/custom_hover_icon_button.h"
#include "ui/shell/custom_notification_dialog.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {
constexpr qreal kBorder = 2;
}  // namespace

CustomCompanyCard::CustomCompanyCard(const CompanyModel& company, bool selected, Actions actions,
                                     QWidget* parent)
    : QWidget(parent), _selected(selected), _actions(std::move(actions)) {
    setObjectName("customCompanyCard");
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(AppSpace::l + 4, 0, AppSpace::main, 0);
    row->setSpacing(AppSpace::n);
    _name = styledLabel(fromStd(company.name).toUpper(), AppTextStyles::normal(), this);
    _name->setObjectName("companyName");
    // A name holding markup such as "<B>X</B>" is shown as typed; by default a QLabel would detect
    // it and render it as rich text.
    _name->setTextFormat(Qt::PlainText);
    // An explicit minimum replaces the label's own, which is the full text width, so a long name
    // cannot force the row wider and push the icons out.
    _name->setMinimumWidth(40);
    row->addWidget(_name, 1);
    _delete = new CustomHoverIconButton(AppAssets::delete32, 24, this);
    _delete->setObjectName("companyDelete");
    _delete->setTooltipText(QStringLiteral("Excluir empresa"));
    _delete->setIconColor(QColor(AppColors::primaryRed));
    connect(_delete, &QAbstractButton::clicked, this, &CustomCompanyCard::_confirmDelete);
    row->addWidget(_delete);
    _edit = new CustomHoverIconButton(AppAssets::edit32, 24, this);
    _edit->setObjectName("companyEdit");
    _edit->setTooltipText(QStringLiteral("Editar empresa"));
    _edit->setIconColor(QColor(AppColors::text));
    connect(_edit, &QAbstractButton::clicked, this, [this] {
        if (_actions.onEdit)
            _actions.onEdit();
    });
    row->addWidget(_edit);
}

QString CustomCompanyCard::nameText() const {
    return _name->text();
}

void CustomCompanyCard::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed even when the cursor has left it, so
    // dragging off the card before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        _actions.onSelect)
        _actions.onSelect();
}

// Does not run onSelect, so the owner can call it from inside that callback without a loop.
void CustomCompanyCard::setSelected(bool selected) {
    if (selected == _selected)
        return;
    _selected = selected;
    update();
}

void CustomCompanyCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the frame moves in by half the pen width: a 300 by 64 card
    // gets a frame from (1, 1) to (299, 63), and the stroke is not cut at the edges.
    const QRectF frame =
        QRectF(rect()).adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2);
    painter.setPen(QPen(QColor(_selected ? AppColors::primaryRed : AppColors::lightGrey), kBorder));
    painter.setBrush(QColor(AppColors::white));
    painter.drawPath(AppBox::roundedPath(frame, AppBox::radiusMedium));
}

void CustomCompanyCard::_confirmDelete() {
    // The pointer clears itself once the dialog is deleted, so this blocks a second dialog only
    // while one exists.
    if (_confirmation)
        return;
    // The parent is the window, not the card: the card may be removed inside onConfirm, and must
    // not take down the dialog whose callback is still running.
    _confirmation = new CustomNotificationDialog(
        {
            .title = QStringLiteral("Excluir empresa?"),
            .message = QStringLiteral("Tem certeza que deseja excluir esta empresa?"),
            .iconPath = QString::fromLatin1(AppAssets::delete128),
            .cancelText = QStringLiteral("Cancelar"),
            .confirmText = QStringLiteral("Confirmar"),
            .onCancel = {},
            .onConfirm =
                [this](CustomNotificationDialog& confirmation) {
                    confirmation.accept();
                    // The list redraws on delete and this card goes with it: last thing done.
                    if (_actions.onDelete)
                        _actions.onDelete();
                },
        },
        window());
    _confirmation->setAttribute(Qt::WA_DeleteOnClose);
    _confirmation->open();
}

}  // namespace zelmor
