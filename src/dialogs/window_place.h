// Where top-level windows go on the screens: a dialog centred on its screen, and a saved window place
// that must still be reachable.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace tv {

// Moves the window so that its frame is centred on the available area of the screen that holds its
// parent window (the primary screen when it has none).
void centreOnScreen(QWidget* window);

// Where a window of `size` saved at `saved` (its frame's top-left corner) opens. The saved place when
// enough of the window's top strip (where it is taken to be moved) lies on some screen; else, as when
// the screen it was on is gone, the nearest place inside the primary screen's available area.
QPoint reachablePlace(const QPoint& saved, const QSize& size);

// A window size brought into the available area of the screen at `place` (the primary screen when
// none is there): a saved size larger than the screen, as 841 x 594 is at 200 % on a small screen,
// shrinks to fit.
QSize fittedSize(const QPoint& place, const QSize& size);

// The place nearest to `saved` where a window of `size` lies wholly in the available area of the
// screen at `saved` (the primary screen when none is there).
QPoint fittedPlace(const QPoint& saved, const QSize& size);

}  // namespace tv
