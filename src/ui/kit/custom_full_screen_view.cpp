/*
 * Covers a window with a page of content and a close button. The button and Esc both call close(),
 * and closeEvent() then emits closed(). An event filter on the parent window keeps the view as
 * large as that window, and the application's focusChanged signal lets the view fetch back focus
 * that has left it while it is visible.
 */
#include "ui/kit/custom_full_screen_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/custom_hover_icon_button.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"

namespace zelmor {

namespace {
constexpr int kCloseIconSize = 24;
constexpr int kCloseBoxSize = 40;
}  // namespace

// The view becomes a child of the parent's top-level window, not of the parent itself, so that it
// can cover the whole window. With a null parent it is a window of its own and installs no filter.
CustomFullScreenView::CustomFullScreenView(QWidget* content, QWidget* parent)
    : QWidget(parent != nullptr ? parent->window() : nullptr), _content(content) {
    setObjectName("customFullScreenView");
    setFocusPolicy(Qt::StrongFocus);
    // Mouse events that the view leaves unhandled stop here instead of passing on to the window
    // beneath.
    setAttribute(Qt::WA_NoMousePropagation);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(AppSpace::xl, AppSpace::xl, AppSpace::xl, AppSpace::xl);
    column->setSpacing(AppSpace::l);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    _closeButton = new CustomHoverIconButton(AppAssets::close, kCloseIconSize, this);
    _closeButton->setObjectName("fullScreenClose");
    _closeButton->setBoxSize(QSize(kCloseBoxSize, kCloseBoxSize));
    _closeButton->setIconColor(QColor(AppColors::offWhite));
    _closeButton->setTooltipText(QStringLiteral("Fechar"));
    top->addWidget(_closeButton);
    column->addLayout(top);
    if (content != nullptr)
        column->addWidget(content, 1);
    connect(_closeButton, &QAbstractButton::clicked, this, &QWidget::close);

    if (parentWidget() != nullptr) {
        setGeometry(parentWidget()->rect());
        parentWidget()->installEventFilter(this);
    }
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { _reclaimFocus(now); });
}

CustomFullScreenView::~CustomFullScreenView() {
    if (parentWidget() != nullptr)
        parentWidget()->removeEventFilter(this);
}

// Focus that wanders out of the open view (a click on the window's title bar, Tab past the last
// field) comes back, so the keys keep going to the view.
void CustomFullScreenView::_reclaimFocus(QWidget* now) {
    // A null `now` means that no widget in the program has the focus, as after a switch to another
    // program, and that is left alone.
    if (!isVisible() || now == nullptr || now == this || isAncestorOf(now))
        return;
    if (now->window() != window())
        return;  // another window (a dialog opened from the view) may have it
    setFocus(Qt::OtherFocusReason);
}

bool CustomFullScreenView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The base class returns false, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void CustomFullScreenView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Brings the view above sibling widgets, which could otherwise cover it.
    raise();
    if (QWidget* holder = QApplication::focusWidget(); holder == nullptr || !isAncestorOf(holder))
        setFocus(Qt::OtherFocusReason);
}

void CustomFullScreenView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CustomFullScreenView::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // A refused close leaves the view open, so closed() must not go out.
    if (event->isAccepted())
        emit closed();
}

void CustomFullScreenView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(AppColors::background));
    // The close button's red disc.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(AppColors::primaryRed));
    // A parent paints before its children, so the disc lies under the button's icon, and it
    // follows the button's geometry.
    painter.drawRoundedRect(QRectF(_closeButton->geometry()), AppBox::radiusSmall,
                            AppBox::radiusSmall);
}

}  // namespace zelmor
