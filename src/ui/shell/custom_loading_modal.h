#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace zelmor {

// The blocking overlay of a long operation: the whole parent dimmed, the ring in the middle and
// the message under it. While it is up nothing underneath takes a click or a key.
class CustomLoadingModal : public QWidget {
    Q_OBJECT

public:
    CustomLoadingModal(const QString& message, QWidget* parent);

    QString message() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QLabel* _message = nullptr;
};

}  // namespace zelmor
