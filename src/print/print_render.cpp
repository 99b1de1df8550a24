#include "print/print_render.h"

#include "common/errors.h"
#include "common/numbers.h"
#include "render/cal_wrt.h"
#include "scribble/gml.h"
#include "surface/bitmap.h"
#include "surface/surface.h"

#include <QPainter>

namespace tv {
namespace {

// Whether replaying the log can meet an eraser object. Replay dispatches on the line after each
// "!!", so every eraser stroke it paints is found here (a text line that happens to read "!!" can
// only add a needless clean page, never miss one).
bool logHasEraser() {
    const ScribbleLines* lines = gml().store;
    if (!lines) return false;
    for (size_t i = 0; i + 1 < lines->size(); ++i) {
        if ((*lines)[i] == "!!" && (*lines)[i + 1] == "I") return true;
    }
    return false;
}

// Printing leaves the screen's clean page, eraser size and object count as it found them, also when
// drawing fails half way.
class ScreenStateKeeper {
public:
    ScreenStateKeeper()
        : m_page(calWrt().PageBitmap), m_eraserWidth(calWrt().EraserWidth), m_eraserHeight(calWrt().EraserHeight),
          m_objectCount(gml().ObjectCount), m_logFull(gml().LogFull) {}
    ~ScreenStateKeeper() {
        calWrt().PageBitmap = m_page;
        calWrt().EraserWidth = m_eraserWidth;
        calWrt().EraserHeight = m_eraserHeight;
        gml().ObjectCount = m_objectCount;
        gml().LogFull = m_logFull;
    }
    ScreenStateKeeper(const ScreenStateKeeper&) = delete;
    ScreenStateKeeper& operator=(const ScreenStateKeeper&) = delete;

private:
    QImage m_page;
    int m_eraserWidth;
    int m_eraserHeight;
    int m_objectCount;
    bool m_logFull;
};

}  // namespace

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

void renderPrintPage(QImage& target, int year, int month, const QRect& page) {
    ScreenStateKeeper keep;
    const int dpi = target.logicalDpiY();
    const int l = page.left(), t = page.top(), w = page.width(), h = page.height();

    if (logHasEraser()) {
        // On the screen the eraser copies squares of the clean page, which holds every layer. The
        // screen's copy has the wrong scale for paper, so a clean page of every layer is drawn at
        // the printer's scale, as paper shows it (grey outline, no today's mark), and the square is
        // a twenty-fourth of the printed page: erasing then looks on paper as it did on the screen.
        QImage clean = makeSurfaceImage(target.width(), target.height(), dpi);
        {
            Surface cleanSurface(&clean);
            DrawCalendar(cleanSurface, year, month, l, t, w, h, true, true, true, true, true, true, true, true, true,
                         true);
        }
        calWrt().PageBitmap = clean;
        calWrt().EraserWidth = w / 24;
        calWrt().EraserHeight = h / 24;
    }

    Surface surface(&target);
    DrawPagePass(surface, year, month, page, PagePass::First, PageTarget::Printer);
    ReplayScribbleLog(surface, l, t, w, h);
    DrawPagePass(surface, year, month, page, PagePass::Second, PageTarget::Printer);
    surface.flush();
}

void paintPrintPage(QPainter& painter, QSize printable, int dotsPerInch, int year, int month, const QRect& page) {
    QImage image = makeSurfaceImage(printable.width(), printable.height(), dotsPerInch);
    if (image.isNull()) {
        throw UserError(QStringLiteral("印刷用の画像 (%1 × %2 ピクセル) を用意できません。")
                            .arg(printable.width())
                            .arg(printable.height()));
    }
    renderPrintPage(image, year, month, page);
    drawImageLossless(painter, QRect(QPoint(0, 0), printable), image);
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
