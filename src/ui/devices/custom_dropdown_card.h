#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

namespace zelmor {

// A setting of the instrument: its label over a drop-down. The cards built on it fill the
// entries and react to the user's choice (QComboBox::activated, never to programmatic changes).
class CustomDropdownCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDropdownWidth = 360;
    static constexpr int kDropdownHeight = 48;
    // The open list never grows taller than this; longer lists scroll.
    static constexpr int kMaxListHeight = 300;

    explicit CustomDropdownCard(const QString& label, QWidget* parent = nullptr);

    QComboBox* dropdown() const { return _dropdown; }
    QString label() const;

private:
    QLabel* _label = nullptr;
    QComboBox* _dropdown = nullptr;
};

}  // namespace zelmor
