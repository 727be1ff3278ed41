#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRectF>

class QPainter;
class QWidget;

#include "ui/styles/app_colors.h"

namespace zelmor {

// Boxes of the screen kit: corner radii, the red gradient and the card shadow.
struct AppBox {
    static constexpr qreal radiusSmall = 4;
    static constexpr qreal radiusMedium = 10;
    static constexpr qreal radiusLarge = 20;

    // The card shadow: 30 % black, 4 down, blurred 4.
    static constexpr qreal shadowOpacity = 0.3;
    static constexpr qreal shadowOffsetY = 4;
    static constexpr qreal shadowBlur = 4;

    enum class Side { all, top, bottom, right };

    // A rectangle with `radius` on the corners of `side` and square corners elsewhere.
    static QPainterPath roundedPath(const QRectF& rect, qreal radius, Side side = Side::all);
    // Gives `widget` the card shadow.
    static void applyCardShadow(QWidget& widget);
    // The white card with a light grey hairline border and medium corners over the whole of a
    // widget's `rect`.
    static void paintCard(QPainter& painter, const QRect& rect);
    // Dark red at the left edge of `rect` to primary red at its right edge.
    static QLinearGradient redGradient(const QRectF& rect);
    // The same pair as a style-sheet brush: `background: <this>;`.
    static QString redGradientStyleSheet();
};

}  // namespace zelmor
