// Sets the application's window icon once the main window has put its first frame on the screen.
#pragma once

#include <QIcon>
#include <functional>

class QWidget;

namespace tv {

// Reading the icon's pictures (and looking the icon up in the desktop's theme) takes several
// milliseconds of the start, for an icon the window system shows beside the window, not in it. So
// `makeIcon` runs, and its icon becomes QApplication's window icon, right after the first pass of
// paints of `window` has ended, or at once when the window is minimised and so paints nothing. Call
// after the window has been shown.
void setWindowIconAfterFirstFrame(QWidget& window, std::function<QIcon()> makeIcon);

}  // namespace tv
