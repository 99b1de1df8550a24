#include "print/print_render.h"

#include "common/numbers.h"
#include "render/month_page.h"
#include "surface/paper_page.h"
#include "surface/surface.h"

#include <QPainter>
#include <algorithm>
#include <exception>

namespace tv {

int MmToDots(int millimetres, int dotsPerInch) {
    return roundToInt(static_cast<double>(millimetres) * dotsPerInch / 25.4);
}

QRect PrintPageRect(QSize printable, int dotsPerInch, const PrintMargins& m) {
    const int x = MmToDots(m.left, dotsPerInch);
    const int y = MmToDots(m.top, dotsPerInch);
    const int w = printable.width() - MmToDots(m.left + m.right, dotsPerInch);
    const int h = printable.height() - MmToDots(m.top + m.bottom, dotsPerInch);
    return QRect(x, y, w, h);
}

namespace {

// The whole printed page, first pass to second, onto the surface (a picture or paper).
void drawPrintPage(Surface& surface, int year, int month, const QRect& page, const PageScribbles& scribbles) {
    MonthPage request;
    request.year = year;
    request.month = month;
    request.page = page;
    request.target = PageTarget::Printer;
    request.scribbles = scribbles;
    ReplayResult found;
    DrawMonthPage(surface, request, kWholePage, found);
}

}  // namespace

double paperLineScale(QSize page, QSize screenPicture) {
    if (screenPicture.width() < 1 || screenPicture.height() < 1 || page.width() < 1 || page.height() < 1) return 1.0;
    return std::min(static_cast<double>(page.width()) / screenPicture.width(),
                    static_cast<double>(page.height()) / screenPicture.height());
}

void renderPrintPage(QImage& target, int year, int month, const QRect& page, const PageScribbles& scribbles,
                     double lineScale) {
    Surface surface(&target);
    surface.setLineScale(lineScale);
    drawPrintPage(surface, year, month, page, scribbles);
    surface.flush();
}

void recordPrintPage(PaperPage& paper, int year, int month, const QRect& page, const PageScribbles& scribbles) {
    Surface surface(&paper);
    drawPrintPage(surface, year, month, page, scribbles);
}

void paintPrintPage(QPainter& painter, QSize printable, int dotsPerInch, int year, int month, const QRect& page,
                    const PageScribbles& scribbles, PaperDocument* document, double lineScale) {
    PaperPage paper(printable, dotsPerInch);
    paper.setLineScale(lineScale);
    // A drawing error (a damaged object, a background picture that cannot be read) still prints
    // everything that could be drawn, as the screen shows it; the error is reported after that.
    std::exception_ptr error;
    try {
        recordPrintPage(paper, year, month, page, scribbles);
    } catch (...) {
        error = std::current_exception();
    }
    PaperDocument own;
    paper.paint(painter, document ? *document : own);
    if (error) std::rethrow_exception(error);
}

void drawImageLossless(QPainter& painter, const QRect& target, const QImage& image) {
    painter.save();
    // Without this hint the PDF engine stores the picture as JPEG; without smoothing the pixels are
    // enlarged as they are, like a plain stretch of the bitmap.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image);
    painter.restore();
}

}  // namespace tv
