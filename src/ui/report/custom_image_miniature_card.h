#pragma once

#include <functional>

#include <QPixmap>
#include <QWidget>

#include "domain/models/image_comment_model.h"

class QVariantAnimation;

namespace zelmor {

// What a screen shows of a picture record, filling `box` (cropped to it, centred): the picture
// itself, or `placeholderKey` drawn in its own colours when the record has no picture (no path,
// or a file that has gone, cannot be read or is not a picture). Bytes that pass the file checks
// but do not decode show the same placeholder: a damaged file never takes a screen down.
QPixmap imageCommentPixmap(ImageCommentModel& picture, QSize box, const QString& placeholderKey);

// A square thumbnail of a picture on a light grey tile: the picture inset by 4 with rounded
// corners, or the placeholder. Under the mouse a dark veil fades in and a red badge with the
// edit mark shows in the middle; a click runs the tap action.
class CustomImageMiniatureCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kInset = 4;
    static constexpr int kFadeMs = 200;
    static constexpr qreal kVeilOpacity = 0.8;

    // Works on `picture` as given: loading its bytes (or finding its file gone) shows in the
    // caller's record too.
    CustomImageMiniatureCard(ImageCommentModel& picture, int width, int height,
                             std::function<void()> onTap, QWidget* parent = nullptr);

    // Whether the picture (not the placeholder) is drawn.
    bool showsPicture() const { return _showsPicture; }
    // The veil's opacity now, 0 to 0.8.
    qreal veilOpacity() const { return _veil; }
    bool isHovered() const { return _hovered; }

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void _fadeTo(qreal target);

    QPixmap _pixmap;
    bool _showsPicture = false;
    std::function<void()> _onTap;
    QVariantAnimation* _fade = nullptr;
    qreal _veil = 0;
    bool _hovered = false;
};

}  // namespace zelmor
