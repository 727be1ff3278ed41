#pragma once

#include <QVBoxLayout>
#include <QWidget>

namespace zelmor {

// The page a route shows around one screen: the screen is built with the page's arguments and
// fills it edge to edge.
template <typename View>
class ViewPage : public QWidget {
public:
    template <typename... Args>
    explicit ViewPage(Args&... args) : _view(new View(args..., this)) {
        auto* frame = new QVBoxLayout(this);
        frame->setContentsMargins(0, 0, 0, 0);
        frame->addWidget(_view);
    }

    View* view() const { return _view; }

private:
    View* _view;
};

}  // namespace zelmor
