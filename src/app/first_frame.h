// Work that the start leaves until the main window has put its first frame on the screen.
#pragma once

#include <QIcon>
#include <functional>

class QWidget;

namespace tv {

// Runs `work` right after the first pass of paints of `window` has ended (the window's children are
// painted in the same pass and the frame has gone to the screen), or at once when the window is
// minimised or hidden and so paints nothing. For what the start needs soon but the first frame does
// not show. Call after the window has been shown.
void afterFirstFrame(QWidget& window, std::function<void()> work);

// Reading the icon's pictures (and looking the icon up in the desktop's theme) takes several
// milliseconds of the start, for an icon the window system shows beside the window, not in it. So
// `makeIcon` runs, and its icon becomes QApplication's window icon, after the first frame as above.
void setWindowIconAfterFirstFrame(QWidget& window, std::function<QIcon()> makeIcon);

}  // namespace tv
