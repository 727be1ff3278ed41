#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include "core/helpers/app_helper.h"

class QLabel;

namespace zelmor {

class AppBarCubit;

// One of the three window buttons, drawn as a line glyph so it stays sharp at any scale.
class WindowButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Kind { minimize, maximize, restore, close };

    explicit WindowButton(Kind kind, QWidget* parent = nullptr);
    void setKind(Kind kind);
    Kind kind() const { return _kind; }
    QSize sizeHint() const override { return {46, 38}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Kind _kind;
    bool _hovered = false;
};

// The part of the title bar that moves the window. The system does the move
// (QWindow::startSystemMove), so snapping and multi-screen moves behave like any other window.
class CustomAppBarDragArea : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The window's own title bar: logo, drag area, the maker's web address and the window buttons.
// Shown while the AppBarCubit says so (not on the loading screen).
class CustomAppBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 38;
    // The maker's site when the installation names none (ZELMOR_MAKER_WEB_ADDRESS).
    static constexpr const char* kDefaultMakerWebAddress = AppHelper::kDefaultMakerWebAddress;

    explicit CustomAppBar(AppBarCubit& cubit, QWidget* parent = nullptr);

    // The maker's web address of this installation.
    static QString makerWebAddress();
    // "<web address> <flavour mark>", without a trailing blank when the mark is empty.
    static QString labelText();

    // Maximises a restored window and restores a maximised one.
    static void toggleMaximized(QWidget* window);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _syncVisibility();
    void _syncMaximizeButton();
    void _placeAddressLabel();

    AppBarCubit& _cubit;
    QLabel* _logo = nullptr;
    QLabel* _addressLabel = nullptr;
    WindowButton* _minimizeButton = nullptr;
    WindowButton* _maximizeButton = nullptr;
    WindowButton* _closeButton = nullptr;
    QWidget* _watchedWindow = nullptr;
};

}  // namespace zelmor
