#include "ui/shell/custom_app_bar.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QUrl>
#include <QWindow>

#include "core/helpers/app_helper.h"
#include "ui/shell/app_bar_cubit.h"
#include "ui/shell/shell_palette.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

WindowButton::WindowButton(Kind kind, QWidget* parent) : QAbstractButton(parent), _kind(kind) {
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

void WindowButton::setKind(Kind kind) {
    _kind = kind;
    update();
}

void WindowButton::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WindowButton::leaveEvent(QEvent* event) {
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void WindowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_hovered || isDown()) {
        const QColor hover =
            _kind == Kind::close ? QColor(0xE8, 0x11, 0x23) : QColor(255, 255, 255, 40);
        painter.fillRect(rect(), hover);
    }
    static constexpr const char* kKeys[] = {AppAssets::windowMinimize, AppAssets::windowMaximize,
                                            AppAssets::windowRestore, AppAssets::windowClose};
    constexpr int kGlyph = 16;
    const QPixmap glyph = IconHelper::build(kKeys[static_cast<int>(_kind)], std::nullopt, kGlyph);
    painter.drawPixmap(QPointF((width() - kGlyph) / 2.0, (height() - kGlyph) / 2.0), glyph);
}

void CustomAppBarDragArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Platforms without a system move (offscreen, some Wayland compositors) say so by
        // returning false; the window then simply stays where it is.
        if (QWindow* handle = window()->windowHandle())
            handle->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CustomAppBarDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        CustomAppBar::toggleMaximized(window());
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

CustomAppBar::CustomAppBar(AppBarCubit& cubit, QWidget* parent) : QWidget(parent), _cubit(cubit) {
    setObjectName("customAppBar");
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 0, 0);
    row->setSpacing(0);

    // Its picture is drawn when the bar is first shown (showEvent): the bar is hidden while
    // the loading screen is up, and drawing the SVG here would only delay that screen.
    _logo = new QLabel(this);
    _logo->setObjectName("appBarLogo");
    _logo->setFixedSize(96, 20);
    row->addWidget(_logo);

    auto* dragArea = new CustomAppBarDragArea(this);
    dragArea->setObjectName("appBarDragArea");
    row->addWidget(dragArea, 1);

    _minimizeButton = new WindowButton(WindowButton::Kind::minimize, this);
    _minimizeButton->setObjectName("minimizeButton");
    _minimizeButton->setToolTip("Minimizar");
    _maximizeButton = new WindowButton(WindowButton::Kind::maximize, this);
    _maximizeButton->setObjectName("maximizeButton");
    _closeButton = new WindowButton(WindowButton::Kind::close, this);
    _closeButton->setObjectName("closeButton");
    _closeButton->setToolTip("Fechar");
    row->addWidget(_minimizeButton);
    row->addWidget(_maximizeButton);
    row->addWidget(_closeButton);

    // Over the bar rather than in the row, so it stays centred on the window whatever the logo
    // and the buttons take.
    _addressLabel = new QLabel(labelText(), this);
    _addressLabel->setObjectName("appBarAddressLabel");
    _addressLabel->setCursor(Qt::PointingHandCursor);
    // A palette, not a style sheet: the first style sheet of the program sets up Qt's style
    // sheet machinery, and the bar is built before the window's first frame.
    QPalette labelPalette = _addressLabel->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    _addressLabel->setPalette(labelPalette);
    QFont labelFont = _addressLabel->font();
    labelFont.setPixelSize(13);
    _addressLabel->setFont(labelFont);
    // Sized and placed with the bar (_placeAddressLabel), which is hidden while the loading
    // screen is up: measuring its text here would only delay that screen.
    _addressLabel->installEventFilter(this);

    connect(_minimizeButton, &QAbstractButton::clicked, this,
            [this] { window()->showMinimized(); });
    connect(_maximizeButton, &QAbstractButton::clicked, this,
            [this] { toggleMaximized(window()); });
    connect(_closeButton, &QAbstractButton::clicked, this, [this] { window()->close(); });
    connect(&_cubit, &CubitBase::changed, this, &CustomAppBar::_syncVisibility);
    _syncVisibility();
}

QString CustomAppBar::makerWebAddress() {
    return QString::fromStdString(AppHelper::makerWebAddress());
}

QString CustomAppBar::labelText() {
    const QString mark = QString::fromStdString(AppHelper::versionMark());
    return mark.isEmpty() ? makerWebAddress() : makerWebAddress() + ' ' + mark;
}

void CustomAppBar::toggleMaximized(QWidget* window) {
    if (window->isMaximized()) {
        window->showNormal();
    } else {
        window->showMaximized();
    }
}

void CustomAppBar::_syncVisibility() {
    setVisible(_cubit.state().visible);
}

void CustomAppBar::_syncMaximizeButton() {
    const bool maximized = window()->isMaximized();
    _maximizeButton->setKind(maximized ? WindowButton::Kind::restore
                                       : WindowButton::Kind::maximize);
    _maximizeButton->setToolTip(maximized ? "Restaurar" : "Maximizar");
}

void CustomAppBar::_placeAddressLabel() {
    _addressLabel->adjustSize();
    _addressLabel->move((width() - _addressLabel->width()) / 2,
                        (height() - _addressLabel->height()) / 2);
    _addressLabel->raise();
}

void CustomAppBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_logo->pixmap().isNull())
        _logo->setPixmap(IconHelper::pixmapFitted(AppAssets::logoSmall, _logo->size()));
}

void CustomAppBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _placeAddressLabel();
    // The window is known only once the bar sits in it; its state changes come as events.
    if (_watchedWindow != window()) {
        if (_watchedWindow != nullptr)
            _watchedWindow->removeEventFilter(this);
        _watchedWindow = window();
        _watchedWindow->installEventFilter(this);
    }
    _syncMaximizeButton();
}

void CustomAppBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), shell::kBrandRed);
}

bool CustomAppBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _addressLabel && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && _addressLabel->rect().contains(mouse->pos())) {
            // A missing browser is not worth a message: the address is on screen to copy.
            QDesktopServices::openUrl(QUrl::fromUserInput(makerWebAddress()));
        }
        return true;
    }
    if (watched == _watchedWindow && event->type() == QEvent::WindowStateChange) {
        _syncMaximizeButton();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zelmor
