// Where top-level windows go on the screens: a dialog centred on its screen.
#pragma once

class QWidget;

namespace tv {

// Moves the window so that its frame is centred on the available area of the screen that holds its
// parent window (the primary screen when it has none).
void centreOnScreen(QWidget* window);

}  // namespace tv
