#pragma once

#include <QFrame>
#include <QString>

#include <utility>
#include <vector>

class QLabel;

namespace zelmor {

// A titled list of "label:" and value rows, label and value sharing the width by `weights`.
// Striped cards alternate white and light grey rows without gaps; plain cards have white rows
// 12 apart and 12 under the title.
class CustomValuesInfoCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int kMinWidth = 200;
    static constexpr int kMaxWidth = 362;

    struct Row {
        QWidget* line;
        QLabel* label;
        QLabel* value;
    };

    CustomValuesInfoCard(QString title, std::vector<std::pair<QString, QString>> rows,
                         bool striped = false, int minRowHeight = 40,
                         Qt::Alignment titleAlignment = Qt::AlignLeft,
                         std::pair<int, int> weights = {1, 1}, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return _titleLabel; }
    const std::vector<Row>& rows() const { return _rows; }
    bool isStriped() const { return _striped; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* _titleLabel = nullptr;
    std::vector<Row> _rows;
    bool _striped;
};

}  // namespace zelmor
