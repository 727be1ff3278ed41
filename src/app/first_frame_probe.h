#pragma once

#include <functional>

class QWidget;

namespace zelmor {

// Runs `then` once, on the event loop's turn after `window` was first painted, so that it does
// not hold back what the user first sees. With `atLatestMs` >= 0 it runs after that long even if
// the window was not painted yet (a window started minimised or on a hidden desktop gets no
// paint). Several callbacks on one window run in the order they were given.
void afterFirstFrame(QWidget& window, std::function<void()> then, int atLatestMs = -1);

// For the start-up benchmark: once `window` has been painted for the first time, writes
// "first-frame" to the standard output and quits the program with 0.
void exitAfterFirstFrame(QWidget& window);

}  // namespace zelmor
