#include "surface/paper_page.h"

#include "surface/bitmap.h"
#include "surface/colorref.h"
#include "surface/synthetic_style.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstring>

namespace tv {
namespace {

// The same bounds the picture surface keeps: wider pens and coordinates further out come only from
// damaged data, and a PDF viewer must not meet numbers it cannot hold.
constexpr int kCoordLimit = 1 << 20;

int penWidth(const PenState& pen) { return std::clamp(pen.width, 1, kMaxPenWidth); }

// Liang-Barsky clipping of a segment to the coordinate band; false when nothing is left.
bool clipToBand(QPoint& a, QPoint& b) {
    const double lim = kCoordLimit;
    double x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
    if (std::max({std::abs(x0), std::abs(y0), std::abs(x1), std::abs(y1)}) <= lim) return true;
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
    a = QPoint(static_cast<int>(x0 + t0 * dx), static_cast<int>(y0 + t0 * dy));
    b = QPoint(static_cast<int>(x0 + t1 * dx), static_cast<int>(y0 + t1 * dy));
    return true;
}

QImage asRgb32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// The page area an operation can mark, for culling what lies elsewhere.
QRect boundsOf(const paper::Op& op) {
    return std::visit(
        [](const auto& o) -> QRect {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, paper::FillOp>) {
                return o.rect;
            } else if constexpr (std::is_same_v<T, paper::ShapeOp>) {
                const int m = penWidth(o.pen) + 1;
                return o.box.adjusted(-m, -m, m, m);
            } else if constexpr (std::is_same_v<T, paper::StrokeOp>) {
                int l = o.points[0].x(), r = l, t = o.points[0].y(), b = t;
                for (const QPoint& p : o.points) {
                    l = std::min(l, p.x()), r = std::max(r, p.x()), t = std::min(t, p.y()), b = std::max(b, p.y());
                }
                const int m = penWidth(o.pen) + 1;
                return QRect(QPoint(l - m, t - m), QPoint(r + m, b + m));
            } else if constexpr (std::is_same_v<T, paper::TextOp>) {
                // Italic and outlined glyphs reach somewhat beyond the advance.
                const QRect box = QRect(o.at, QSize(o.advance, o.height)).adjusted(-o.height, -o.height, o.height, o.height);
                return o.clip ? box.intersected(*o.clip) : box;
            } else if constexpr (std::is_same_v<T, paper::ImageOp>) {
                return o.target;
            } else {
                return o.region.boundingRect();
            }
        },
        op);
}

// Where a pen's path lies against the pixel grid. A picture surface draws without antialiasing: a
// line or frame of odd width covers its pixel and (width - 1) / 2 on each side, so on paper its
// middle runs through the pixel's centre; an even width lies evenly around the pixel corner. Wide
// ellipse outlines lie evenly around the corner whatever their width.
double pathOffset(int width, bool ellipse) {
    if (ellipse) return width == 1 ? 0.5 : 0.0;
    return width % 2 == 1 ? 0.5 : 0.0;
}

QPen paperPen(const PenState& state) {
    const int width = penWidth(state);
    return QPen(colorFromRef(state.color), width, Qt::SolidLine, width == 1 ? Qt::FlatCap : Qt::RoundCap,
                width == 1 ? Qt::MiterJoin : Qt::RoundJoin);
}

// What painting a page needs besides the painter: the document's pictures and a picture of the
// page's resolution, on which text outlines are measured.
struct PaintContext {
    PaperDocument& document;
    const QImage& device;
    int dpi;
    QTransform base;  // the painter's matrix when the page began
};

void paintOps(QPainter& p, const PaintContext& context, const std::vector<paper::Op>& ops, const QRect* within);

void paintOp(QPainter& p, const PaintContext& context, const paper::Op& op) {
    // Strokes move the painter's origin to their start; every other operation draws in page pixels.
    if (!std::holds_alternative<paper::StrokeOp>(op) && p.worldTransform() != context.base) {
        p.setWorldTransform(context.base);
    }
    std::visit(
        [&](const auto& o) {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, paper::FillOp>) {
                p.fillRect(QRectF(o.rect), colorFromRef(o.colour));
            } else if constexpr (std::is_same_v<T, paper::ShapeOp>) {
                const int width = penWidth(o.pen);
                QPen pen(colorFromRef(o.pen.color), width, Qt::SolidLine, width == 1 ? Qt::FlatCap : Qt::RoundCap,
                         Qt::MiterJoin);
                p.setPen(pen);
                if (o.brush) p.setBrush(colorFromRef(*o.brush));
                else p.setBrush(Qt::NoBrush);
                const double off = pathOffset(width, o.ellipse);
                const QRectF box(o.box.left() + off, o.box.top() + off, o.box.width() - 1, o.box.height() - 1);
                if (o.ellipse) p.drawEllipse(box);
                else p.drawRect(box);
            } else if constexpr (std::is_same_v<T, paper::StrokeOp>) {
                const int width = penWidth(o.pen);
                if (o.points.size() == 2 && o.points[0] == o.points[1]) {
                    // The dot a wide pen leaves where a line starts and ends at one point.
                    p.setWorldTransform(context.base);
                    QPainterPath dot;
                    dot.addEllipse(QPointF(o.points[0].x() + 0.5, o.points[0].y() + 0.5), width / 2.0, width / 2.0);
                    p.fillPath(dot, colorFromRef(o.pen.color));
                    return;
                }
                p.setPen(paperPen(o.pen));
                p.setBrush(Qt::NoBrush);
                // The stroke's start and the pen's offset go into the painter's matrix: the points are
                // written as whole numbers relative to the start, short and alike, which keeps the
                // PDF small and quick to compress. (No save and restore around it: the PDF engine
                // writes the whole painter state out again at every restore.)
                const double off = pathOffset(width, false);
                const QPoint origin = o.points[0];
                p.setWorldTransform(QTransform::fromTranslate(origin.x() + off, origin.y() + off) * context.base);
                thread_local std::vector<QPoint> relative;
                relative.resize(o.points.size());
                for (size_t i = 0; i < o.points.size(); ++i) relative[i] = o.points[i] - origin;
                p.drawPolyline(relative.data(), static_cast<int>(relative.size()));
            } else if constexpr (std::is_same_v<T, paper::TextOp>) {
                p.save();
                if (o.clip) p.setClipRect(*o.clip);
                if (o.background) p.fillRect(QRect(o.at, QSize(o.advance, o.height)), colorFromRef(*o.background));
                const QPointF baseline(o.at.x(), o.at.y() + o.ascent);
                if (o.synthetic.bold || o.synthetic.italic) {
                    // Left to itself the PDF engine would draw bold as two copies a pixel apart, much
                    // thinner than the bold of the screen, and slant italic further than the screen;
                    // paper shows the styles a picture of the page shows, bold at every size.
                    drawSyntheticText(p, o.qfont, o.synthetic, &context.device, context.dpi, baseline, o.text,
                                      colorFromRef(o.font.color));
                } else {
                    p.setFont(o.qfont);
                    p.setPen(colorFromRef(o.font.color));
                    p.drawText(baseline, o.text);
                }
                p.restore();
            } else if constexpr (std::is_same_v<T, paper::ImageOp>) {
                p.drawImage(QRectF(o.target), context.document.shared(o.image));
            } else {
                p.save();
                p.setClipRegion(o.region);
                const QRect within = o.region.boundingRect();
                // The clean page is drawn onto white paper, as its picture starts white.
                p.fillRect(within, Qt::white);
                paintOps(p, context, o.clean->ops(), &within);
                p.restore();
            }
        },
        op);
}

void paintOps(QPainter& p, const PaintContext& context, const std::vector<paper::Op>& ops, const QRect* within) {
    for (const paper::Op& op : ops) {
        if (within && !boundsOf(op).intersects(*within)) continue;
        paintOp(p, context, op);
    }
}

// The pixels of a stamp drawn by its mask with SRCERASE and then its picture with SRCINVERT:
// (mask AND NOT page) XOR picture. Where the mask is black that is the picture; where mask and
// picture are both white it is the page itself. Returns the picture with those pixels transparent,
// or a null image when some pixel would depend on the page in another way (a corner colour other
// than white).
QImage transparentStamp(const QImage& mask, const QImage& picture) {
    if (mask.size() != picture.size()) return {};
    QImage out(picture.size(), QImage::Format_ARGB32);
    bool anyTransparent = false;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        const QRgb* s = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb mv = m[x] & 0xFFFFFFu, sv = s[x] & 0xFFFFFFu;
            if (mv == 0) {
                d[x] = 0xFF000000u | sv;
            } else if (mv == 0xFFFFFFu && sv == 0xFFFFFFu) {
                d[x] = 0;
                anyTransparent = true;
            } else {
                return {};
            }
        }
    }
    return anyTransparent ? out : out.convertToFormat(QImage::Format_RGB32);
}

// Viewers smooth a picture they enlarge, and stamps (pixel pictures a few times their size on
// paper) would get soft edges the screen does not show. So a picture goes onto paper enlarged as the
// picture surface enlarges it (nearest pixel), at its size on the page when that is at most
// kMaxEnlargement times its own; beyond that by the largest whole factor up to kMaxEnlargement, the
// viewer enlarging the rest (its softening is then a fraction of a picture pixel: at 1200 dpi a
// twentieth of a millimetre). Nothing is enlarged beyond kMaxEnlargedPixels: a background picture
// stretched over a page at 1200 dpi would otherwise weigh a hundred million pixels.
constexpr int kMaxEnlargement = 4;
constexpr qint64 kMaxEnlargedPixels = 2000 * 2000;

QImage enlargedForPaper(const QImage& image, QSize target) {
    if (image.isNull() || target.width() <= image.width() || target.height() <= image.height()) return image;
    QSize size = target;
    if (target.width() > kMaxEnlargement * image.width() || target.height() > kMaxEnlargement * image.height()) {
        const int kx = std::min(kMaxEnlargement, target.width() / image.width());
        const int ky = std::min(kMaxEnlargement, target.height() / image.height());
        size = QSize(image.width() * kx, image.height() * ky);
    }
    if (qint64{size.width()} * size.height() > kMaxEnlargedPixels) return image;
    QImage out(size, image.format());
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(QPoint(0, 0), size), image);
    p.end();
    return out;
}

}  // namespace

// ---- PaperDocument ----

QImage PaperDocument::shared(const QImage& image) {
    size_t h = qHashMulti(0, image.width(), image.height(), static_cast<int>(image.format()));
    const qsizetype rowBytes = (static_cast<qsizetype>(image.width()) * image.depth() + 7) / 8;
    for (int y = 0; y < image.height(); ++y) h = qHashBits(image.constScanLine(y), static_cast<size_t>(rowBytes), h);
    for (auto it = m_images.constFind(h); it != m_images.cend() && it.key() == h; ++it) {
        const QImage& known = it.value();
        if (known.cacheKey() == image.cacheKey()) return known;
        if (known.size() != image.size() || known.format() != image.format()) continue;
        bool same = true;
        for (int y = 0; y < image.height() && same; ++y) {
            same = std::memcmp(known.constScanLine(y), image.constScanLine(y), static_cast<size_t>(rowBytes)) == 0;
        }
        if (same) return known;
    }
    m_images.insert(h, image);
    return image;
}

// ---- PaperPage ----

struct PaperPage::PendingErase {
    QRect target;
    QImage source;
};

PaperPage::PaperPage(QSize size, int dpi) : m_size(size), m_dpi(dpi), m_metrics(makeSurfaceImage(1, 1, dpi)) {}

PaperPage::~PaperPage() = default;

void PaperPage::paint(QPainter& painter, PaperDocument& document) const {
    painter.save();
    // Pictures keep every pixel (the PDF engine would otherwise store them as JPEG) and are enlarged
    // as they are, like a plain stretch of a bitmap.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (m_pendingErase) {
        // A SRCERASE without its pair is settled when the next operation comes; a page painted
        // before that shows it as a picture surface would.
        const_cast<PaperPage*>(this)->settle();
    }
    paintOps(painter, PaintContext{document, m_metrics, m_dpi, painter.worldTransform()}, m_ops, nullptr);
    painter.restore();
}

void PaperPage::line(QPoint from, QPoint to, const PenState& pen) {
    settle();
    const int width = penWidth(pen);
    if (from == to && width == 1) return;  // nothing, as on a picture surface
    if (pen.mode == PenMode::Invert) {
        const int m = width + 1;
        const QRect area = QRect(from, to).normalized().adjusted(-m, -m, m, m);
        composePixels(area, [&](Surface& s, QPoint o) {
            s.setPen(pen);
            s.moveTo(from.x() - o.x(), from.y() - o.y());
            s.lineTo(to.x() - o.x(), to.y() - o.y());
        });
        return;
    }
    if (!clipToBand(from, to)) return;
    PenState key = pen;
    key.width = width;
    if (!m_ops.empty()) {
        if (auto* stroke = std::get_if<paper::StrokeOp>(&m_ops.back());
            stroke && stroke->pen == key && stroke->points.back() == from && stroke->points.size() >= 2 &&
            stroke->points[0] != stroke->points[1]) {
            // The next segment of a pen stroke: one path with round joins covers what the separate
            // round-ended segments cover.
            if (to != from) stroke->points.push_back(to);
            return;
        }
    }
    m_ops.push_back(paper::StrokeOp{key, {from, to}});
}

void PaperPage::fill(const QRect& rect, int colour) {
    settle();
    const QRect r = rect.intersected(QRect(QPoint(0, 0), m_size));
    if (r.isEmpty()) return;
    m_ops.push_back(paper::FillOp{r, colour});
}

void PaperPage::shape(bool ellipse, const QRect& box, const PenState& pen, std::optional<int> brush) {
    settle();
    if (box.width() < 1 || box.height() < 1) return;
    const int m = penWidth(pen) + 1;
    const QRect reach = box.adjusted(-m, -m, m, m);
    if (!reach.intersects(QRect(QPoint(0, 0), m_size))) return;
    // In shapes a few pixels across the outline covers most of the inside, and the pixel grid
    // decides the figure: such shapes (a click of the box or circle tool) go as pixels.
    const int tiny = 2 * penWidth(pen) + 2;
    if (pen.mode == PenMode::Invert || box.width() <= tiny || box.height() <= tiny) {
        composePixels(reach, [&](Surface& s, QPoint o) {
            s.setPen(pen);
            if (brush) s.setBrushColor(*brush);
            else s.setBrushStyle(BrushStyle::Clear);
            const QRect b = box.translated(-o);
            if (ellipse) s.ellipse(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
            else s.rectangle(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
        });
        return;
    }
    m_ops.push_back(paper::ShapeOp{ellipse, box, pen, brush});
}

void PaperPage::text(paper::TextOp run) {
    settle();
    if (run.text.isEmpty()) return;
    m_ops.push_back(std::move(run));
}

void PaperPage::picture(const QRect& target, const QImage& source, CopyMode mode) {
    if (source.isNull() || target.isEmpty() || !target.intersects(QRect(QPoint(0, 0), m_size))) {
        settle();
        return;
    }
    if (mode == CopyMode::SrcInvert && m_pendingErase && m_pendingErase->target == target) {
        const PendingErase erase = std::move(*m_pendingErase);
        m_pendingErase.reset();
        const QImage picture = asRgb32(source);
        const auto key = std::make_tuple(erase.source.cacheKey(), picture.cacheKey(), target.width(), target.height());
        auto known = m_stamps.find(key);
        QImage stamp;
        if (known != m_stamps.end()) {
            stamp = known->second;
        } else {
            stamp = transparentStamp(erase.source, picture);
            if (!stamp.isNull()) stamp = enlargedForPaper(stamp, target.size());
            m_stamps.emplace(key, stamp);
        }
        if (!stamp.isNull()) {
            m_ops.push_back(paper::ImageOp{target, stamp, erase.source, picture});
            return;
        }
        // A corner colour other than white: the pair's result depends on the page beneath, so it is
        // composed as pixels over the stamp's rectangle.
        composePixels(target, [&](Surface& s, QPoint o) {
            const QRect t = target.translated(-o);
            s.setCopyMode(CopyMode::SrcErase);
            s.stretchDraw(t.left(), t.top(), t.right() + 1, t.bottom() + 1, erase.source);
            s.setCopyMode(CopyMode::SrcInvert);
            s.stretchDraw(t.left(), t.top(), t.right() + 1, t.bottom() + 1, picture);
            s.setCopyMode(CopyMode::SrcCopy);
        });
        return;
    }
    settle();
    switch (mode) {
    case CopyMode::SrcCopy:
        m_ops.push_back(paper::ImageOp{target, enlargedForPaper(asRgb32(source), target.size()), {}, {}});
        return;
    case CopyMode::SrcErase:
        // Held back: a SRCINVERT onto the same rectangle may follow and make it a stamp.
        m_pendingErase = std::make_unique<PendingErase>(PendingErase{target, asRgb32(source)});
        return;
    case CopyMode::SrcInvert:
        composePixels(target, [&](Surface& s, QPoint o) {
            const QRect t = target.translated(-o);
            s.setCopyMode(CopyMode::SrcInvert);
            s.stretchDraw(t.left(), t.top(), t.right() + 1, t.bottom() + 1, source);
            s.setCopyMode(CopyMode::SrcCopy);
        });
        return;
    }
}

void PaperPage::copy(const QRect& rect, const QImage& source) {
    if (m_clean) return restoreFrom(QRegion(rect.normalized()), m_clean);
    settle();
    const QRect r = rect.normalized().intersected(QRect(QPoint(0, 0), m_size)).intersected(source.rect());
    if (r.isEmpty()) return;
    m_ops.push_back(paper::ImageOp{r, asRgb32(source.copy(r)), {}, {}});
}

void PaperPage::pixel(QPoint at, int colour) {
    settle();
    if (!QRect(QPoint(0, 0), m_size).contains(at)) return;
    m_ops.push_back(paper::FillOp{QRect(at, QSize(1, 1)), colour});
}

void PaperPage::restoreFrom(const QRegion& region, std::shared_ptr<const PaperPage> clean) {
    settle();
    const QRegion r = region.intersected(QRect(QPoint(0, 0), m_size));
    if (r.isEmpty() || !clean) return;
    if (!m_ops.empty()) {
        if (auto* restore = std::get_if<paper::RestoreOp>(&m_ops.back()); restore && restore->clean == clean) {
            restore->region += r;
            return;
        }
    }
    m_ops.push_back(paper::RestoreOp{r, std::move(clean)});
}

void PaperPage::settle() {
    if (!m_pendingErase) return;
    const PendingErase erase = std::move(*m_pendingErase);
    m_pendingErase.reset();
    composePixels(erase.target, [&](Surface& s, QPoint o) {
        const QRect t = erase.target.translated(-o);
        s.setCopyMode(CopyMode::SrcErase);
        s.stretchDraw(t.left(), t.top(), t.right() + 1, t.bottom() + 1, erase.source);
        s.setCopyMode(CopyMode::SrcCopy);
    });
}

void PaperPage::composePixels(const QRect& area, const std::function<void(Surface&, QPoint)>& draw) {
    const QRect a = area.intersected(QRect(QPoint(0, 0), m_size));
    if (a.isEmpty()) return;
    QImage pixels = makeSurfaceImage(a.width(), a.height(), m_dpi);
    {
        Surface s(&pixels);
        replayInto(s, a);
        draw(s, a.topLeft());
        s.flush();
    }
    m_ops.push_back(paper::ImageOp{a, std::move(pixels), {}, {}});
}

void PaperPage::replayInto(Surface& s, const QRect& area) const {
    const QPoint o = area.topLeft();
    for (const paper::Op& op : m_ops) {
        if (!boundsOf(op).intersects(area)) continue;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, paper::FillOp>) {
                    const QRect r = v.rect.translated(-o);
                    s.setBrushColor(v.colour);
                    s.fillRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
                } else if constexpr (std::is_same_v<T, paper::ShapeOp>) {
                    const QRect b = v.box.translated(-o);
                    s.setPen(v.pen);
                    if (v.brush) s.setBrushColor(*v.brush);
                    else s.setBrushStyle(BrushStyle::Clear);
                    if (v.ellipse) s.ellipse(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
                    else s.rectangle(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
                } else if constexpr (std::is_same_v<T, paper::StrokeOp>) {
                    s.setPen(v.pen);
                    s.moveTo(v.points[0].x() - o.x(), v.points[0].y() - o.y());
                    for (size_t i = 1; i < v.points.size(); ++i) s.lineTo(v.points[i].x() - o.x(), v.points[i].y() - o.y());
                } else if constexpr (std::is_same_v<T, paper::TextOp>) {
                    s.setFont(v.font);
                    if (v.background) s.setBrushColor(*v.background);
                    else s.setBrushStyle(BrushStyle::Clear);
                    if (v.clip) s.textRect(v.clip->translated(-o), v.at.x() - o.x(), v.at.y() - o.y(), v.text);
                    else s.textOut(v.at.x() - o.x(), v.at.y() - o.y(), v.text);
                } else if constexpr (std::is_same_v<T, paper::ImageOp>) {
                    const QRect t = v.target.translated(-o);
                    if (!v.mask.isNull()) {
                        s.setCopyMode(CopyMode::SrcErase);
                        s.stretchDraw(t.left(), t.top(), t.right() + 1, t.bottom() + 1, v.mask);
                        s.setCopyMode(CopyMode::SrcInvert);
                        s.stretchDraw(t.left(), t.top(), t.right() + 1, t.bottom() + 1, v.source);
                    } else {
                        s.setCopyMode(CopyMode::SrcCopy);
                        s.stretchDraw(t.left(), t.top(), t.right() + 1, t.bottom() + 1, v.image);
                    }
                    s.setCopyMode(CopyMode::SrcCopy);
                } else {
                    // The clean page under the region, as a picture of this area, copied in rectangle by rectangle.
                    QImage clean = makeSurfaceImage(area.width(), area.height(), m_dpi);
                    {
                        Surface cs(&clean);
                        v.clean->replayInto(cs, area);
                        cs.flush();
                    }
                    for (const QRect& r : v.region.intersected(area)) s.copyRect(r.translated(-o), clean);
                }
            },
            op);
    }
    s.setBrushStyle(BrushStyle::Solid);
}

}  // namespace tv
