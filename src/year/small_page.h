// A month page drawn small, as the window's page routine draws it at that size: its texts at a
// resolution that keeps their share of the page, its pens thinned in proportion. The year view's
// pages; free of Qt Widgets so they can be drawn on any thread and measured in benchmarks.
#pragma once

#include "scribble/gml.h"

#include <QImage>
#include <QSize>

namespace tv {

struct SmallPage {
    int year = 0;
    int month = 0;
    QSize size;             // in device pixels
    // The page it stands for: the window's picture in device pixels, at `referenceDpi`. The small
    // page is this page made small: texts at referenceDpi × size / reference.
    QSize reference{841, 548};
    int referenceDpi = 96;
};

// The resolution the small page's texts are drawn at, and the factor its pens are drawn with.
int smallPageDpi(const SmallPage& page);
double smallPageLineScale(const SmallPage& page);

// Draws the page with its scribbles (null lines: none) and the program's stamps; today's mark as the
// window shows it. Reads the settings, holidays and stamps only, so pages may be drawn side by side
// on several threads. A damaged object or a missing picture leaves the rest of the page drawn.
QImage drawSmallPage(const SmallPage& page, const ScribbleLines* lines, const PageScribbles& stamps);

}  // namespace tv
