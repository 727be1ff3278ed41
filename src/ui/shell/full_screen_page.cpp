#include "ui/shell/full_screen_page.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

#include "ui/kit/custom_full_screen_view.h"
#include "ui/shell/page_host.h"

namespace zelmor {

CustomFullScreenView* showFullScreenPage(QWidget* over, QWidget* content) {
    auto* page = new CustomFullScreenView(content, over);
    page->setAttribute(Qt::WA_DeleteOnClose);
    auto* effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(0);
    page->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(PageHost::kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // The effect draws the page offscreen; once it is fully shown the page draws directly.
    // Queued: dropping the effect deletes the animation, which is still in its signal here.
    QObject::connect(
        fade, &QPropertyAnimation::finished, page,
        [page, effect] {
            if (page->graphicsEffect() == effect) page->setGraphicsEffect(nullptr);
        },
        Qt::QueuedConnection);
    page->show();
    fade->start();
    return page;
}

}  // namespace zelmor
