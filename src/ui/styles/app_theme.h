#pragma once

#include <QPalette>

class QApplication;

namespace zelmor {

// The application-wide look: loads the fonts from the resources, then gives the application our
// style (the platform's, with our scroll bars), default font (regular text, 14 px) and palette.
// Call once, after the QApplication exists and before the first window is built. Answers whether
// every font loaded.
struct AppTheme {
    // The faces registered now: all four, or the regular one alone when the caller registers
    // the others with AppFonts::load() before any widget that uses them is built.
    enum class Faces { all, regularOnly };

    static bool apply(QApplication& app, Faces faces = Faces::all);
    static QPalette palette();
};

}  // namespace zelmor
