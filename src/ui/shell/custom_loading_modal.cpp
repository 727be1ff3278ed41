/*
 * Lays a dimmed sheet with a loading ring and a message over its parent and swallows the input
 * that reaches it. The constructor does all the setup, showing and focusing included, so creating
 * the object is enough to block the parent. The message is set once; another text takes another
 * overlay.
 */
#include "ui/shell/custom_loading_modal.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/custom_gradient_loading.h"

namespace zelmor {

// The parent must not be null: its size is taken here and its resizes are followed through
// eventFilter().
CustomLoadingModal::CustomLoadingModal(const QString& message, QWidget* parent) : QWidget(parent) {
    setObjectName("customLoadingModal");
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoMousePropagation);

    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(new GradientLoadingRing(GradientLoadingRing::kDefaultSize, this), 0,
                      Qt::AlignHCenter);
    column->addSpacing(20);
    _message = new QLabel(message, this);
    _message->setObjectName("loadingMessage");
    _message->setTextFormat(Qt::PlainText);
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    QFont messageFont = _message->font();
    messageFont.setPixelSize(18);
    _message->setFont(messageFont);
    _message->setStyleSheet("color: white;");
    column->addWidget(_message);
    column->addStretch(1);

    setGeometry(parent->rect());
    parent->installEventFilter(this);
    // A child created after its parent is on screen stays hidden until it is shown itself.
    show();
    raise();
    // Key events go to the focused widget, so without the focus keyPressEvent() would not see
    // them.
    setFocus(Qt::OtherFocusReason);
}

QString CustomLoadingModal::message() const {
    return _message->text();
}

void CustomLoadingModal::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 178));  // 70 % dim
}

bool CustomLoadingModal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

// Everything that reaches the overlay stops here, so the screen underneath stays untouched.
void CustomLoadingModal::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
void CustomLoadingModal::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
void CustomLoadingModal::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
void CustomLoadingModal::wheelEvent(QWheelEvent* event) {
    event->accept();
}
void CustomLoadingModal::keyPressEvent(QKeyEvent* event) {
    event->accept();
}
// Returning true without moving the focus reports Tab as handled, which keeps it from reaching a
// widget underneath.
bool CustomLoadingModal::focusNextPrevChild(bool) {
    return true;
}

}  // namespace zelmor
