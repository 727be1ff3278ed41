#pragma once

#include <QWidget>

namespace zelmor {

// The content, padded by 2, inside a dashed rounded frame (radius 8, dashes of 6 and gaps of 4).
class CustomDashedBorderCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPadding = 2;
    static constexpr qreal kRadius = 8;
    static constexpr qreal kDash = 6;
    static constexpr qreal kGap = 4;

    explicit CustomDashedBorderCard(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return _content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* _content;
};

}  // namespace zelmor
