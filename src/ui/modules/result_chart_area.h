#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

#include "ui/charts/chart_inputs.h"

class QHBoxLayout;
class QVBoxLayout;

namespace zelmor {

class CustomHoverIconButton;
class CustomTabButton;

// The charts of a result page: one tab button per chart, the selected one red, the full-screen
// button at the right and the selected chart below. Every chart is made anew by its tab's
// factory: on a tab change (so it comes in with its entrance animation) and for the full-screen
// page.
class ResultChartArea : public QWidget {
    Q_OBJECT

public:
    // Below this window width the tabs carry their short labels.
    static constexpr int kShortLabelsBelowWidth = 1500;
    static constexpr const char* kFullScreenText = "Visualizar gráfico em tela cheia";

    struct Tab {
        QString label;
        QString shortLabel;
        std::function<QWidget*()> makeChart;
    };

    static Tab lineChartTab(const char* label, const char* shortLabel, LineChartInput input);

    explicit ResultChartArea(std::vector<Tab> tabs, QWidget* parent = nullptr);

    int selectedTab() const { return _selected; }
    void selectTab(int index);
    // The chart on display.
    QWidget* chart() const { return _chart; }
    const std::vector<CustomTabButton*>& tabButtons() const { return _buttons; }
    CustomHoverIconButton* fullScreenButton() const { return _fullScreen; }
    // Opens the selected tab's chart, made anew, on a page over the whole window.
    void showFullScreen();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _updateLabels();

    std::vector<Tab> _tabs;
    std::vector<CustomTabButton*> _buttons;
    CustomHoverIconButton* _fullScreen = nullptr;
    QVBoxLayout* _column = nullptr;
    QWidget* _chart = nullptr;
    int _selected = -1;
};

}  // namespace zelmor
