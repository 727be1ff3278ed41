#pragma once

#include <QWidget>

namespace zelmor {

class CustomHoverIconButton;

// A page over the whole window with a red close button above the content at the right. The
// close button and Esc close it; while it is open it keeps the keyboard focus inside itself, so
// keys never reach the screen underneath. Closing hides the view and emits closed(); the owner
// decides whether to delete it.
class CustomFullScreenView : public QWidget {
    Q_OBJECT

public:
    // Shown over `parent`'s window when a parent is given.
    explicit CustomFullScreenView(QWidget* content, QWidget* parent = nullptr);
    ~CustomFullScreenView() override;

    QWidget* content() const { return _content; }
    CustomHoverIconButton* closeButton() const { return _closeButton; }

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void _reclaimFocus(QWidget* now);

    QWidget* _content = nullptr;
    CustomHoverIconButton* _closeButton = nullptr;
};

}  // namespace zelmor
