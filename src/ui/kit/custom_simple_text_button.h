#pragma once

#include <QAbstractButton>
#include <QString>

#include "ui/styles/app_text_styles.h"

namespace zelmor {

// A flat text button (radius 4) for secondary actions such as "see more".
class CustomSimpleTextButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CustomSimpleTextButton(const QString& text, QWidget* parent = nullptr);

    void setTextStyle(TextStyle style);
    const TextStyle& textStyle() const { return _textStyle; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle _textStyle;
};

}  // namespace zelmor
