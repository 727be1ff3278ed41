#pragma once

#include <QString>
#include <QWidget>

namespace zelmor {

// A red check box in a 24-unit white box, followed by its label (at most three lines, cut with
// an ellipsis). A click on the box or the label, or Space while it has the focus, flips it and
// reports the new state through changed(); setChecked() is silent.
class CustomCheckbox : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBoxSize = 24;
    static constexpr int kLabelGap = 12;
    static constexpr int kMaxLabelLines = 3;

    explicit CustomCheckbox(bool checked, const QString& label = {}, QWidget* parent = nullptr);

    bool isChecked() const { return _checked; }
    void setChecked(bool checked);
    QString label() const { return _label; }
    void setLabel(const QString& label);

    // The label as drawn: at most three lines, the last one cut with "…" when the text goes on.
    QStringList visibleLabelLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void changed(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _toggle();
    QStringList _labelLines(int labelWidth) const;
    int _labelWidth(int width) const;

    bool _checked;
    QString _label;
    bool _pressed = false;
};

}  // namespace zelmor
