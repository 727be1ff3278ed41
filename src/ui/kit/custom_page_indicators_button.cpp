/*
 * Shows numbered page buttons between a back and a forward arrow. Clicks on arrows and numbers
 * alike go through choose(), which checks the range, stores the page, rebuilds the row and emits
 * pageChosen(). _rebuild() gets the numbers and gaps to show from pageIndicatorEntries(), replaces
 * the strip of numbers with a new one and sets the state of the arrows. Pages count from 1
 * throughout.
 */
#include "ui/kit/custom_page_indicators_button.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/kit/custom_hover_icon_button.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"

namespace zelmor {

namespace {
// Marks a "..." in the list of entries; 0 cannot clash with a page, as pages start at 1.
constexpr int kGap = 0;
constexpr int kMaxPagesShownWhole = 5;
}  // namespace

// With 10 pages, page 1 gives 1 2 3 gap 10, page 5 gives 1 gap 4 5 6 gap 10, and page 10 gives 1
// gap 8 9 10. A count of 0 gives an empty list.
std::vector<int> pageIndicatorEntries(int currentPage, int pageCount) {
    std::vector<int> entries;
    if (pageCount <= kMaxPagesShownWhole) {
        for (int page = 1; page <= pageCount; ++page)
            entries.push_back(page);
        return entries;
    }
    std::vector<int> middle;
    if (currentPage <= 2) {
        middle = {2, 3, kGap};
    } else if (currentPage > pageCount - 2) {
        middle = {kGap, pageCount - 2, pageCount - 1};
    } else {
        middle = {kGap, currentPage - 1, currentPage, currentPage + 1, kGap};
    }
    entries.push_back(1);
    entries.insert(entries.end(), middle.begin(), middle.end());
    entries.push_back(pageCount);
    // A page number shows once, at its first place; gaps all stay.
    std::vector<int> unique;
    for (int entry : entries) {
        if (entry == kGap || std::find(unique.begin(), unique.end(), entry) == unique.end())
            unique.push_back(entry);
    }
    return unique;
}

// The page count rounds up: 21 items at 10 a page give (21 + 9) / 10 = 3, and 20 items give 2. A
// negative total counts as 0 items and so gives no pages.
CustomPageIndicatorsButton::CustomPageIndicatorsButton(int totalItems, int itemsPerPage,
                                                       QWidget* parent)
    : QWidget(parent),
      // A page size of zero would divide by zero; such a list has no pages to show.
      _pageCount(itemsPerPage > 0 ? (std::max(totalItems, 0) + itemsPerPage - 1) / itemsPerPage
                                  : 0) {
    setObjectName("customPageIndicatorsButton");
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(AppSpace::n);

    _previous = new CustomHoverIconButton(AppAssets::arrowLeft, 24, this);
    _previous->setObjectName("previousPage");
    _next = new CustomHoverIconButton(AppAssets::arrowRight, 24, this);
    _next->setObjectName("nextPage");
    // The arrows read _currentPage at the moment of the click, so these connections stay right
    // across rebuilds.
    connect(_previous, &QAbstractButton::clicked, this, [this] { choose(_currentPage - 1); });
    connect(_next, &QAbstractButton::clicked, this, [this] { choose(_currentPage + 1); });

    // Both arrows must be in the row before _rebuild() runs, because it inserts the numbers at
    // index 1, between them.
    _row->addWidget(_previous);
    _row->addWidget(_next);
    _rebuild();
}

void CustomPageIndicatorsButton::choose(int page) {
    // A page out of range is ignored without a signal. Choosing the current page again still
    // rebuilds the row and emits.
    if (page < 1 || page > _pageCount)
        return;
    _currentPage = page;
    // Rebuilding comes before the signal, so a slot that calls pageButton() finds the new buttons.
    _rebuild();
    emit pageChosen(page);
}

QWidget* CustomPageIndicatorsButton::pageButton(int page) const {
    if (_numbers == nullptr)
        return nullptr;
    // The search covers only the current strip, so an old one awaiting deletion cannot match. A
    // page hidden behind a gap gives null.
    return _numbers->findChild<QWidget*>(QStringLiteral("page_%1").arg(page),
                                         Qt::FindDirectChildrenOnly);
}

void CustomPageIndicatorsButton::_rebuild() {
    _entries = pageIndicatorEntries(_currentPage, _pageCount);

    // The numbers are rebuilt whole: a handful of buttons, and the set changes shape with the
    // page. A button being clicked is deleted later, once its click has returned.
    const QWidget* focused = QApplication::focusWidget();
    // Read before the old strip is hidden, because hiding it takes the focus away from its
    // buttons.
    const bool keyboardOnNumbers = _numbers != nullptr && _numbers->isAncestorOf(focused);
    if (_numbers != nullptr) {
        _row->removeWidget(_numbers);
        // deleteLater() keeps the old strip alive until control is back in the event loop; hiding
        // it now stops it showing beside the new one.
        _numbers->hide();
        _numbers->deleteLater();
    }
    _numbers = new QWidget(this);
    auto* numbers = new QHBoxLayout(_numbers);
    numbers->setContentsMargins(0, 0, 0, 0);
    numbers->setSpacing(AppSpace::n);
    const QColor dark(AppColors::text);
    for (int entry : _entries) {
        if (entry == kGap) {
            auto* gap = new QLabel(QStringLiteral("..."), _numbers);
            gap->setObjectName("pageGap");
            gap->setFixedSize(kGapWidth, kNumberSize);
            gap->setAlignment(Qt::AlignCenter);
            gap->setStyleSheet(AppTextStyles::normal(dark).styleSheet());
            numbers->addWidget(gap);
            continue;
        }
        const bool current = entry == _currentPage;
        auto* number = new QPushButton(QString::number(entry), _numbers);
        number->setObjectName(QStringLiteral("page_%1").arg(entry));
        number->setFixedSize(kNumberSize, kNumberSize);
        number->setCursor(Qt::PointingHandCursor);
        number->setCheckable(false);
        // In a dialog, an auto-default button could become the one that Enter clicks.
        number->setAutoDefault(false);
        const QColor fill = current ? QColor(AppColors::primaryRed) : QColor(AppColors::white);
        const QColor border = current ? fill : QColor(AppColors::lightGrey);
        const QColor text = current ? QColor(AppColors::white) : dark;
        // Each arg() call fills the lowest markers still left: fill and border, then the radius,
        // then the text style and hover colour. The order of the calls therefore matters.
        number->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: %3px;"
                           " %4 }"
                           " QPushButton:hover { border-color: %5; }")
                .arg(fill.name(), border.name())
                .arg(static_cast<int>(AppBox::radiusSmall))
                .arg(AppTextStyles::normal(text).styleSheet(),
                     QColor(AppColors::primaryRed).name()));
        // `entry` is captured by value, since the loop variable is gone by the time of a click.
        connect(number, &QPushButton::clicked, this, [this, entry] { choose(entry); });
        numbers->addWidget(number);
    }
    _row->insertWidget(1, _numbers);
    // Someone paging with the keyboard stays on the page just chosen.
    if (keyboardOnNumbers) {
        if (QWidget* current = pageButton(_currentPage))
            current->setFocus(Qt::TabFocusReason);
    }

    const bool canGoBack = _currentPage != 1;
    const bool canGoOn = _currentPage < _pageCount;
    const QColor enabled(AppColors::primaryRed);
    const QColor disabled(AppColors::secondaryText);
    _previous->setEnabled(canGoBack);
    // The colour is set along with the enabled state because CustomHoverIconButton draws its icon
    // in the given colour even when disabled.
    _previous->setIconColor(canGoBack ? enabled : disabled);
    _next->setEnabled(canGoOn);
    _next->setIconColor(canGoOn ? enabled : disabled);
}

}  // namespace zelmor
