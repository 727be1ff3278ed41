#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "report/pdf_assets.h"
#include "report/pdf_block.h"

namespace zelmor {

// The page composer. Blocks arrive laid out (their heights exact); the composer places them
// one under the other on A4 pages below the header band, starting a new page when a block does
// not fit, and lets tables flow across pages row by row. Nothing is painted until toPdf(): once
// the page count is known every page is painted, with its header and footer, through one
// QPdfWriter.
class PdfController {
public:
    // Registers the report fonts and starts the first page.
    explicit PdfController(std::shared_ptr<const PdfAssets> assets);
    ~PdfController();
    PdfController(const PdfController&) = delete;
    PdfController& operator=(const PdfController&) = delete;

    const PdfAssets& assets() const { return *_assets; }
    std::shared_ptr<const PdfAssets> sharedAssets() const { return _assets; }

    // Places one block: an empty block is skipped without a gap; a block taller than what is
    // left goes to a new page (one that fits exactly stays); the cursor then moves by the
    // block's height plus `spacing`. Only a block taller than a whole page is cut, where it
    // allows (between the lines of a long text): it starts at the cursor and flows onto as many
    // pages as it needs.
    void addSync(const PdfBlock& block, double spacing = PdfConstants::kDefaultSpacing);
    // The same for blocks that carry pictures; always spaced 20.
    void addAsync(const PdfBlock& block) { addSync(block); }
    // Places a flowing table: it starts on a new page only when less than 120 is left and the
    // table is taller than 120, or when its lead, header row and first row do not fit together;
    // otherwise it starts at the cursor and flows on. Afterwards the cursor is on the table's
    // last page, 20 below its end position. A table without rows is skipped, lead included.
    void addTableSync(PdfTable table);
    void addBlankPage();
    // Starts a new page when less than `minimumHeight` is left.
    void addBlankPageIfLessThan(double minimumHeight = 450);

    // The bands painted on every page (see buildHeader and buildFooter).
    void setHeader(PdfBand header) { _header = std::move(header); }
    void setFooter(PdfBand footer) { _footer = std::move(footer); }

    // The PDF's document information.
    struct DocumentInfo {
        QString title;
        QString author;
        QString subject;
        QString creator;
    };
    void setDocumentInfo(DocumentInfo info) { _info = std::move(info); }
    const DocumentInfo& documentInfo() const { return _info; }

    int pageCount() const { return static_cast<int>(_pages.size()); }
    // Index (from 0) of the page that receives the next block.
    int currentPageIndex() const { return _currentPage; }
    double currentY() const { return _currentY; }
    double internalHeight() const { return _internalHeight; }
    double availableHeight() const { return _internalHeight - _currentY; }

    // Paints every page and gives the finished document.
    QByteArray toPdf() const;

private:
    struct Placed {
        double y;
        PdfBlock block;
    };
    struct Page {
        std::vector<Placed> blocks;
    };

    struct LaidOutTable {
        PdfTable table;
        PdfTableLayout layout;
    };

    void _newPage();
    // Places one stretch of a table on the current page, from `firstRow`; returns the row after
    // the last one placed.
    std::size_t _placeTableRows(const std::shared_ptr<const LaidOutTable>& table,
                                std::size_t firstRow, double top);

    std::shared_ptr<const PdfAssets> _assets;
    std::vector<Page> _pages;
    int _currentPage = 0;
    double _currentY = 0;
    double _headerSize = PdfConstants::kHeaderHeight;
    double _footerSize = PdfConstants::kFooterHeight;
    double _internalHeight = PdfConstants::kInternalHeight;
    PdfBand _header;
    PdfBand _footer;
    DocumentInfo _info;
};

}  // namespace zelmor
