// Rasterisers that write spans straight into the scan lines of a 32-bit picture (Format_RGB32):
// wide lines with round ends and axis-aligned boxes. Every covered pixel is written exactly once
// per shape, so a shape inverted twice leaves the picture as it was.
#pragma once

#include <QPoint>
#include <QtGlobal>
#include <cstdint>
#include <vector>

namespace tv {

// The pixels the rasterisers write: `height` scan lines of `width` pixels, `stride` pixels apart,
// the first of them row `firstRow` of the picture (`bits` is its first pixel). A band of a picture's
// rows is a target of its own: shapes keep the picture's coordinates and are clipped to the band.
struct SpanTarget {
    quint32* bits = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int height = 0;
    int firstRow = 0;
    // The rows of the whole picture the target is part of; 0: the target is the whole picture. One-
    // pixel lines are laid out on the whole picture, so a band draws exactly the rows it holds of them.
    int pictureHeight = 0;
    int pictureRows() const { return pictureHeight > 0 ? pictureHeight : firstRow + height; }
    // Rows first..first + count - 1 of this target (within it).
    SpanTarget band(int first, int count) const {
        return {bits + static_cast<qsizetype>(first - firstRow) * stride, stride, width, count, first, pictureRows()};
    }
};

// What a covered pixel becomes: the colour, or with `invert` the bitwise complement of its red,
// green and blue (the unused top byte of an RGB32 pixel is kept).
struct SpanInk {
    quint32 colour = 0xFF000000u;
    bool invert = false;
};

// The largest coordinate, in either direction, that capsule() accepts; callers clip to it first.
constexpr int kSpanCoordLimit = 1 << 22;

class SpanRaster {
public:
    // A line of pen width `width` (2 or more) from (x0, y0) to (x1, y1) with round ends: every pixel
    // whose centre lies within width / 2 of the segment, the segment of length zero being a round
    // dot. The end points lie on the centres of their pixels for odd widths and on their top-left
    // corners for even widths, as a pen of that width is laid on a point: an odd pen has its middle
    // pixel on the point, an even pen lies symmetrically around it. A line along a row or a column
    // therefore covers exactly `width` rows or columns. Coordinates within kSpanCoordLimit.
    void capsule(const SpanTarget& target, SpanInk ink, int x0, int y0, int x1, int y1, int width);
    // The capsules from `from` to the first point and from each point to the next, as capsule()
    // draws them: a pen stroke. All points within kSpanCoordLimit.
    void polyline(const SpanTarget& target, SpanInk ink, QPoint from, const QPoint* points, size_t count, int width);

    // A one-pixel line from (x0, y0) to (x1, y1) with exactly the pixels QPainter's raster engine gives
    // a single drawLine() of a one-pixel, flat-capped, aliased pen on this picture: one pixel per
    // column (per row where the line is steeper than 45 degrees), from the end with the smaller
    // coordinate up to the other end, that end left out; its rows worked out in 16.16 fixed point as
    // the painter works them out. A line of length zero draws nothing. False, drawing nothing, where
    // an end lies more than one pixel outside the picture (the painter clips such a line first, with
    // fractional ends, and draws it).
    bool thinLine(const SpanTarget& target, SpanInk ink, int x0, int y0, int x1, int y1);

    // Every pixel of the rectangle of columns left..right and rows top..bottom (inclusive), clipped.
    static void fillBox(const SpanTarget& target, SpanInk ink, int left, int top, int right, int bottom);

private:
    using i64 = std::int64_t;

    // Calls span(row, first, last) for the rows firstRow..lastRow of a capsule with y0 <= y1, the
    // columns limited to minX..maxX (first > last where nothing is left).
    template <class Emit>
    void capsuleSpans(int x0, int y0, int x1, int y1, int width, i64 firstRow, i64 lastRow, i64 minX, i64 maxX,
                      Emit&& span);

    // The capsule from (0, 0) to (dx, dy), worked out on first use, for widths up to kShapeWidth
    // and steps up to kShapeReach with dy >= 0: its spans (row i is firstRow + i, its columns
    // m_shapeSpans[offset + i]) and, for copying onto scan lines `stride` pixels apart, the pixel
    // offsets from (0, 0) of the 16-, 8- and 4-byte stores that cover exactly its pixels (a store may
    // overlap another one of the same row).
    struct SpanPair {
        qint16 lo, hi;
    };
    struct Shape {
        qint32 offset = 0;
        qint16 rows = -1;  // -1 until worked out
        qint16 firstRow = 0;
        qint16 minX = 0, maxX = 0;  // the columns it reaches
        qsizetype stride = 0;       // of the stores, 0 until worked out
        qint32 stores = 0;          // offset of the stores in m_stores
        qint16 fours = 0, twos = 0, ones = 0;
    };
    static constexpr int kShapeWidth = 8;
    static constexpr int kShapeReach = 24;
    static constexpr int kShapeCount = (kShapeWidth - 1) * (kShapeReach + 1) * (2 * kShapeReach + 1);
    void makeShape(Shape& shape, int width, int dx, int dy);
    // A capsule of a narrow pen and a short step whose pixels all lie within the picture, drawn from
    // its worked-out shape; false, drawing nothing, for any other.
    bool shapeCapsule(const SpanTarget& target, SpanInk ink, int x0, int y0, int x1, int y1, int width);
    void makeStores(Shape& shape, qsizetype stride);

    // The pixels of the one-pixel line from (0, 0) to (dx, dy), worked out on first use for steps up
    // to kThinReach either way: m_thinPixels[offset ..] in the order drawn, and the box they fill.
    struct ThinPixel {
        qint8 x, y;
    };
    struct ThinShape {
        qint32 offset = 0;
        qint16 count = -1;  // -1 until worked out
        qint8 minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    static constexpr int kThinReach = 16;
    void makeThinShape(ThinShape& shape, int dx, int dy);
    std::vector<ThinShape> m_thinShapes;
    std::vector<ThinPixel> m_thinPixels;

    // The round end of the current width: for each row offset j from the end's pixel row, the first
    // and last column offset from the end's pixel column that the end's disc covers.
    void prepareEnd(int width);

    int m_endWidth = 0;
    int m_endFirstRow = 0;  // row offset of m_endLo[0]
    std::vector<int> m_endLo;
    std::vector<int> m_endHi;
    std::vector<Shape> m_shapes;
    std::vector<SpanPair> m_shapeSpans;
    std::vector<qsizetype> m_stores;
    qsizetype m_storesStride = 0;  // the stride all stores in m_stores were made for
};

}  // namespace tv
