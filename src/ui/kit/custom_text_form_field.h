#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QTimer;

namespace zelmor {

// A plain white rounded field with its own text, for search boxes. Typing restarts a 500 ms
// timer and typed() carries the text only when it runs out, so a search runs once after the
// last key instead of once per key. Hiding the field stops a pending timer.
class CustomTextFormField : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTypingPauseMs = 500;

    explicit CustomTextFormField(QWidget* parent = nullptr);

    void setHint(const QString& hint);
    void setPrefixIcon(const QString& iconName);
    QString text() const;
    // Sets the text without a search: typed() follows the user's keys only.
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return _edit; }
    bool isTypingPending() const;

signals:
    void typed(const QString& text);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QLineEdit* _edit = nullptr;
    QTimer* _pause = nullptr;
};

}  // namespace zelmor
