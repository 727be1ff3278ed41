#pragma once

class QWidget;

namespace zelmor {

class CustomFullScreenView;

// Shows `content` alone on a page over the whole window of `over`, fading in like a pushed
// route. The close button and Esc close it; a closed page is deleted with its content.
CustomFullScreenView* showFullScreenPage(QWidget* over, QWidget* content);

}  // namespace zelmor
