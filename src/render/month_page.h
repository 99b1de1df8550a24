// The one routine that composes a month page with its scribbles: the first pass of the page, the
// replay of the log, and the layers that lie over the scribbles. The window, the printer, the export
// tool and the benchmarks all draw through it.
#pragma once

#include "render/cal_wrt.h"
#include "scribble/gml.h"

#include <QRect>

namespace tv {

// The parts of a composition, in the order they are drawn.
enum class PagePart : unsigned {
    FirstPass = 1,   // the page with its layers; on the screen it also refreshes the clean page
    Scribbles = 2,   // the replay of the log
    SecondPass = 4,  // the layers set to lie over the scribbles
};
inline constexpr unsigned kWholePage = 7;
constexpr unsigned operator|(PagePart a, PagePart b) { return static_cast<unsigned>(a) | static_cast<unsigned>(b); }

struct MonthPage {
    int year = 0;
    int month = 0;
    QRect page;  // where the picture lies on the surface
    PageTarget target = PageTarget::Screen;
    PageScribbles scribbles;  // the log and the stamps; no log: nothing is replayed
    // The screen's clean page: the first pass refreshes it, the eraser copies from it. A page on
    // paper has one drawn at its own scale when an eraser first needs it, and this stays untouched.
    CleanPage* cleanPage = nullptr;
};

// Draws the chosen parts. An error in the first pass still lets the scribbles be drawn (the second
// pass is then left out); the first error is thrown at the end. `found` holds what the replay found,
// also when it throws.
void DrawMonthPage(Surface& canvas, const MonthPage& request, unsigned parts, ReplayResult& found);
// The objects of a month's log as the replay counts them (replayed on a tiny page: only the count is
// wanted); a damaged object stops the replay, and those before it are counted.
int ReplayedObjectCount(int year, int month, const ScribbleLines& lines, const PageScribbles& stamps);

// Takes the clean page (as runs) from a freshly drawn page image and sets the eraser's square to 1/24
// of it.
void RefreshCleanPage(CleanPage& clean, const QImage& page);

}  // namespace tv
