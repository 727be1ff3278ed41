/*
 * Replaces the geometry, hit testing and painting of scroll bars and passes every other complex
 * control to the base style. subControlRect() is the single source of the layout: the hit test and
 * the painter both ask it where the handle is, so what is drawn and what reacts to the mouse stay
 * in step. A change to the handle's size or position belongs there.
 */
#include "ui/styles/app_style.h"

#include <algorithm>

#include <QPainter>
#include <QStyleOptionSlider>

#include "ui/styles/app_colors.h"

namespace zelmor {

namespace {

// Between the handle and the edges of the bar, across it.
constexpr int kHandleInset = 3;

}  // namespace

AppStyle::AppStyle() = default;

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                               SubControl subControl, const QWidget* widget) const {
    // The cast gives null when the option is not a slider option, and the call then goes to the
    // base style.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || bar == nullptr)
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    // The whole bar is the groove: there are no arrow buttons.
    const QRect groove = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? groove.width() : groove.height();
    const int range = bar->maximum - bar->minimum;
    // Capped at the bar's length, because std::clamp below needs its lower bound not to exceed the
    // upper one on very short bars.
    const int minimum = std::min(length, proxy()->pixelMetric(PM_ScrollBarSliderMin, bar, widget));
    // The handle takes the visible share of the content: a 200 px bar with a range of 300 and a
    // page step of 100 gives 200 * 100 / 400 = 50 px. With nothing to scroll it fills the bar. The
    // 64-bit product keeps length times page step from overflowing.
    const int handle = range <= 0
                           ? length
                           : std::clamp(static_cast<int>(static_cast<qint64>(length) *
                                                         bar->pageStep / (range + bar->pageStep)),
                                        minimum, length);
    // The handle travels over the length it leaves free: in the same example, position 150 of 300
    // on 150 free pixels starts it at 75.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - handle, bar->upsideDown);
    // Builds a rectangle from an offset and a size along the bar, at the bar's full thickness.
    auto along = [&](int from, int size) {
        return horizontal ? QRect(groove.left() + from, groove.top(), size, groove.height())
                          : QRect(groove.left(), groove.top() + from, groove.width(), size);
    };
    switch (subControl) {
        case SC_ScrollBarGroove:
            return groove;
        case SC_ScrollBarSlider:
            return along(start, handle);
        // The two page areas and the handle cover the groove without gaps: 0 to 75, 75 to 125 and
        // 125 to 200 in the example.
        case SC_ScrollBarSubPage:
            return along(0, start);
        case SC_ScrollBarAddPage:
            return along(start + handle, length - start - handle);
        default:
            return {};
    }
}

QStyle::SubControl AppStyle::hitTestComplexControl(ComplexControl control,
                                                   const QStyleOptionComplex* option,
                                                   const QPoint& point,
                                                   const QWidget* widget) const {
    if (control != CC_ScrollBar || qstyleoption_cast<const QStyleOptionSlider*>(option) == nullptr)
        return QProxyStyle::hitTestComplexControl(control, option, point, widget);
    // The three parts cover the groove between them, so a point on the bar finds one of them and
    // SC_None means a point outside it.
    for (const SubControl part : {SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage}) {
        if (subControlRect(control, option, part, widget).contains(point))
            return part;
    }
    return SC_None;
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                  QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || bar == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(bar->rect, QColor(AppColors::sidebarGrey));
    // Without a range to scroll only the track is painted.
    if (bar->maximum > bar->minimum) {
        // Only the drawing is inset; the hit test uses the full rectangle, so the handle can be
        // grabbed slightly outside its visible edge.
        const QRectF handle =
            QRectF(subControlRect(control, bar, SC_ScrollBarSlider, widget))
                .adjusted(kHandleInset, kHandleInset, -kHandleInset, -kHandleInset);
        // Hovering counts only over the handle itself, not over the track beside it.
        const bool active = (bar->state & State_Sunken) != 0 ||
                            ((bar->state & State_MouseOver) != 0 &&
                             (bar->activeSubControls & SC_ScrollBarSlider) != 0);
        // Half the shorter side turns the ends into semicircles in either orientation.
        const qreal radius = std::min(handle.width(), handle.height()) / 2;
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(active ? kHandleActive : kHandle));
        painter->drawRoundedRect(handle, radius, radius);
    }
    painter->restore();
}

}  // namespace zelmor
