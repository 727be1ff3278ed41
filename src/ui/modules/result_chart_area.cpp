/*
 * Switches between the charts of a result page while keeping one chart widget alive for display.
 * Each tab holds a factory; selectTab() retires the old chart, calls the factory of the new tab
 * and puts the result under the tab row. The buttons and _tabs share the same indexes, which
 * selection and label changes both rely on. The full-screen button calls the selected factory
 * again instead of moving the chart on display.
 */
#include "ui/modules/result_chart_area.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "ui/charts/custom_line_chart.h"
#include "ui/kit/custom_hover_icon_button.h"
#include "ui/kit/custom_tab_button.h"
#include "ui/shell/full_screen_page.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"

namespace zelmor {

namespace {
constexpr int kFullScreenIconSize = 32;
}  // namespace

// The input is moved into the factory and kept there, so the tab can build the same chart any
// number of times after the caller's data is gone.
ResultChartArea::Tab ResultChartArea::lineChartTab(const char* label, const char* shortLabel,
                                                  LineChartInput input) {
    return {QString::fromUtf8(label), QString::fromUtf8(shortLabel),
            [input = std::move(input)] { return new CustomLineChart(input); }};
}

ResultChartArea::ResultChartArea(std::vector<Tab> tabs, QWidget* parent)
    : QWidget(parent), _tabs(std::move(tabs)) {
    setObjectName("resultChartArea");
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);

    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(AppSpace::n);
    for (std::size_t at = 0; at < _tabs.size(); ++at) {
        auto* button = new CustomTabButton(_tabs[at].label, false, this);
        // The index is captured by value, because the loop variable is gone by the time a button
        // is clicked.
        connect(button, &QAbstractButton::clicked, this,
                [this, at] { selectTab(static_cast<int>(at)); });
        tabRow->addWidget(button);
        _buttons.push_back(button);
    }
    tabRow->addStretch(1);
    _fullScreen = new CustomHoverIconButton(AppAssets::goto32, kFullScreenIconSize, this);
    _fullScreen->setObjectName("resultFullScreen");
    _fullScreen->setTooltipText(QString::fromUtf8(kFullScreenText));
    _fullScreen->setIconColor(QColor(AppColors::primaryRed));
    _fullScreen->setAccessibleName(QString::fromUtf8(kFullScreenText));
    connect(_fullScreen, &QAbstractButton::clicked, this, &ResultChartArea::showFullScreen);
    tabRow->addWidget(_fullScreen, 0, Qt::AlignVCenter);
    _column->addLayout(tabRow);
    // _selected is still -1, so index 0 counts as a change and the first chart is made. With no
    // tabs the range check returns and there is no chart.
    selectTab(0);
}

void ResultChartArea::selectTab(int index) {
    // Choosing the selected tab again returns here, so its chart is not rebuilt.
    if (index < 0 || index >= static_cast<int>(_tabs.size()) || index == _selected) return;
    _selected = index;
    for (std::size_t at = 0; at < _buttons.size(); ++at)
        _buttons[at]->setSelected(static_cast<int>(at) == index);
    if (_chart != nullptr) {
        // Deletion waits for the event loop; hiding the old chart now frees its place in the
        // layout for the new one.
        _chart->hide();
        _chart->deleteLater();
    }
    _chart = _tabs[static_cast<std::size_t>(index)].makeChart();
    _chart->setParent(this);
    _column->addWidget(_chart, 1);
    _chart->show();
}

void ResultChartArea::showFullScreen() {
    if (_selected < 0) return;
    showFullScreenPage(this, _tabs[static_cast<std::size_t>(_selected)].makeChart());
}

void ResultChartArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _updateLabels();
}

void ResultChartArea::_updateLabels() {
    // The window's width decides, not this widget's: at 1499 the tabs are short, at 1500 they have
    // their full labels.
    const bool shortLabels = window()->width() < kShortLabelsBelowWidth;
    for (std::size_t at = 0; at < _buttons.size(); ++at)
        _buttons[at]->setText(shortLabels ? _tabs[at].shortLabel : _tabs[at].label);
}

}  // namespace zelmor
