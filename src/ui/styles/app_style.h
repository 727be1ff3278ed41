#pragma once

#include <QProxyStyle>

namespace zelmor {

// The platform's style, with the program's scroll bars: a rounded grey handle on a light track
// and no arrow buttons. The platform's own scroll bars draw their handle in the button colour,
// which our palette makes white, so on a white page the handle all but disappears.
class AppStyle : public QProxyStyle {
    Q_OBJECT

public:
    // The handle at rest, and under the mouse or held.
    static constexpr QRgb kHandle = 0xFFBDBDBD;
    static constexpr QRgb kHandleActive = 0xFF9E9E9E;

    AppStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     const QPoint& point, const QWidget* widget) const override;
};

}  // namespace zelmor
