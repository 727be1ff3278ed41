#pragma once

#include <QAbstractButton>
#include <QScrollArea>

#include "ui/shell/sidebar_cubit.h"

class QVBoxLayout;

namespace zelmor {

// One row of the sidebar: a link, or the header of a group. It paints itself from the route
// of the moment, so a navigation only needs a repaint, not a rebuild.
class SidebarRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 64;
    static constexpr int kIconSize = 24;

    enum class Kind { link, subLink, group };

    SidebarRow(SidebarTileModel tile, Kind kind, QWidget* parent = nullptr);

    const SidebarTileModel& tile() const { return _tile; }
    Kind kind() const { return _kind; }
    // A group's children are shown.
    bool isExpanded() const { return _expanded; }
    void setExpanded(bool expanded);

    // What the row shows now, by the rules of the current route.
    bool isHighlighted() const;
    QColor backgroundColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SidebarTileModel _tile;
    Kind _kind;
    bool _expanded = false;
    bool _hovered = false;
};

// The panel at the left of the instrument screens: the SidebarCubit's entries, one row each,
// groups expandable. Shown only while the cubit says so.
class CustomSidebar : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kWidth = 303;

    explicit CustomSidebar(SidebarCubit& cubit, QWidget* parent = nullptr);

    QList<SidebarRow*> rows() const;
    SidebarRow* rowTitled(const QString& title) const;

private:
    void _rebuild();
    void _onState();

    SidebarCubit& _cubit;
    QWidget* _content = nullptr;
    QVBoxLayout* _layout = nullptr;
    std::vector<SidebarTileModel> _shown;
};

}  // namespace zelmor
