// Paper: what a surface draws for a printer or PDF page, kept as vectors, texts and pictures in the
// page's own pixels and painted onto the device when the page is done.
#pragma once

#include "surface/surface.h"
#include "surface/synthetic_style.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <variant>
#include <vector>

class QPainter;

namespace tv {

class PaperPage;

// The recorded operations of a paper page, in page pixels.
namespace paper {
struct FillOp {
    QRect rect;
    int colour;  // COLORREF
};
struct ShapeOp {
    bool ellipse;
    QRect box;  // the GDI rectangle: covers box.left() .. box.right() and box.top() .. box.bottom()
    PenState pen;
    std::optional<int> brush;
};
struct StrokeOp {
    PenState pen;
    std::vector<QPoint> points;  // a polyline; two equal points are the dot a wide pen leaves
};
struct TextOp {
    QPoint at;  // top-left corner
    QString text;
    FontState font;
    QFont qfont;
    int ascent = 0;
    int advance = 0;
    int height = 0;
    std::optional<int> background;  // COLORREF of a solid brush behind the text
    std::optional<QRect> clip;
    SyntheticStyle synthetic;  // styles the face lacks, made on paper as on the picture
};
struct ImageOp {
    QRect target;
    QImage image;  // opaque, or with the transparent pixels of a stamp
    QImage mask;   // for a stamp: its mask, so a picture surface replays the mask-and-invert pair
    QImage source; // for a stamp: its picture as given
};
struct RestoreOp {
    QRegion region;
    std::shared_ptr<const PaperPage> clean;
};
using Op = std::variant<FillOp, ShapeOp, StrokeOp, TextOp, ImageOp, RestoreOp>;
}  // namespace paper

// The pictures of one printed document. A picture goes into a PDF once and every later placement
// refers to it, as long as the painter is handed the same QImage (Qt's PDF engine keys its images by
// QImage::cacheKey). Pictures loaded afresh for every page (the background pictures) or composed
// for a page (stamps) are equal in pixels but not in key: this store gives back the first image of
// equal pixels, so each picture is written once per document.
class PaperDocument {
public:
    QImage shared(const QImage& image);

private:
    QMultiHash<size_t, QImage> m_images;  // by a hash of size, format and pixels
};

// One page drawn onto paper. A `Surface` made on it records every operation with the geometry a
// picture of `size` pixels at `dpi` would get; `paint` then draws the lines, boxes, circles and
// strokes as vector paths, the texts as text (searchable, the fonts embedded by the device) and the
// pictures as lossless images. Raster operations, which paper cannot do (the inverting pen, the
// SRCERASE and SRCINVERT copy modes), become pixels over the smallest rectangle that needs them;
// the SRCERASE-then-SRCINVERT pair of a stamp whose mask and picture make its corner colour simply
// transparent stays one picture with that colour left out.
class PaperPage {
public:
    PaperPage(QSize size, int dpi);
    ~PaperPage();
    PaperPage(const PaperPage&) = delete;
    PaperPage& operator=(const PaperPage&) = delete;

    QSize size() const { return m_size; }
    int dpi() const { return m_dpi; }
    bool isEmpty() const { return m_ops.empty(); }
    // What has been recorded, in order.
    const std::vector<paper::Op>& ops() const { return m_ops; }

    // Draws the page onto a painter open on the device, with one painter unit one device pixel and
    // the origin at the page's top-left pixel.
    void paint(QPainter& painter, PaperDocument& document) const;

    // Redraws, over the region only, everything `clean` holds: an erased part of the page shows the
    // clean page again, and what is drawn afterwards lies over it. Consecutive calls with the same
    // clean page merge into one region.
    void restoreFrom(const QRegion& region, std::shared_ptr<const PaperPage> clean);

    // The clean page the eraser brings back on this page. Copying a rectangle onto paper is what the
    // eraser does (it copies squares of the clean page's picture); with a clean page set, a copied
    // rectangle shows that page again through `restoreFrom`, whatever picture the copy names, so no
    // picture of the whole page at the printer's resolution is ever needed.
    void setCleanPage(std::shared_ptr<const PaperPage> clean) { m_clean = std::move(clean); }
    // Pen widths are drawn this many times as wide (at least one pixel), so that lines keep the
    // thickness, relative to the page, that they have on the screen's picture. A surface drawing on
    // this page takes it over.
    void setLineScale(double scale) { m_lineScale = scale > 0 ? scale : 1.0; }
    double lineScale() const { return m_lineScale; }

    // What a Surface records; the geometry is that of a picture surface (GDI rectangles, pen widths
    // in pixels, text at its top-left corner with the surface's own metrics).
    void line(QPoint from, QPoint to, const PenState& pen);
    void fill(const QRect& rect, int colour);
    void shape(bool ellipse, const QRect& box, const PenState& pen, std::optional<int> brush);
    void text(paper::TextOp run);
    void picture(const QRect& target, const QImage& source, CopyMode mode);
    void copy(const QRect& rect, const QImage& source);
    void pixel(QPoint at, int colour);

    // The metrics device of surfaces on this page: a picture of one pixel at the page's resolution,
    // so texts measure exactly as on a picture surface of that resolution.
    QImage* metricsImage() { return &m_metrics; }

private:
    // Settles a SRCERASE picture still waiting for the SRCINVERT of its pair.
    void settle();
    // The page under `area` as a picture surface would hold it, then `draw` (given the picture's
    // offset from the page) over it; the result goes onto the page as pixels.
    void composePixels(const QRect& area, const std::function<void(Surface&, QPoint)>& draw);
    // Replays the operations whose marks reach `area` onto a picture of that area.
    void replayInto(Surface& surface, const QRect& area) const;

    QSize m_size;
    int m_dpi;
    QImage m_metrics;
    double m_lineScale = 1.0;
    std::vector<paper::Op> m_ops;
    struct PendingErase;
    std::unique_ptr<PendingErase> m_pendingErase;
    std::shared_ptr<const PaperPage> m_clean;
    // Stamps composed once per page: (mask key, picture key, size) -> the picture at that size with
    // the corner colour left out, or a null image where the pair depends on the page beneath.
    std::map<std::tuple<qint64, qint64, int, int>, QImage> m_stamps;
};

}  // namespace tv
