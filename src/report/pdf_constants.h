#pragma once

#include <QColor>
#include <Qt>

namespace zelmor {

// Page geometry, colours and text alignments shared by every block of a report. Units are PDF
// points (1/72 inch); the writer runs at 72 dpi so one device unit is one point.
namespace PdfConstants {

// A4 portrait.
inline constexpr double kPageWidth = 595;
inline constexpr double kPageHeight = 842;
inline constexpr double kMarginLeft = 40;
inline constexpr double kMarginRight = 40;
inline constexpr double kMarginTop = 40;
inline constexpr double kMarginBottom = 0;
inline constexpr double kContentWidth = kPageWidth - kMarginLeft - kMarginRight;   // 515
inline constexpr double kClientHeight = kPageHeight - kMarginTop - kMarginBottom;  // 802
inline constexpr double kHeaderHeight = 90;
inline constexpr double kFooterHeight = 50;
inline constexpr double kInternalHeight = kClientHeight - kHeaderHeight - kFooterHeight;  // 662

// The gap the composer leaves below a block unless told otherwise.
inline constexpr double kDefaultSpacing = 20;
// Tables: rows, header row and the rule for moving a table's start to a fresh page.
inline constexpr double kTableRowHeight = 30;
inline constexpr double kTableBreakHeight = 120;
// Key/value cells: half the content width each.
inline constexpr double kCellWidth = 257;
inline constexpr double kCellHeight = 30;
inline constexpr double kTitleHeight = 20;

inline const QColor pdfBlackFont{47, 47, 47};
inline const QColor pdfGrayLight{217, 217, 217};
inline const QColor pdfWhite{255, 255, 255};
inline const QColor pdfRedZelmor{166, 32, 23};

inline constexpr Qt::Alignment kStringLeft = Qt::AlignLeft | Qt::AlignVCenter;
inline constexpr Qt::Alignment kStringRight = Qt::AlignRight | Qt::AlignVCenter;
inline constexpr Qt::Alignment kStringCenter = Qt::AlignCenter;

// The maker's registration line printed in every page's footer.
inline constexpr char kMakerRegistration[] = "Zelmor Instrumentos de Medição";

}  // namespace PdfConstants

}  // namespace zelmor
