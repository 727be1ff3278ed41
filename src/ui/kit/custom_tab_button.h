#pragma once

#include <QAbstractButton>
#include <QString>

namespace zelmor {

// A tab header, at most 230 wide, with rounded top corners: red with white text when selected,
// light grey with dark text otherwise.
class CustomTabButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 230;
    static constexpr int kHeight = 50;

    CustomTabButton(const QString& text, bool selected, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _selected;
};

}  // namespace zelmor
