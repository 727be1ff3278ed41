/*
 * Builds a frameless modal question as one column: title band, picture, message and button row.
 * The constructor takes the Content over and does the whole layout; the callbacks inside it are
 * read later, when a button is clicked or a key is pressed. Clicks and keys meet in _cancel and
 * _confirm, so both ways give the same answer. A callback receives the dialog itself and decides
 * whether it closes; of the answers, only a cancel without a callback closes it from here.
 */
#include "ui/shell/custom_notification_dialog.h"

#include <algorithm>
#include <vector>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/modal_backdrop.h"
#include "ui/shell/shell_palette.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

namespace {
constexpr int kTitleBandHeight = 56;

// Pictures are asked for by their asset name; the resource copy wins over a file beside the
// program.
QPixmap loadPicture(const QString& path) {
    // Three sources are tried in order: the icon helper, the Qt resource root, then the path as a
    // plain file. For "a.png" the second try is ":/a.png" and the third "a.png" itself. When none
    // has it the result is a null pixmap, which the constructor tests for.
    if (IconHelper::contains(path)) {
        return IconHelper::pixmapFitted(
            path, QSize(CustomNotificationDialog::kIconSize, CustomNotificationDialog::kIconSize));
    }
    QPixmap picture(QStringLiteral(":/") + path);
    if (picture.isNull())
        picture.load(path);
    return picture;
}
}  // namespace

// The body must read _content and not content, which has already been moved from when the body
// starts.
CustomNotificationDialog::CustomNotificationDialog(Content content, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), _content(std::move(content)) {
    ModalBackdrop::attach(*this);
    setObjectName("customNotificationDialog");
    setModal(true);
    setMinimumHeight(150);
    // Between 30 % and 40 % of the window that opens it.
    if (const QWidget* host = parent != nullptr ? parent->window() : nullptr) {
        // A window 1280 wide gives 384 to 512. Without a parent neither limit is set here, and the
        // button row further down supplies the minimum width alone.
        setMinimumWidth(static_cast<int>(host->width() * 0.30));
        setMaximumWidth(static_cast<int>(host->width() * 0.40));
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(16);

    auto* title = new QLabel(_content.title, this);
    title->setObjectName("dialogTitle");
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(kTitleBandHeight);
    // A QLabel left to itself guesses whether its text is rich text. Plain text shows a title with
    // "<b>" in it letter by letter; the message label is set the same way.
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(
        QStringLiteral("color: white; background: %1;").arg(shell::kBrandRed.name()));
    column->addWidget(title);

    auto* icon = new QLabel(this);
    icon->setObjectName("dialogIcon");
    icon->setAlignment(Qt::AlignCenter);
    const QPixmap picture =
        _content.iconPath.isEmpty() ? QPixmap() : loadPicture(_content.iconPath);
    // A hidden label takes neither height nor spacing in the column, so the message moves up under
    // the title band.
    if (picture.isNull()) {
        icon->hide();
    } else {
        // The longer side becomes 128 and the other keeps its proportion: 256 × 64 turns into 128
        // × 32. The fixed height below keeps the picture's space the same whatever its shape.
        icon->setPixmap(
            picture.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        icon->setFixedHeight(kIconSize);
    }
    column->addWidget(icon);

    auto* message = new QLabel(_content.message, this);
    message->setObjectName("dialogMessage");
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    message->setContentsMargins(24, 0, 24, 0);
    QFont messageFont = message->font();
    messageFont.setPixelSize(16);
    message->setFont(messageFont);
    message->setStyleSheet(QStringLiteral("color: %1;").arg(shell::kDarkText.name()));
    column->addWidget(message);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 8, 24, 0);
    buttons->setSpacing(16);
    _cancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
    _cancelButton->setObjectName("cancelButton");
    _cancelButton->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                       " border-radius: 6px; font-size: 16px; }")
            .arg(shell::kDarkText.name(), shell::kBorderGrey.name()));
    _confirmButton = new QPushButton(_content.confirmText, this);
    _confirmButton->setObjectName("confirmButton");
    _confirmButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                       " border-radius: 6px; font-size: 16px; font-weight: bold; }")
            .arg(shell::kBrandRed.name()));
    // The order in this list is the order on screen from left to right: cancel, the alternative if
    // there is one, confirm. The loops below size and measure whatever is in it.
    std::vector<QPushButton*> row{_cancelButton};
    if (!_content.alternativeText.isEmpty()) {
        _alternativeButton = new QPushButton(_content.alternativeText, this);
        _alternativeButton->setObjectName("alternativeButton");
        _alternativeButton->setStyleSheet(
            QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1;"
                           " border-radius: 6px; font-size: 16px; font-weight: bold; }")
                .arg(shell::kBrandRed.name()));
        row.push_back(_alternativeButton);
        // The callback is looked up at the click, and without one the click does nothing. The
        // dialog stays open unless the callback closes it.
        connect(_alternativeButton, &QPushButton::clicked, this, [this] {
            if (_content.onAlternative)
                _content.onAlternative(*this);
        });
    }
    row.push_back(_confirmButton);
    int buttonsWidth = buttons->contentsMargins().left() + buttons->contentsMargins().right();
    for (QPushButton* button : row) {
        button->setFixedHeight(kButtonHeight);
        button->setCursor(Qt::PointingHandCursor);
        // Enter is handled by the dialog itself; a default button would answer it twice.
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button, 1);
        // Equal shares that still hold the longest text with some air around it.
        buttonsWidth += buttons->spacing();
    }
    // Measured with the font the style sheets ask for, 16 pixels and bold, because a style sheet's
    // font need not have reached the button's own font() yet. Cancel is not bold, so its measure
    // errs on the wide side. The 32 is the air around the text.
    int widest = 0;
    for (QPushButton* button : row) {
        QFont font = button->font();
        font.setPixelSize(16);
        font.setBold(true);
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(button->text()) + 32);
    }
    // The loop above added one spacing per button, but gaps lie only between buttons, so one is
    // taken back. Two buttons with a widest of 132 need 48 + 32 + 264 - 16 = 328.
    buttonsWidth += widest * int(row.size()) - buttons->spacing();
    // The buttons win over the share of the window. With limits of 384 and 512, a row needing 716
    // raises both to 716; the maximum has to follow, or it would lie below the minimum.
    if (buttonsWidth > minimumWidth()) {
        setMinimumWidth(buttonsWidth);
        setMaximumWidth(std::max(maximumWidth(), buttonsWidth));
    }
    column->addLayout(buttons);

    connect(_cancelButton, &QPushButton::clicked, this, &CustomNotificationDialog::_cancel);
    connect(_confirmButton, &QPushButton::clicked, this, &CustomNotificationDialog::_confirm);
}

void CustomNotificationDialog::_cancel() {
    // A callback replaces the closing instead of preceding it, so one that doesn't close the
    // dialog leaves it open.
    if (_content.onCancel) {
        _content.onCancel(*this);
    } else {
        reject();
    }
}

void CustomNotificationDialog::_confirm() {
    // Without a callback confirming does nothing and the dialog stays open.
    if (_content.onConfirm)
        _content.onConfirm(*this);
}

void CustomNotificationDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // Taken before QDialog sees it: the base class would reject at once and onCancel would
        // never run.
        case Qt::Key_Escape:
            _cancel();
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            _confirm();
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void CustomNotificationDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(shell::kBorderGrey);
    // An outline one pixel wide is drawn one pixel past the rectangle's width and height, so the
    // right and bottom edges are pulled in to stay visible. The title band is a child without
    // margins around it and covers the top part of this border.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace zelmor
