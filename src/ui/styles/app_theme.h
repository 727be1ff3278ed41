#pragma once

#include <QPalette>

class QApplication;

namespace zelmor {

// The application-wide look: loads the fonts from the resources, then gives the application our
// style (the platform's, with our scroll bars), default font (regular text, 14 px) and palette.
// Call once, after the QApplication exists and before the first window is built. Answers whether
// every font loaded.
struct AppTheme {
    // The faces registered now: all four, or none when the caller registers them with
    // AppFonts::load() before any widget lays out or draws text. Registering the first face
    // starts the font database (fontconfig reads the system's configuration and every
    // installed font is listed), which takes several milliseconds.
    enum class Faces { all, none };

    static bool apply(QApplication& app, Faces faces = Faces::all);
    static QPalette palette();
};

}  // namespace zelmor
