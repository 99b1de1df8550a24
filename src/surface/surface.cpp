#include "surface/surface.h"

#include "surface/colorref.h"
#include "surface/fonts.h"
#include "surface/paper_page.h"
#include "surface/synthetic_style.h"
#include "surface/span_raster.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <future>
#include <memory>

namespace tv {
namespace {

enum ShapeKind { Rect = 0, Ellipse = 1 };

// Sizes outside these bounds only come from damaged files; they are clamped so drawing stays cheap.
constexpr int kMaxFontPoints = 1000;

// Coordinates far beyond any page come only from damaged data. Shapes are clamped to this band and
// lines clipped to it, so the rasteriser never meets numbers it cannot hold.
constexpr int kCoordLimit = 1 << 20;

int clampCoord(int v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }

bool inCoordBand(const QPoint& p) {
    return p.x() >= -kCoordLimit && p.x() <= kCoordLimit && p.y() >= -kCoordLimit && p.y() <= kCoordLimit;
}

// Liang-Barsky clipping of a segment to the coordinate band; false when nothing is left.
bool clipToBand(double& x0, double& y0, double& x1, double& y1) {
    const double lim = kCoordLimit;
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 + lim, lim - x0, y0 + lim, lim - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy, nx1 = x0 + t1 * dx, ny1 = y0 + t1 * dy;
    x0 = nx0; y0 = ny0; x1 = nx1; y1 = ny1;
    return true;
}

QPainter::CompositionMode compositionFor(CopyMode mode) {
    switch (mode) {
    case CopyMode::SrcErase: return QPainter::RasterOp_SourceAndNotDestination;
    case CopyMode::SrcInvert: return QPainter::RasterOp_SourceXorDestination;
    case CopyMode::SrcCopy: break;
    }
    return QPainter::CompositionMode_Source;
}

}  // namespace

Surface::Surface(QImage* image) : m_image(image) { registerFontSubstitutions(); }

Surface::Surface(PaperPage* paper) : m_image(paper->metricsImage()), m_paper(paper) {
    registerFontSubstitutions();
    setLineScale(paper->lineScale());
}

PenState Surface::paperPen() const {
    PenState pen = m_pen;
    if (m_lineScale != 1.0) pen.width = drawnWidth(m_pen.width);
    return pen;
}

int Surface::width() const { return m_paper ? m_paper->size().width() : m_image->width(); }
int Surface::height() const { return m_paper ? m_paper->size().height() : m_image->height(); }

int Surface::drawnWidth(int width) const {
    const int w = std::clamp(width, 1, kMaxPenWidth);
    if (m_lineScale == 1.0) return w;
    return std::clamp(static_cast<int>(std::nearbyint(w * m_lineScale)), 1, kMaxPenWidth);
}

Surface::~Surface() { flush(); }

void Surface::flush() {
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

QPainter& Surface::painter() {
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return *m_painter;
}

void Surface::applyPen(QPainter& p, const QColor& color) {
    // A pen stroke sets the same pen for every segment; the QPen is built only when it changes.
    const int width = drawnWidth(m_pen.width);
    const QRgb rgb = color.rgba();
    if (!m_penCache || m_penCacheWidth != width || m_penCacheRgb != rgb) {
        // A one-pixel flat-capped line leaves out its last pixel, as the GDI does; wide GDI pens have
        // round ends, and box corners stay square with a mitre join.
        m_penCache = std::make_unique<QPen>(color, width, Qt::SolidLine, width == 1 ? Qt::FlatCap : Qt::RoundCap,
                                            Qt::MiterJoin);
        m_penCacheWidth = width;
        m_penCacheRgb = rgb;
    }
    p.setPen(*m_penCache);
}

// The span rasteriser with the picture's scan lines, taken again only when the image's buffer may
// have changed (its cache key changes with every detach and every write access to its bits).
struct Surface::SpanCache {
    SpanRaster raster;
    SpanRaster helperRaster;  // the second thread's, for the band it draws of a batch of strokes
    SpanTarget target;
    qint64 key = 0;
};

Surface::SpanCache* Surface::spans() {
    // The painter draws straight into the same pixels. A picture shared with another QImage (a
    // shallow copy taken since the last write) keeps its cache key, so sharing is asked for itself:
    // the painter is ended before the picture parts from the copy, and the scan lines are taken
    // again from the picture's own buffer.
    const bool shared = !m_image->isDetached();
    if (shared) flush();
    if (!m_spans) m_spans = std::make_unique<SpanCache>();
    if (shared || m_image->cacheKey() != m_spans->key) {
        if (m_image->format() != QImage::Format_RGB32) return nullptr;
        m_spans->target = SpanTarget{reinterpret_cast<quint32*>(m_image->bits()), m_image->bytesPerLine() / 4,
                                     m_image->width(), m_image->height()};
        m_spans->key = m_image->cacheKey();
    }
    return m_spans.get();
}

bool Surface::drawWideLine(QPoint from, QPoint to, int width) {
    SpanCache* spans = this->spans();
    if (!spans) return false;
    int x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
    const auto inBand = [](int v) { return v >= -kCoordLimit && v <= kCoordLimit; };
    if (!inBand(x0) || !inBand(y0) || !inBand(x1) || !inBand(y1)) {
        double cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
        if (!clipToBand(cx0, cy0, cx1, cy1)) return true;
        x0 = static_cast<int>(cx0), y0 = static_cast<int>(cy0), x1 = static_cast<int>(cx1), y1 = static_cast<int>(cy1);
    }
    const SpanInk ink{rgbFromRef(m_pen.color), m_pen.mode == PenMode::Invert};
    spans->raster.capsule(spans->target, ink, x0, y0, x1, y1, width);
    return true;
}

bool Surface::drawThinLine(QPoint from, QPoint to) {
    SpanCache* spans = this->spans();
    if (!spans) return false;
    return spans->raster.thinLine(spans->target, SpanInk{rgbFromRef(m_pen.color), m_pen.mode == PenMode::Invert},
                                from.x(), from.y(), to.x(), to.y());
}

void Surface::polylineTo(const QPoint* points, size_t count) {
    if (count == 0) return;
    const int drawn = drawnWidth(m_pen.width);
    SpanCache* spans = !m_paper && !m_image->isNull() ? this->spans() : nullptr;
    if (!spans) {
        for (size_t k = 0; k < count; ++k) lineTo(points[k].x(), points[k].y());
        return;
    }
    const SpanInk ink{rgbFromRef(m_pen.color), m_pen.mode == PenMode::Invert};
    QPoint from;
    std::memcpy(static_cast<void*>(&from), &m_penPos, sizeof from);  // read whole, as lineTo does
    if (drawn == 1) {
        // Each segment as lineTo draws it on its own (a polyline of the painter would leave out other
        // pixels where segments meet); the few with an end off the picture go to the painter.
        for (size_t k = 0; k < count; ++k) {
            const QPoint to = points[k];
            if (!spans->raster.thinLine(spans->target, ink, from.x(), from.y(), to.x(), to.y())) {
                m_penPos = from;
                lineTo(to.x(), to.y());
            }
            from = to;
        }
        std::memcpy(static_cast<void*>(&m_penPos), &from, sizeof from);
        return;
    }
    bool fromInBand = inCoordBand(from);
    if (fromInBand && std::all_of(points, points + count, inCoordBand)) {
        // The whole stroke within the band, as nearly every stroke is: drawn in one call.
        spans->raster.polyline(spans->target, ink, from, points, count, drawn);
        std::memcpy(static_cast<void*>(&m_penPos), &points[count - 1], sizeof from);
        return;
    }
    for (size_t k = 0; k < count; ++k) {
        const QPoint to = points[k];
        const bool toInBand = inCoordBand(to);
        if (fromInBand && toInBand) spans->raster.capsule(spans->target, ink, from.x(), from.y(), to.x(), to.y(), drawn);
        else drawWideLine(from, to, drawn);  // clipped to the band first
        from = to;
        fromInBand = toInBand;
    }
    std::memcpy(static_cast<void*>(&m_penPos), &from, sizeof from);
}

namespace {

// A batch of strokes with fewer points is drawn by one thread: handing half of it to another costs
// more than it saves.
constexpr size_t kBandedStrokePoints = 4096;

// The row that parts the picture into two bands holding about as many of the strokes' points each
// (every fourth point counted), so both threads have about as much to draw; within 1..height-1.
int balancedSplitRow(const PenStroke* strokes, size_t count, int height) {
    constexpr int kRowsPerBucket = 8;
    std::vector<quint32> buckets(static_cast<size_t>(height / kRowsPerBucket + 1), 0);
    const int last = static_cast<int>(buckets.size()) - 1;
    quint64 counted = 0;
    for (size_t k = 0; k < count; ++k) {
        const PenStroke& s = strokes[k];
        for (size_t n = 0; n < s.count; n += 4) {
            ++buckets[static_cast<size_t>(std::clamp(s.points[n].y() / kRowsPerBucket, 0, last))];
            ++counted;
        }
    }
    quint64 sum = 0;
    int row = height / 2;
    for (int b = 0; b <= last; ++b) {
        sum += buckets[static_cast<size_t>(b)];
        if (2 * sum >= counted) {
            row = (b + 1) * kRowsPerBucket;
            break;
        }
    }
    return std::clamp(row, 1, height - 1);
}

}  // namespace

void Surface::penStrokes(const PenStroke* strokes, size_t count) {
    if (count == 0) return;
    const PenStroke& last = strokes[count - 1];
    const auto leavePen = [&] {
        m_pen = PenState{last.color, last.width, PenMode::Copy};
        m_penPos = last.count > 0 ? last.points[last.count - 1] : last.start;
    };
    // Two bands only where every stroke goes to the rasteriser whole, as polylineTo hands it over.
    size_t points = 0;
    bool banded = !m_paper && !m_image->isNull() && m_image->height() >= 2;
    for (size_t k = 0; k < count && banded; ++k) {
        const PenStroke& s = strokes[k];
        points += s.count;
        banded = drawnWidth(s.width) > 1 && inCoordBand(s.start) && std::all_of(s.points, s.points + s.count, inCoordBand);
    }
    static const bool twoCores = QThread::idealThreadCount() >= 2;
    SpanCache* spans = banded && twoCores && points >= kBandedStrokePoints ? this->spans() : nullptr;
    if (spans) {
        const int split = balancedSplitRow(strokes, count, spans->target.height);
        const auto drawBand = [&](SpanRaster& raster, const SpanTarget& band) {
            for (size_t k = 0; k < count; ++k) {
                const PenStroke& s = strokes[k];
                if (s.count == 0) continue;
                raster.polyline(band, SpanInk{rgbFromRef(s.color), false}, s.start, s.points, s.count,
                                drawnWidth(s.width));
            }
        };
        const SpanTarget top = spans->target.band(0, split);
        const SpanTarget bottom = spans->target.band(split, spans->target.height - split);
        // The helper owns the promise it keeps, so its shared state outlives the helper's last use
        // of it whenever this function returns.
        auto finished = std::make_shared<std::promise<void>>();
        std::future<void> helperDone = finished->get_future();
        const bool helped = QThreadPool::globalInstance()->tryStart([finished, &drawBand, spans, top] {
            try {
                drawBand(spans->helperRaster, top);
            } catch (...) {
                finished->set_exception(std::current_exception());
                return;
            }
            finished->set_value();
        });
        if (helped) {
            std::exception_ptr ownError;
            try {
                drawBand(spans->raster, bottom);
            } catch (...) {
                ownError = std::current_exception();
            }
            helperDone.wait();  // the helper has finished with the strokes and the picture
            if (ownError) std::rethrow_exception(ownError);
            helperDone.get();  // the helper's error, if it had one
            leavePen();
            return;
        }
        // No thread free: the whole picture by this thread.
        drawBand(spans->raster, spans->target);
        leavePen();
        return;
    }
    for (size_t k = 0; k < count; ++k) {
        const PenStroke& s = strokes[k];
        setPen(PenState{s.color, s.width, PenMode::Copy});
        moveTo(s.start.x(), s.start.y());
        polylineTo(s.points, s.count);
    }
}

bool Surface::drawSpanBox(const QRect& box) {
    // The pixels the painter gives a box of at least 2 x 2 (its outline a path with mitred corners,
    // the pen laid on the outermost covered pixels as a line's pen is): each side is a band of `width`
    // pixels starting width / 2 before the side's pixels, the brush fills what the bands enclose. A
    // box narrower than that is left to the painter, whose mitres stick out there.
    if (box.width() < 2 || box.height() < 2) return false;
    SpanCache* spans = this->spans();
    if (!spans) return false;
    const int width = drawnWidth(m_pen.width);
    const int before = width / 2;
    const int outerL = box.left() - before, outerT = box.top() - before;
    const int outerR = box.left() + box.width() - 1 - before + width - 1;
    const int outerB = box.top() + box.height() - 1 - before + width - 1;
    const int innerL = outerL + width, innerT = outerT + width;
    const int innerR = box.left() + box.width() - 2 - before, innerB = box.top() + box.height() - 2 - before;
    const SpanTarget& t = spans->target;
    const bool invert = m_pen.mode == PenMode::Invert;
    const bool filled = m_brushStyle == BrushStyle::Solid;
    const SpanInk pen{rgbFromRef(m_pen.color), invert};
    if (innerL > innerR || innerT > innerB) {
        SpanRaster::fillBox(t, pen, outerL, outerT, outerR, outerB);  // all pen
        return true;
    }
    // Each pixel is written once, so in invert mode the pen and the brush invert it exactly once.
    SpanRaster::fillBox(t, pen, outerL, outerT, outerR, innerT - 1);
    SpanRaster::fillBox(t, pen, outerL, innerB + 1, outerR, outerB);
    SpanRaster::fillBox(t, pen, outerL, innerT, innerL - 1, innerB);
    SpanRaster::fillBox(t, pen, innerR + 1, innerT, outerR, innerB);
    if (filled) SpanRaster::fillBox(t, SpanInk{rgbFromRef(m_brushColor), invert}, innerL, innerT, innerR, innerB);
    return true;
}

void Surface::lineTo(int x, int y) {
    if (m_paper) {
        const QPoint from = m_penPos;
        m_penPos = QPoint(x, y);
        m_paper->line(from, m_penPos, paperPen());
        return;
    }
    // The pen position is read and written whole, eight bytes at once: a pen stroke calls this
    // thousands of times, and reading it back in a size other than the one last written waits
    // until every earlier write has reached memory, the pixels of the segment before included.
    QPoint from;
    std::memcpy(static_cast<void*>(&from), &m_penPos, sizeof from);
    const quint64 to = (quint64{static_cast<quint32>(y)} << 32) | static_cast<quint32>(x);
    static_assert(sizeof m_penPos == sizeof to);
    std::memcpy(static_cast<void*>(&m_penPos), &to, sizeof to);
    if (m_image->isNull()) return;
    // Wide lines are one round-ended capsule a segment, written by the span rasteriser; one-pixel
    // lines are written by it too, with the painter's own pixels, unless an end lies off the picture.
    const int drawn = drawnWidth(m_pen.width);
    if (drawn > 1 && drawWideLine(from, QPoint(x, y), drawn)) return;
    if (drawn == 1 && drawThinLine(from, QPoint(x, y))) return;
    QPainter& p = painter();
    if (m_pen.mode == PenMode::Invert) {
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        applyPen(p, Qt::black);
    } else {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        applyPen(p, colorFromRef(m_pen.color));
    }
    p.setBrush(Qt::NoBrush);
    if (from == m_penPos) {
        // A line from a point to itself: nothing with a one-pixel pen, as the GDI does; a wide pen
        // with its round ends leaves a dot.
        const int width = drawnWidth(m_pen.width);
        if (width == 1) return;
        QPainterPath dot;
        dot.addEllipse(QPointF(x + 0.5, y + 0.5), width / 2.0, width / 2.0);
        p.setPen(Qt::NoPen);
        p.fillPath(dot, m_pen.mode == PenMode::Invert ? QColor(Qt::black) : colorFromRef(m_pen.color));
        return;
    }
    double x0 = from.x(), y0 = from.y(), x1 = x, y1 = y;
    if (!clipToBand(x0, y0, x1, y1)) return;
    p.drawLine(QPoint(static_cast<int>(x0), static_cast<int>(y0)), QPoint(static_cast<int>(x1), static_cast<int>(y1)));
}

QRect Surface::normalized(int left, int top, int right, int bottom) const {
    left = clampCoord(left), right = clampCoord(right), top = clampCoord(top), bottom = clampCoord(bottom);
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    return QRect(l, t, r - l, b - t);
}

void Surface::fillRect(int left, int top, int right, int bottom) {
    if (m_paper) return m_paper->fill(normalized(left, top, right, bottom), m_brushColor);
    if (m_image->isNull()) return;
    QRect r = normalized(left, top, right, bottom).intersected(m_image->rect());
    if (r.isEmpty()) return;
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(r, colorFromRef(m_brushColor));
}

void Surface::rectangle(int left, int top, int right, int bottom) { drawShape(Rect, left, top, right, bottom); }
void Surface::ellipse(int left, int top, int right, int bottom) { drawShape(Ellipse, left, top, right, bottom); }

void Surface::frame(int left, int top, int right, int bottom) {
    if (m_lineScale == 1.0 || (m_paper && m_pen.mode == PenMode::Invert)) {
        rectangle(left, top, right, bottom);
        return;
    }
    // A wide pen centred on the edge would stand half outside the rectangle, where a neighbour's
    // frame or the picture's edge (or the paper's margin) may cover or cut it.
    if (m_image->isNull()) return;
    const QRect box = normalized(left, top, right, bottom);
    if (box.isEmpty()) return;
    const int w = std::min({drawnWidth(m_pen.width), (box.width() + 1) / 2, (box.height() + 1) / 2});
    const QRect bands[] = {QRect(box.left(), box.top(), box.width(), w),
                           QRect(box.left(), box.bottom() - w + 1, box.width(), w),
                           QRect(box.left(), box.top() + w, w, box.height() - 2 * w),
                           QRect(box.right() - w + 1, box.top() + w, w, box.height() - 2 * w)};
    if (m_paper) {
        for (const QRect& b : bands)
            if (!b.isEmpty()) m_paper->fill(b, m_pen.color);
        return;
    }
    QPainter& p = painter();
    if (m_pen.mode == PenMode::Invert) {
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        for (const QRect& b : bands)
            if (!b.isEmpty()) p.fillRect(b.intersected(m_image->rect()), Qt::black);
        return;
    }
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& b : bands)
        if (!b.isEmpty()) p.fillRect(b.intersected(m_image->rect()), colorFromRef(m_pen.color));
}

static void paintShape(QPainter& p, int kind, const QRect& box) {
    // box covers box.left()..box.right() inclusive in Qt terms, i.e. the GDI rectangle minus its edge.
    if (box.width() == 1 && box.height() == 1 && p.pen().widthF() <= 1.0) {
        p.drawPoint(box.topLeft());
        return;
    }
    const QRect qtBox(box.left(), box.top(), box.width() - 1, box.height() - 1);
    if (kind == Rect) p.drawRect(qtBox);
    else p.drawEllipse(qtBox);
}

void Surface::drawShape(int kind, int left, int top, int right, int bottom) {
    if (m_paper) {
        return m_paper->shape(kind == Ellipse, normalized(left, top, right, bottom), paperPen(),
                              m_brushStyle == BrushStyle::Solid ? std::optional<int>(m_brushColor) : std::nullopt);
    }
    if (m_image->isNull()) return;
    QRect box = normalized(left, top, right, bottom);
    if (box.width() < 1 || box.height() < 1) return;  // an empty box draws nothing
    const int margin = drawnWidth(m_pen.width);
    if (!box.adjusted(-margin, -margin, margin, margin).intersects(m_image->rect())) return;
    if (kind == Rect && drawSpanBox(box)) return;
    if (m_pen.mode == PenMode::Invert) {
        drawShapeInverted(kind, box);
        return;
    }
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    applyPen(p, colorFromRef(m_pen.color));
    if (m_brushStyle == BrushStyle::Solid) p.setBrush(colorFromRef(m_brushColor));
    else p.setBrush(Qt::NoBrush);
    paintShape(p, kind, box);
}

void Surface::drawShapeInverted(int kind, const QRect& box) {
    // The shape is drawn white on black into a scratch image and XORed onto the page: every covered
    // pixel is inverted exactly once, so drawing the same shape twice restores the page bit for bit.
    const int margin = drawnWidth(m_pen.width) + 1;
    QRect area = box.adjusted(-margin, -margin, margin, margin).intersected(
        m_image->rect().adjusted(-margin, -margin, margin, margin));
    if (area.isEmpty()) return;
    QRect visible = area.intersected(m_image->rect());
    if (visible.isEmpty()) return;
    QImage scratch(visible.size(), QImage::Format_RGB32);
    scratch.fill(Qt::black);
    {
        QPainter s(&scratch);
        s.setRenderHint(QPainter::Antialiasing, false);
        s.translate(-visible.topLeft());
        applyPen(s, Qt::white);
        if (m_brushStyle == BrushStyle::Solid) s.setBrush(Qt::white);
        else s.setBrush(Qt::NoBrush);
        paintShape(s, kind, box);
    }
    QPainter& p = painter();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.drawImage(visible.topLeft(), scratch);
}

QFont Surface::qfont() const {
    QFont f(installedFamily(m_font.name.isEmpty() ? defaultFaceName() : m_font.name));
    int size = m_font.size;
    if (size <= 0) size = 9;  // a size of 0 means the face's default size, as the GDI does
    f.setPointSize(std::min(size, kMaxFontPoints));
    f.setBold(m_font.bold);
    f.setItalic(m_font.italic);
    f.setUnderline(m_font.underline);
    f.setStrikeOut(m_font.strikeOut);
    f.setStyleStrategy(QFont::PreferMatch);
    return f;
}

const QFontMetrics& Surface::metrics() {
    // The colour does not change the glyphs, so it does not count.
    FontState key = m_font;
    key.color = 0;
    const int dpi = m_image->logicalDpiY();
    if (!m_fonts.empty() && m_fonts.back()->dpi == dpi && m_fonts.back()->key == key) return m_fonts.back()->metrics;
    auto found = std::find_if(m_fonts.begin(), m_fonts.end(),
                              [&](const auto& f) { return f->dpi == dpi && f->key == key; });
    std::unique_ptr<ResolvedFont> entry;
    if (found != m_fonts.end()) {
        entry = std::move(*found);
        m_fonts.erase(found);
    } else {
        if (m_fonts.size() >= kResolvedFonts) m_fonts.erase(m_fonts.begin());  // the least recently used
        QFont font = qfont();
        QFontMetrics metrics(font, m_image);
        const SyntheticStyle synthetic = syntheticStyle(font);
        entry = std::make_unique<ResolvedFont>(ResolvedFont{key, dpi, font, metrics, synthetic.bold, synthetic.italic});
    }
    m_fonts.push_back(std::move(entry));
    return m_fonts.back()->metrics;
}

void Surface::textOut(int x, int y, const QString& text) {
    if (m_paper) return paperText(x, y, text, nullptr);
    if (m_image->isNull() || text.isEmpty()) return;
    QPainter& p = painter();
    const QFontMetrics& fm = metrics();
    const QFont& font = m_fonts.back()->font;
    if (p.font() != font) p.setFont(font);
    if (m_brushStyle == BrushStyle::Solid) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), colorFromRef(m_brushColor));
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const ResolvedFont& resolved = *m_fonts.back();
    if (resolved.syntheticBold && fontPixelSize(font, resolved.dpi) >= kCachedGlyphPixels) {
        // Qt fills text this large from the plain outlines and would leave the bold out; the
        // surface thickens it as the glyph cache does below that size. The slant, when made up,
        // the outlines have already.
        drawSyntheticText(p, font, SyntheticStyle{true, false}, m_image, resolved.dpi, QPointF(x, y + fm.ascent()),
                          text, colorFromRef(m_font.color));
        return;
    }
    p.setPen(colorFromRef(m_font.color));
    p.drawText(QPoint(x, y + fm.ascent()), text);
}

void Surface::textRect(const QRect& clip, int x, int y, const QString& text) {
    if (m_paper) return paperText(x, y, text, &clip);
    if (m_image->isNull()) return;
    QPainter& p = painter();
    p.save();
    p.setClipRect(clip);
    textOut(x, y, text);
    p.restore();
}

void Surface::paperText(int x, int y, const QString& text, const QRect* clip) {
    if (text.isEmpty()) return;
    const QFontMetrics& fm = metrics();
    paper::TextOp run;
    run.at = QPoint(x, y);
    run.text = text;
    run.font = m_font;
    run.qfont = m_fonts.back()->font;
    run.ascent = fm.ascent();
    run.advance = fm.horizontalAdvance(text);
    run.height = fm.height();
    run.synthetic = SyntheticStyle{m_fonts.back()->syntheticBold, m_fonts.back()->syntheticItalic};
    if (m_brushStyle == BrushStyle::Solid) run.background = m_brushColor;
    if (clip) run.clip = *clip;
    m_paper->text(std::move(run));
}

int Surface::textWidth(const QString& text) {
    return metrics().horizontalAdvance(text);
}

int Surface::lineHeight() {
    return metrics().height();
}

void Surface::stretchDraw(int left, int top, int right, int bottom, const QImage& source) {
    if (m_paper) return m_paper->picture(normalized(left, top, right, bottom), source, m_copyMode);
    if (m_image->isNull() || source.isNull()) return;
    QRect target = normalized(left, top, right, bottom);
    if (target.isEmpty() || !target.intersects(m_image->rect())) return;
    QPainter& p = painter();
    p.setCompositionMode(compositionFor(m_copyMode));
    if (source.format() == QImage::Format_RGB32) {
        p.drawImage(target, source);
    } else {
        p.drawImage(target, source.convertToFormat(QImage::Format_RGB32));
    }
}

void Surface::copyRect(const QRect& rect, const QImage& source) {
    if (m_paper) return m_paper->copy(rect, source);
    if (m_image->isNull() || source.isNull()) return;
    const QRect r = rect.normalized().intersected(m_image->rect()).intersected(source.rect());
    if (r.isEmpty()) return;
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(r.topLeft(), source, r);
}

int Surface::pixel(int x, int y) const {
    if (m_paper) return -1;
    if (!m_image->valid(x, y)) return -1;
    return refFromRgb(m_image->pixel(x, y));
}

void Surface::setPixel(int x, int y, int ref) {
    if (m_paper) return m_paper->pixel(QPoint(x, y), ref);
    if (!m_image->valid(x, y)) return;
    m_image->setPixel(x, y, rgbFromRef(ref));
}

}  // namespace tv
