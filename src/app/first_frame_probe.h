#pragma once

class QWidget;

namespace zelmor {

// For the start-up benchmark: once `window` has been painted for the first time, writes
// "first-frame" to the standard output and quits the program with 0.
void exitAfterFirstFrame(QWidget& window);

}  // namespace zelmor
