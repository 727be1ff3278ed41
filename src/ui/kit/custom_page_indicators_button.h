#pragma once

#include <vector>

#include <QWidget>

class QHBoxLayout;

namespace zelmor {

class CustomHoverIconButton;

// The entries of a page indicator on `currentPage` of `pageCount`: page numbers, 0 for a gap
// ("..."). Up to five pages all show; beyond that page 1, a middle group around the current
// page and the last page.
std::vector<int> pageIndicatorEntries(int currentPage, int pageCount);

// Page numbers between a left and a right arrow. Choosing a page (a number or an arrow) makes
// it current, redraws and emits pageChosen(); choices outside 1..pageCount do nothing. The item
// counts are read once, on creation.
class CustomPageIndicatorsButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int kNumberSize = 48;
    static constexpr int kGapWidth = 20;

    CustomPageIndicatorsButton(int totalItems, int itemsPerPage, QWidget* parent = nullptr);

    int currentPage() const { return _currentPage; }
    int pageCount() const { return _pageCount; }
    const std::vector<int>& entries() const { return _entries; }
    void choose(int page);

    CustomHoverIconButton* previousButton() const { return _previous; }
    CustomHoverIconButton* nextButton() const { return _next; }
    // The number button of `page` while it is shown; null otherwise.
    QWidget* pageButton(int page) const;

signals:
    void pageChosen(int page);

private:
    void _rebuild();

    int _pageCount;
    int _currentPage = 1;
    std::vector<int> _entries;
    QHBoxLayout* _row = nullptr;
    QWidget* _numbers = nullptr;
    CustomHoverIconButton* _previous = nullptr;
    CustomHoverIconButton* _next = nullptr;
};

}  // namespace zelmor
