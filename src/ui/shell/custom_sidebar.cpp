/*
 * Shows the navigation entries as a scrolling column of self-painted rows. The panel listens to
 * two sources: a change in the cubit goes through _onState, which rebuilds the rows only when the
 * entries differ, while a route change only repaints them. Rows hold no highlight state; they ask
 * NavigationController each time they paint. A click on a link goes to the cubit's
 * handleNavigation, whereas a click on a group header folds or unfolds it here without telling the
 * cubit.
 */
#include "ui/shell/custom_sidebar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/state/navigation_controller.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

namespace {
// The title's left edge is the sum of these. A link with an icon starts it at 16 + 24 + 12 = 52,
// one without at 16 + 12 + 12 = 40; a sub link adds 24 to either.
constexpr int kSubEntryIndent = 24;
constexpr int kLeadingGap = 16;
constexpr int kNoIconGap = 12;
constexpr int kTitleGap = 12;
constexpr int kChevronSize = 20;

// Looks one level down and compares the children's urls only. A group without children never holds
// the route.
bool groupHoldsCurrentRoute(const SidebarTileModel& group) {
    for (const SidebarTileModel& child : group.tiles) {
        if (NavigationController::isInSameRoute(child.url))
            return true;
    }
    return false;
}
}  // namespace

SidebarRow::SidebarRow(SidebarTileModel tile, Kind kind, QWidget* parent)
    : QAbstractButton(parent), _tile(std::move(tile)), _kind(kind) {
    // The button's own text carries the title from here on: painting, the accessible name and
    // CustomSidebar::rowTitled read it there.
    setText(QString::fromStdString(_tile.title));
    setObjectName(QStringLiteral("sidebarRow"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text());
}

// Changes only the header's look, that is its chevron and text colour. Showing or hiding the
// children is up to whoever calls this.
void SidebarRow::setExpanded(bool expanded) {
    _expanded = expanded;
    update();
}

bool SidebarRow::isHighlighted() const {
    // A group's own url isn't consulted; it lights up through its children, even while they are
    // folded away.
    if (_kind == Kind::group)
        return groupHoldsCurrentRoute(_tile);
    return NavigationController::isInSameRoute(_tile.url);
}

QColor SidebarRow::backgroundColor() const {
    if (!isHighlighted())
        return QColor(AppColors::sidebarGrey);
    return _kind == Kind::subLink ? QColor(AppColors::lightGrey) : QColor(AppColors::primaryRed);
}

QColor SidebarRow::textColor() const {
    // A highlighted sub link has a light grey background, so it keeps the dark text like a row
    // that isn't highlighted.
    const bool onRed = isHighlighted() && _kind != Kind::subLink;
    // A red group keeps dark text while folded: white only reads as "open here".
    const bool white = onRed && (_kind == Kind::link || _expanded);
    return white ? QColor(AppColors::white) : QColor(AppColors::text);
}

QSize SidebarRow::sizeHint() const {
    return {CustomSidebar::kWidth, kHeight};
}

void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), backgroundColor());
    // Half-transparent red over the background already painted. On a row that is primaryRed anyway
    // the blend gives the same red, so hovering shows only on the grey ones.
    if (_hovered) {
        QColor tint(AppColors::primaryRed);
        tint.setAlphaF(0.5);
        painter.fillRect(rect(), tint);
    }
    if (hasFocus()) {
        // A pen 2 wide covers one pixel on each side of its path. The inset of 1 therefore keeps
        // the whole frame inside the row, where it isn't clipped.
        QPen focusPen(QColor(AppColors::darkRed), 2);
        painter.setPen(focusPen);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

    const QColor ink = textColor();
    int x = (_kind == Kind::subLink ? kSubEntryIndent : 0) + kLeadingGap;
    if (_tile.icon.empty()) {
        x += kNoIconGap;
    } else {
        const QPixmap icon = IconHelper::build(QString::fromStdString(_tile.icon), ink, kIconSize);
        painter.drawPixmap(QPoint(x, (height() - kIconSize) / 2), icon);
        x += kIconSize;
    }
    x += kTitleGap;

    // From here the row is laid out from the right edge inwards. A group gives up room for its
    // chevron first, so a long title is cut before it instead of running under it.
    int right = width() - AppSpace::l;
    if (_kind == Kind::group) {
        const QString chevron = _expanded ? AppAssets::arrowUp32 : AppAssets::arrowDown32;
        painter.drawPixmap(QPoint(right - kChevronSize, (height() - kChevronSize) / 2),
                           IconHelper::build(chevron, ink, kChevronSize));
        right -= kChevronSize + AppSpace::n;
    }

    const TextStyle style = AppTextStyles::normal(ink);
    painter.setFont(style.font());
    painter.setPen(ink);
    // In a very narrow row the left edge can pass the right one; the box is then 0 wide, not
    // negative.
    const QRect textBox(x, 0, std::max(0, right - x), height());
    // The metrics come from the painter after setFont, so the title is shortened with the font it
    // is drawn in.
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
}

void SidebarRow::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent* event) {
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SidebarRow::keyPressEvent(QKeyEvent* event) {
    // Both Enter keys go through click() and so emit the same clicked signal as the mouse. Other
    // keys, Space among them, are left to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

CustomSidebar::CustomSidebar(SidebarCubit& cubit, QWidget* parent)
    : QScrollArea(parent), _cubit(cubit) {
    setObjectName(QStringLiteral("customSidebar"));
    setFixedWidth(kWidth);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the content follow the viewport's width, so the rows narrow when the vertical scroll
    // bar appears.
    setWidgetResizable(true);
    QPalette panel = palette();
    panel.setColor(QPalette::Window, QColor(AppColors::sidebarGrey));
    setPalette(panel);
    setAutoFillBackground(true);

    _content = new QWidget;
    _content->setPalette(panel);
    _content->setAutoFillBackground(true);
    _layout = new QVBoxLayout(_content);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // The scroll area owns the content from here. It stays for the panel's lifetime; a rebuild
    // replaces only what is in its layout.
    setWidget(_content);

    connect(&_cubit, &CubitBase::changed, this, &CustomSidebar::_onState);
    // A navigation made elsewhere (a screen's own button) moves the highlight too.
    connect(&NavigationController::instance(), &NavigationController::routeStream, this,
            [this] { _content->update(); for (SidebarRow* row : rows()) row->update(); });
    // The signal tells only of later changes, so the present state is fetched once by hand. The
    // content and its layout must exist by now.
    _onState();
}

QList<SidebarRow*> CustomSidebar::rows() const {
    // The search goes down to any depth, so rows inside folded groups are included.
    return _content->findChildren<SidebarRow*>();
}

SidebarRow* CustomSidebar::rowTitled(const QString& title) const {
    // The title must match exactly. With equal titles the first one in the order of rows() wins,
    // and without a match the result is null.
    for (SidebarRow* row : rows()) {
        if (row->text() == title)
            return row;
    }
    return nullptr;
}

void CustomSidebar::_onState() {
    setVisible(_cubit.isVisible());
    // Rebuilding only on a real difference keeps the groups the user has unfolded as they are; a
    // rebuild sets them by the current route again.
    if (_cubit.sidebarItems() != _shown)
        _rebuild();
    for (SidebarRow* row : rows())
        row->update();
}

void CustomSidebar::_rebuild() {
    _shown = _cubit.sidebarItems();
    // Deleting a layout item doesn't delete its widget, so both are dealt with. The widget goes
    // through deleteLater because a rebuild may start inside a row's own click, by way of
    // handleNavigation. The stretch at the end has no widget; a group takes its header and
    // children with it.
    while (QLayoutItem* item = _layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }

    const auto addLink = [this](QVBoxLayout* into, const SidebarTileModel& tile,
                                SidebarRow::Kind kind) {
        auto* row = new SidebarRow(tile, kind);
        // The url is copied into the handler because tile refers into _shown, which the next
        // rebuild overwrites.
        connect(row, &QAbstractButton::clicked, this,
                [this, url = tile.url] { _cubit.handleNavigation(url); });
        into->addWidget(row);
    };

    for (const SidebarTileModel& tile : _shown) {
        if (!tile.isGroup()) {
            addLink(_layout, tile, SidebarRow::Kind::link);
            continue;
        }
        auto* group = new QWidget;
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->setContentsMargins(0, 0, 0, 0);
        groupLayout->setSpacing(0);
        auto* header = new SidebarRow(tile, SidebarRow::Kind::group);
        auto* children = new QWidget;
        auto* childLayout = new QVBoxLayout(children);
        childLayout->setContentsMargins(0, 0, 0, 0);
        childLayout->setSpacing(0);
        for (const SidebarTileModel& child : tile.tiles)
            addLink(childLayout, child, SidebarRow::Kind::subLink);
        groupLayout->addWidget(header);
        groupLayout->addWidget(children);

        // Groups open folded, except the one holding the screen on show: this panel is made
        // afresh for every instrument screen, and folding the group the user just opened
        // would hide where they are.
        const bool open = groupHoldsCurrentRoute(tile);
        header->setExpanded(open);
        // By now the children have a parent through the layout. Made visible without one, they
        // would open as a window of their own.
        children->setVisible(open);
        // The header is flipped first and the children then follow its new state, so the two can't
        // drift apart. Both pointers belong to the same group, and the connection ends with the
        // header.
        connect(header, &QAbstractButton::clicked, header, [header, children] {
            header->setExpanded(!header->isExpanded());
            children->setVisible(header->isExpanded());
        });
        _layout->addWidget(group);
    }
    // Takes up the height left over, so a short list stays at the top. The next rebuild removes it
    // with the other items.
    _layout->addStretch(1);
}

}  // namespace zelmor
