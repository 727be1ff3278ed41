#pragma once

#include <QString>
#include <QWidget>

#include "ui/styles/app_text_styles.h"

class QLabel;
class QVariantAnimation;

namespace zelmor {

// The arc of the indeterminate ring at time `t` of its cycle (0 to 1): start angle from the
// top, clockwise, and sweep, both in radians.
struct RingArc {
    double start;
    double sweep;
};
RingArc gradientRingArcAt(double t);

// The indeterminate progress ring: an arc that grows, shrinks and turns, shaded from light grey
// at the left to red at the right, over a thin off-white circle.
class GradientLoadingRing : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultSize = 100;
    static constexpr double kStroke = 8;
    static constexpr double kTrackStroke = 4.0 / 3.0;
    // One whole cycle; the arc's own motion repeats every 1333 ms, the turn every 2222 ms.
    static constexpr int kCycleMs = 1333 * 2222;

    explicit GradientLoadingRing(int size = kDefaultSize, QWidget* parent = nullptr);

    // Where in the cycle the ring is drawn (0 to 1).
    void setPhase(double t);
    double phase() const { return _phase; }
    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* _turn = nullptr;
    double _phase = 0;
};

// The ring with an optional centred message above it, 16 units apart.
class CustomGradientLoading : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMessageGap = 16;

    explicit CustomGradientLoading(const QString& message = {}, QWidget* parent = nullptr);

    QString message() const;
    void setMessage(const QString& message);
    void setTextStyle(const TextStyle& style);
    GradientLoadingRing* ring() const { return _ring; }

private:
    QLabel* _message = nullptr;
    GradientLoadingRing* _ring = nullptr;
};

}  // namespace zelmor
