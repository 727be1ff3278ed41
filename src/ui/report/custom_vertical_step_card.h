#pragma once

#include <functional>
#include <vector>

#include <QStringList>
#include <QWidget>

class QLabel;

namespace zelmor {

// The wizard's steps, top to bottom: a round numbered indicator per step with the step's name
// beside it, joined by vertical bars. Steps before the current one show a done or a wrong mark;
// a step whose status is false says "Verificar pendências *" under its name. A click on a step
// other than the current one makes it current and reports its position.
class CustomVerticalStepCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kIndicatorSize = 50;
    static constexpr int kBarWidth = 6;
    static constexpr int kBarHeight = 36;
    static constexpr int kMinWidth = 300;
    static constexpr int kMaxWidth = 400;
    static constexpr char kPendingText[] = "Verificar pendências *";

    // What a step's indicator shows.
    enum class Mark { number, done, wrong };

    CustomVerticalStepCard(int current, QStringList names, std::vector<bool> statuses,
                           std::function<void(int)> onStep, QWidget* parent = nullptr);

    int current() const { return _current; }
    int stepCount() const { return static_cast<int>(_names.size()); }
    Mark markOf(int step) const;
    QColor indicatorColor(int step) const;
    QColor barColor(int barBelowStep) const;
    bool showsPending(int step) const;
    // The row of a step (indicator and name), for clicks.
    QWidget* stepRow(int step) const { return _rows.at(static_cast<std::size_t>(step)); }
    QLabel* nameLabel(int step) const { return _nameLabels.at(static_cast<std::size_t>(step)); }

    void choose(int step);

private:
    void _rebuild();

    int _current;
    QStringList _names;
    std::vector<bool> _statuses;
    std::function<void(int)> _onStep;
    std::vector<QWidget*> _rows;
    std::vector<QLabel*> _nameLabels;
};

}  // namespace zelmor
