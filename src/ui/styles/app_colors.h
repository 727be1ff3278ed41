#pragma once

#include <QColor>
#include <QRgb>

namespace zelmor {

// Red, green and blue of a colour given to the PDF writer.
struct PdfRgb {
    int r;
    int g;
    int b;

    QColor toColor() const { return QColor(r, g, b); }
    friend constexpr bool operator==(const PdfRgb&, const PdfRgb&) = default;
};

// Every colour of the window, as ARGB. QColor converts from these implicitly
// (`QColor(AppColors::primaryRed)`), and constexpr values can live in tables.
struct AppColors {
    // Buttons, selected tabs, the title bar, the check box, the page title's bar.
    static constexpr QRgb primaryRed = 0xFFA62017;
    // Start of the red gradient (left), which ends in primaryRed.
    static constexpr QRgb darkRed = 0xFF781710;
    // Body text; the same value as AppTextStyles' default colour.
    static constexpr QRgb text = 0xFF2F2F2F;
    // Subtitles, values, field labels, disabled arrows.
    static constexpr QRgb secondaryText = 0xFF8F8F8F;
    // Borders, panels, dividers, the start of the loading gradient.
    static constexpr QRgb lightGrey = 0xFFD9D9D9;
    // The sidebar's panel.
    static constexpr QRgb sidebarGrey = 0xFFF2F2F2;
    // Dialog background and icons drawn on red.
    static constexpr QRgb offWhite = 0xFFFAFAFA;
    static constexpr QRgb fieldError = 0xFFA72A2A;
    static constexpr QRgb fieldErrorFocused = 0xFFE33838;
    static constexpr QRgb background = 0xFFFFFFFF;
    static constexpr QRgb white = 0xFFFFFFFF;

    // Notification frames and their icons, by status.
    static constexpr QRgb notificationSuccess = 0xFF7DC58C;
    static constexpr QRgb notificationFailed = 0xFFA72A2A;
    static constexpr QRgb notificationInfo = 0xFF50A6DA;

    // Report colours.
    static constexpr PdfRgb pdfRedZelmor{166, 32, 23};
    static constexpr PdfRgb pdfBlackFont{47, 47, 47};
    static constexpr PdfRgb pdfGrayLight{217, 217, 217};
    static constexpr PdfRgb pdfWhite{255, 255, 255};
};

}  // namespace zelmor
