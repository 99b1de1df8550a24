/*
 * Draws one month into an image of its own with the screen's page routine, deriving both text
 * resolution and pen width from one ratio of small width to reference width, so the two shrink
 * together.
 */
#include "year/small_page.h"

#include "common/numbers.h"
#include "render/month_page.h"
#include "surface/bitmap.h"
#include "surface/surface.h"

#include <algorithm>
#include <exception>

namespace tv {
namespace {

// Only widths count. A width below 1 on either side gives 1.0, which avoids a division by zero.
double shrink(const SmallPage& page) {
    if (page.reference.width() < 1 || page.size.width() < 1) return 1.0;
    return static_cast<double>(page.size.width()) / page.reference.width();
}

}  // namespace

// A page 210 wide for a reference of 841 at 96 dpi gives 96 × 0.25, so 24; never below 1.
int smallPageDpi(const SmallPage& page) { return std::max(1, roundToInt(page.referenceDpi * shrink(page))); }

double smallPageLineScale(const SmallPage& page) { return page.referenceDpi / 96.0 * shrink(page); }

QImage drawSmallPage(const SmallPage& page, const ScribbleLines* lines, const PageScribbles& stamps) {
    QImage image = makeSurfaceImage(page.size.width(), page.size.height(), smallPageDpi(page));
    // An image that could not be made is returned null, before anything draws on it.
    if (image.isNull()) return image;
    MonthPage request;
    request.year = page.year;
    request.month = page.month;
    request.page = QRect(QPoint(0, 0), page.size);
    request.target = PageTarget::Screen;
    request.scribbles = stamps;
    request.scribbles.lines = lines;
    request.scribbles.plan = {};
    CleanPage clean;
    request.cleanPage = &clean;
    Surface surface(&image);
    surface.setLineScale(smallPageLineScale(page));
    ReplayResult found;
    try {
        DrawMonthPage(surface, request, kWholePage, found);
    } catch (const std::exception&) {
        // The page keeps everything else that was drawn, as the window's page does.
    }
    surface.flush();
    return image;
}

}  // namespace tv
