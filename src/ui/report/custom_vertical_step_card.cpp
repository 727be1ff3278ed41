/*
 * Draws a vertical list of wizard steps and lets the user pick one. The constructor installs an
 * empty column layout, and _rebuild fills it with a row per step and a bar between neighbours,
 * asking markOf, indicatorColor, barColor and showsPending how each should look. These answers
 * depend only on _current and _statuses. A click on a row goes to choose, which moves _current,
 * tells the caller and rebuilds the column, so widgets obtained earlier are replaced.
 */
#include "ui/report/custom_vertical_step_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/styles/app_assets.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/icon_helper.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {
constexpr int kMarkSize = 32;
const QColor kRed = AppColors::pdfRedZelmor.toColor();
const QColor kGrey = AppColors::pdfGrayLight.toColor();

// The round indicator: a coloured disc with a white number or mark.
class StepIndicator : public QWidget {
public:
    StepIndicator(QColor color, CustomVerticalStepCard::Mark mark, int number, QWidget* parent)
        : QWidget(parent), _color(color), _mark(mark), _number(number) {
        setObjectName("stepIndicator");
        setFixedSize(CustomVerticalStepCard::kIndicatorSize,
                     CustomVerticalStepCard::kIndicatorSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_color);
        // Radii of half the width and height turn the square into a full circle.
        painter.drawRoundedRect(QRectF(rect()), width() / 2.0, height() / 2.0);
        if (_mark == CustomVerticalStepCard::Mark::number) {
            painter.setPen(QColor(AppColors::white));
            painter.setFont(AppTextStyles::custom(20).font());
            painter.drawText(rect(), Qt::AlignCenter, QString::number(_number));
            return;
        }
        const QPixmap picture = IconHelper::pixmapFitted(
            _mark == CustomVerticalStepCard::Mark::done ? AppAssets::done32 : AppAssets::wrong32,
            QSize(kMarkSize, kMarkSize), QColor(AppColors::white));
        // The target is in logical units and the source rectangle in pixels, so the mark keeps its
        // size on high-density screens. A 64-pixel picture with ratio 2 takes 32 units and starts
        // at 9 in the 50-unit disc.
        QRectF target(QPointF(0, 0), picture.deviceIndependentSize());
        target.moveCenter(QRectF(rect()).center());
        painter.drawPixmap(target, picture, QRectF(picture.rect()));
    }

private:
    QColor _color;
    CustomVerticalStepCard::Mark _mark;
    int _number;
};

// A bar between two indicators, centred under them.
class StepBar : public QWidget {
public:
    StepBar(QColor color, QWidget* parent) : QWidget(parent), _color(color) {
        setObjectName("stepBar");
        setFixedSize(CustomVerticalStepCard::kIndicatorSize, CustomVerticalStepCard::kBarHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Centres the bar in a widget as wide as an indicator: (50 - 6) / 2 puts it at 22, in line
        // with the discs.
        const int x = (width() - CustomVerticalStepCard::kBarWidth) / 2;
        painter.fillRect(QRect(x, 0, CustomVerticalStepCard::kBarWidth, height()), _color);
    }

private:
    QColor _color;
};

// A step's row: a click anywhere on it (indicator or name) chooses the step.
class StepRow : public QWidget {
public:
    StepRow(std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), _onClick(std::move(onClick)) {
        setObjectName("stepRow");
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release must happen inside the row, so pressing, dragging off and letting go cancels
        // the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _onClick();
    }

private:
    std::function<void()> _onClick;
};
}  // namespace

CustomVerticalStepCard::CustomVerticalStepCard(int current, QStringList names,
                                               std::vector<bool> statuses,
                                               std::function<void(int)> onStep, QWidget* parent)
    : QWidget(parent),
      _current(current),
      _names(std::move(names)),
      _statuses(std::move(statuses)),
      _onStep(std::move(onStep)) {
    setObjectName("customVerticalStepCard");
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kMaxWidth);
    // The vertical Maximum policy keeps the card from growing beyond the height its steps need.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);
    _rebuild();
}

// With current 2 and statuses true, false, true, true, step 0 is done, step 1 is wrong, and steps
// 2 and 3 show their numbers.
CustomVerticalStepCard::Mark CustomVerticalStepCard::markOf(int step) const {
    if (step >= _current)
        return Mark::number;
    return showsPending(step) ? Mark::wrong : Mark::done;
}

// A step without a status counts as not pending. A negative step becomes a huge value in the cast
// and fails the same bounds check. The current and later steps can be pending too, although their
// indicators keep the number.
bool CustomVerticalStepCard::showsPending(int step) const {
    const auto at = static_cast<std::size_t>(step);
    return at < _statuses.size() && !_statuses[at];
}

QColor CustomVerticalStepCard::indicatorColor(int step) const {
    return step <= _current ? kRed : kGrey;
}

// A bar is red once the step below it has been reached: with current 2, the bars below steps 0 and
// 1 are red and the one below step 2 is grey.
QColor CustomVerticalStepCard::barColor(int barBelowStep) const {
    return barBelowStep < _current ? kRed : kGrey;
}

void CustomVerticalStepCard::choose(int step) {
    if (step == _current || step < 0 || step >= stepCount())
        return;
    // _current changes before the callback, so a caller that reads current() sees the new step.
    // The callback may replace this card, but must delete it with deleteLater(), because _rebuild
    // still runs on it afterwards.
    _current = step;
    if (_onStep)
        _onStep(step);
    _rebuild();
}

void CustomVerticalStepCard::_rebuild() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    // takeAt hands over the layout item but not its widget, so each is disposed of separately. The
    // widgets need deleteLater() because a rebuild can start inside the mouse handler of one of
    // these rows; hiding them removes them from view until then.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // These pointers refer to rows now awaiting deletion and must be dropped before the new ones
    // are added.
    _rows.clear();
    _nameLabels.clear();
    for (int step = 0; step < stepCount(); ++step) {
        // Each row but the first gets a bar above it, so four steps have three bars.
        if (step > 0)
            column->addWidget(new StepBar(barColor(step - 1), this));
        auto* row = new StepRow([this, step] { choose(step); }, this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(AppSpace::l);
        line->addWidget(new StepIndicator(indicatorColor(step), markOf(step), step + 1, row), 0,
                        Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(AppSpace::s);
        texts->setContentsMargins(0, 0, 0, 0);
        auto* name = styledLabel(
            _names[step],
            step == _current ? AppTextStyles::normal().bold() : AppTextStyles::normal(), row);
        name->setObjectName("stepName");
        name->setWordWrap(true);
        name->setMinimumHeight(kIndicatorSize / 2);
        // The stretches above and below centre the text beside the indicator, which itself stays
        // at the top when a long name wraps.
        texts->addStretch(1);
        texts->addWidget(name);
        if (showsPending(step)) {
            auto* pending = styledLabel(QString::fromUtf8(kPendingText),
                                        AppTextStyles::s(QColor(AppColors::primaryRed)), row);
            pending->setObjectName("stepPending");
            texts->addWidget(pending);
        }
        texts->addStretch(1);
        line->addLayout(texts, 1);
        row->setMinimumHeight(kIndicatorSize);
        column->addWidget(row);
        _rows.push_back(row);
        _nameLabels.push_back(name);
    }
    column->addStretch(1);
}

}  // namespace zelmor
