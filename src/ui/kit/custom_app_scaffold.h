#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

#include "core/state/cubit.h"

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace zelmor {

class CustomGradientLoading;

// The frame of every page: the content padded on the page colour, optionally scrolled
// vertically, replaced by the loading ring while the page's state is loading. A click on the
// page's background takes the keyboard focus away from whatever field holds it.
class CustomAppScaffold : public QWidget {
    Q_OBJECT

public:
    explicit CustomAppScaffold(QWidget* content, QWidget* parent = nullptr);

    void setStatus(CubitStateStatusEnum status);
    CubitStateStatusEnum status() const { return _status; }
    void setContentPadding(QMargins padding);
    QMargins contentPadding() const { return _padding; }
    void setScrollable(bool scrollable);
    bool isScrollable() const { return _scrollable; }
    void setBackgroundColor(QColor color);
    QColor backgroundColor() const { return _background; }

    QWidget* content() const { return _content; }
    CustomGradientLoading* loadingIndicator() const { return _loading; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _placeContent();

    QWidget* _content = nullptr;
    QWidget* _contentPage = nullptr;
    QVBoxLayout* _contentLayout = nullptr;
    QScrollArea* _scrollArea = nullptr;
    QStackedLayout* _stack = nullptr;
    CustomGradientLoading* _loading = nullptr;
    CubitStateStatusEnum _status = CubitStateStatusEnum::initial;
    QMargins _padding;
    bool _scrollable = false;
    QColor _background;
};

}  // namespace zelmor
