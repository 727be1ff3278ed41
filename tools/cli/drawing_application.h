#pragma once

#include <memory>

class QApplication;

namespace zelmor::cli {

// The commands that draw with the program's widgets (chart, report) need an application object
// with the program's look, though nothing is shown: without an explicit choice the offscreen
// platform draws. Qt's own lines (the platform's notes, a missing runtime folder) are held from
// then on, so that a success prints only its result and a failure stays one line;
// printHeldQtMessages shows them where they may explain a failure.
std::unique_ptr<QApplication> startDrawingApplication();
void printHeldQtMessages();

}  // namespace zelmor::cli
