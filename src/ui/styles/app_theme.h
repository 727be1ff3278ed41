#pragma once

#include <QPalette>

class QApplication;

namespace zelmor {

// The application-wide look: loads the fonts from the resources, then gives the application our
// style (the platform's, with our scroll bars), default font (regular text, 14 px) and palette.
// Call once, after the QApplication exists and before the first window is built. Answers whether
// every font loaded.
struct AppTheme {
    static bool apply(QApplication& app);
    static QPalette palette();
};

}  // namespace zelmor
