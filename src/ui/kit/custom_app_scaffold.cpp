/*
 * Switches between a page's content and a loading indicator in a stacked layout, and lays the
 * content out with or without scrolling. Padding and scrolling both go through _placeContent,
 * which moves the one content widget between the page's own layout and a holder inside a scroll
 * area that is kept only while scrolling is on. setStatus just picks the visible page, so the
 * content keeps its state while hidden.
 */
#include "ui/kit/custom_app_scaffold.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/i18n/translations.h"
#include "ui/kit/custom_gradient_loading.h"
#include "ui/styles/app_colors.h"

namespace zelmor {

CustomAppScaffold::CustomAppScaffold(QWidget* content, QWidget* parent)
    : QWidget(parent), _content(content), _background(AppColors::background) {
    setObjectName("customAppScaffold");
    // A click on the background lands here and takes the focus; that is what empties the
    // fields' focus.
    setFocusPolicy(Qt::ClickFocus);

    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);

    _contentPage = new QWidget(this);
    _contentPage->setObjectName("scaffoldContent");
    _contentLayout = new QVBoxLayout(_contentPage);
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    // The first widget added becomes the current one, so the content shows until a loading status
    // arrives.
    _stack->addWidget(_contentPage);

    const std::string_view loadingText = t().general.loading;
    _loading = new CustomGradientLoading(
        QString::fromUtf8(loadingText.data(), static_cast<qsizetype>(loadingText.size())), this);
    _stack->addWidget(_loading);

    _placeContent();
}

void CustomAppScaffold::setStatus(CubitStateStatusEnum status) {
    _status = status;
    _stack->setCurrentWidget(status == CubitStateStatusEnum::loading
                                 ? static_cast<QWidget*>(_loading)
                                 : _contentPage);
}

void CustomAppScaffold::setContentPadding(QMargins padding) {
    _padding = padding;
    _placeContent();
}

void CustomAppScaffold::setScrollable(bool scrollable) {
    if (_scrollable == scrollable)
        return;
    _scrollable = scrollable;
    _placeContent();
}

void CustomAppScaffold::setBackgroundColor(QColor color) {
    _background = color;
    update();
}

// The content sits either straight in the page, padded, or in a vertical scroll area whose
// scrolled widget carries the padding, so the padding scrolls with it.
void CustomAppScaffold::_placeContent() {
    // Without content there is nothing to place; a padding or scroll setting is still stored.
    if (_content == nullptr)
        return;
    if (_scrollable) {
        if (_scrollArea == nullptr) {
            _scrollArea = new QScrollArea(_contentPage);
            _scrollArea->setObjectName("scaffoldScroll");
            _scrollArea->setFrameShape(QFrame::NoFrame);
            _scrollArea->setWidgetResizable(true);
            _scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // The page's own colour shows through the scroll area.
            _scrollArea->viewport()->setAutoFillBackground(false);
            auto* holder = new QWidget;
            holder->setObjectName("scaffoldScrolled");
            holder->setAutoFillBackground(false);
            new QVBoxLayout(holder);
            _scrollArea->setWidget(holder);
            _contentLayout->addWidget(_scrollArea);
        }
        QWidget* holder = _scrollArea->widget();
        // Adding the content here also reparents it to the holder and takes it out of the page's
        // layout.
        holder->layout()->addWidget(_content);
        holder->layout()->setContentsMargins(_padding);
        // The holder carries the padding now; margins left on the page would add to it.
        _contentLayout->setContentsMargins(0, 0, 0, 0);
    } else {
        // Takes the content back from the holder before the scroll area goes, since deleting the
        // area destroys the holder and whatever is still inside it.
        _contentLayout->addWidget(_content);
        _contentLayout->setContentsMargins(_padding);
        if (_scrollArea != nullptr) {
            _contentLayout->removeWidget(_scrollArea);
            _scrollArea->deleteLater();
            // Cleared at once, as the deletion waits for the event loop; a later switch back to
            // scrolling builds a new area.
            _scrollArea = nullptr;
        }
    }
}

void CustomAppScaffold::mousePressEvent(QMouseEvent* event) {
    // isAncestorOf is false for the scaffold itself and for widgets elsewhere, so only a focused
    // descendant loses the focus.
    if (QWidget* holder = QApplication::focusWidget(); holder != nullptr && isAncestorOf(holder))
        holder->clearFocus();
    QWidget::mousePressEvent(event);
}

void CustomAppScaffold::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), _background);
}

}  // namespace zelmor
