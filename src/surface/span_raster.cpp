#include "surface/span_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tv {
namespace {

using i64 = std::int64_t;
__extension__ typedef __int128 i128;

constexpr i64 kNone = std::numeric_limits<i64>::max();

constexpr int kThinLineLimit = 32000;

// Integer division rounding down; the divisor is positive and both are below 2^52 in size. The
// quotient of the doubles is within one of the true one, and the remainder puts it right.
i64 floorDiv(i64 n, i64 d) {
    i64 q = static_cast<i64>(static_cast<double>(n) / static_cast<double>(d));
    i64 r = n - q * d;
    while (r < 0) {
        --q;
        r += d;
    }
    while (r >= d) {
        ++q;
        r -= d;
    }
    return q;
}

// The largest e with e * e <= v.
i64 isqrt(i128 v) {
    i64 e = static_cast<i64>(std::sqrt(static_cast<double>(v)));
    while (e > 0 && static_cast<i128>(e) * e > v) --e;
    while (static_cast<i128>(e + 1) * (e + 1) <= v) ++e;
    return e;
}

// Writes the pixels first..last of one scan line. Copying writes four pixels at a time, the last
// four overlapping the ones before where the count is not a multiple of four, and a run of one to
// three pixels without a loop: pen strokes are made of many such short runs.
inline void writeSpan(quint32* row, int first, int last, SpanInk ink) {
    quint32* p = row + first;
    const int count = last - first + 1;
    if (ink.invert) {
        for (int i = 0; i < count; ++i) p[i] ^= 0x00FFFFFFu;
        return;
    }
    const quint32 c = ink.colour;
    if (count < 4) {
        p[0] = c;
        p[count / 2] = c;
        p[count - 1] = c;
        return;
    }
    const quint32 four[4] = {c, c, c, c};
    quint32* const end = p + count - 4;
    for (; p < end; p += 4) std::memcpy(p, four, sizeof four);
    std::memcpy(end, four, sizeof four);
}

}  // namespace

void SpanRaster::prepareEnd(int width) {
    if (width == m_endWidth) return;
    // In doubled coordinates a pixel's centre is odd and the end point is odd for odd widths (a pixel
    // centre) and even for even widths (a pixel corner); the disc has radius `width` there. For row
    // offset j the vertical distance is 2j + 1 - odd, and a column offset k lies 2k + 1 - odd away.
    const int odd = width & 1;
    const i64 r2 = static_cast<i64>(width) * width;
    m_endFirstRow = odd ? -(width - 1) / 2 : -width / 2;
    const int lastRow = odd ? (width - 1) / 2 : width / 2 - 1;
    m_endLo.clear();
    m_endHi.clear();
    for (int j = m_endFirstRow; j <= lastRow; ++j) {
        const i64 dy = 2 * static_cast<i64>(j) + 1 - odd;
        const i64 m = isqrt(r2 - dy * dy);  // the largest horizontal distance reached
        if (odd) {
            // Distances 2k: |k| <= m / 2.
            m_endLo.push_back(static_cast<int>(-(m / 2)));
            m_endHi.push_back(static_cast<int>(m / 2));
        } else {
            // Distances 2k + 1: -m <= 2k + 1 <= m, symmetric about k = -1/2.
            const int hi = static_cast<int>((m - 1) / 2);
            m_endLo.push_back(-1 - hi);
            m_endHi.push_back(hi);
        }
    }
    m_endWidth = width;
}

namespace {

// floor(num / d) for num = num0 + k * step at k = 0, 1, 2, ..., one k after another without a
// division: num = q * d + r with 0 <= r < d. The divisor is positive.
class FloorSteps {
public:
    FloorSteps(i64 num0, i64 step, i64 d) : m_d(d) {
        m_q = floorDiv(num0, d);
        m_r = num0 - m_q * d;
        m_qs = floorDiv(step, d);
        m_rs = step - m_qs * d;
    }
    i64 value() const { return m_q; }
    void next() {
        m_q += m_qs;
        m_r += m_rs;
        if (m_r >= m_d) {
            m_r -= m_d;
            ++m_q;
        }
    }

private:
    i64 m_d, m_q, m_r, m_qs, m_rs;
};

}  // namespace

template <class Emit>
void SpanRaster::capsuleSpans(int x0, int y0, int x1, int y1, int width, i64 firstRow, i64 lastRow, i64 minX,
                              i64 maxX, Emit&& span) {
    // Here y0 <= y1, and firstRow..lastRow lie within the capsule's rows.
    prepareEnd(width);
    const int endRows = static_cast<int>(m_endLo.size());

    // Doubled coordinates: pixel centres are odd, so every test below is exact in integers. A pixel
    // (px, py) is at (2 px + 1, 2 py + 1); the segment runs from a by v (vy >= 0).
    const int odd = width & 1;
    const i64 ax = 2 * i64{x0} + odd, ay = 2 * i64{y0} + odd;
    const i64 vx = 2 * (i64{x1} - x0), vy = 2 * (i64{y1} - y0);
    const i64 n = vx * vx + vy * vy;
    // Between the perpendiculars through the two ends the capsule is the band around the segment's
    // line: |cross(p - a, v)| <= width * |v|, i.e. |cross| <= e in integers. With
    // cross = 2 px vy + c(py) and the projection (p - a) . v = 2 px vx + d(py), the band and the
    // projection's range 0..n bound px from both sides; each bound is a quotient whose numerator
    // moves by a fixed step from one row to the next.
    const i64 e = n > 0 ? isqrt(static_cast<i128>(width) * width * n) : 0;
    const i64 dyA = 2 * firstRow + 1 - ay;
    const i64 c = (1 - ax) * vy - dyA * vx;
    const i64 d = (1 - ax) * vx + dyA * vy;
    const bool band = n > 0;
    // ceil(x / m) = -floor(-x / m): lower bounds are kept negated.
    FloorSteps crossLo(vy > 0 ? e + c : 0, vy > 0 ? -2 * vx : 0, vy > 0 ? 2 * vy : 1);  // -ceil((-e - c) / 2vy)
    FloorSteps crossHi(vy > 0 ? e - c : 0, vy > 0 ? 2 * vx : 0, vy > 0 ? 2 * vy : 1);   // floor((e - c) / 2vy)
    const i64 ux = vx < 0 ? -vx : vx;
    // vx > 0: ceil(-d / 2vx) .. floor((n - d) / 2vx); vx < 0: ceil((d - n) / -2vx) .. floor(d / -2vx).
    FloorSteps alongLo(vx > 0 ? d : n - d, vx > 0 ? 2 * vy : -2 * vy, ux > 0 ? 2 * ux : 1);
    FloorSteps alongHi(vx > 0 ? n - d : d, vx > 0 ? -2 * vy : 2 * vy, ux > 0 ? 2 * ux : 1);

    for (i64 py = firstRow; py <= lastRow; ++py) {
        i64 lo = kNone, hi = -kNone;
        if (band) {
            i64 bandLo = -kNone, bandHi = kNone;
            bool inRow = true;
            const i64 dy = 2 * py + 1 - ay;
            if (vy > 0) {
                bandLo = -crossLo.value();
                bandHi = crossHi.value();
            } else {
                inRow = (dy < 0 ? -dy : dy) * ux <= e;
            }
            if (ux > 0) {
                bandLo = std::max(bandLo, -alongLo.value());
                bandHi = std::min(bandHi, alongHi.value());
            } else {
                const i64 dot = dy * vy;  // the projection, the same for the whole row
                inRow = inRow && dot >= 0 && dot <= n;
            }
            if (inRow && bandLo <= bandHi) {
                lo = bandLo;
                hi = bandHi;
            }
            crossLo.next();
            crossHi.next();
            alongLo.next();
            alongHi.next();
        }
        // The round ends.
        const i64 j0 = py - y0 - m_endFirstRow;
        if (j0 >= 0 && j0 < endRows) {
            lo = std::min<i64>(lo, i64{x0} + m_endLo[static_cast<size_t>(j0)]);
            hi = std::max<i64>(hi, i64{x0} + m_endHi[static_cast<size_t>(j0)]);
        }
        const i64 j1 = py - y1 - m_endFirstRow;
        if (j1 >= 0 && j1 < endRows) {
            lo = std::min<i64>(lo, i64{x1} + m_endLo[static_cast<size_t>(j1)]);
            hi = std::max<i64>(hi, i64{x1} + m_endHi[static_cast<size_t>(j1)]);
        }
        span(py, std::max(lo, minX), std::min(hi, maxX));
    }
}

void SpanRaster::makeShape(Shape& s, int width, int dx, int dy) {
    prepareEnd(width);
    s.firstRow = static_cast<qint16>(m_endFirstRow);
    s.offset = static_cast<qint32>(m_shapeSpans.size());
    const i64 lastRow = dy + m_endFirstRow + static_cast<i64>(m_endLo.size()) - 1;
    s.minX = 0;
    s.maxX = 0;
    capsuleSpans(0, 0, dx, dy, width, m_endFirstRow, lastRow, -kNone, kNone, [&](i64, i64 lo, i64 hi) {
        m_shapeSpans.push_back({static_cast<qint16>(lo), static_cast<qint16>(hi)});
        s.minX = static_cast<qint16>(std::min<i64>(s.minX, lo));
        s.maxX = static_cast<qint16>(std::max<i64>(s.maxX, hi));
    });
    s.rows = static_cast<qint16>(m_shapeSpans.size() - static_cast<size_t>(s.offset));
}

void SpanRaster::makeStores(Shape& s, qsizetype stride) {
    if (m_storesStride != stride) {
        // Another picture's scan lines: every shape's stores are made again when next drawn.
        m_stores.clear();
        for (Shape& other : m_shapes) other.stride = 0;
        m_storesStride = stride;
    }
    // Rows of four pixels or more take 16-byte stores, the last one ending on the row's last pixel;
    // rows of three take two overlapping 8-byte stores, rows of two one, rows of one a 4-byte store.
    std::vector<qsizetype> fours, twos, ones;
    for (int i = 0; i < s.rows; ++i) {
        const SpanPair span = m_shapeSpans[static_cast<size_t>(s.offset + i)];
        const qsizetype row = (s.firstRow + i) * stride;
        const int count = span.hi - span.lo + 1;
        if (count >= 4) {
            for (int x = span.lo; x + 4 <= span.hi; x += 4) fours.push_back(row + x);
            fours.push_back(row + span.hi - 3);
        } else if (count == 3) {
            twos.push_back(row + span.lo);
            twos.push_back(row + span.lo + 1);
        } else if (count == 2) {
            twos.push_back(row + span.lo);
        } else if (count == 1) {
            ones.push_back(row + span.lo);
        }
    }
    s.stores = static_cast<qint32>(m_stores.size());
    s.fours = static_cast<qint16>(fours.size());
    s.twos = static_cast<qint16>(twos.size());
    s.ones = static_cast<qint16>(ones.size());
    m_stores.insert(m_stores.end(), fours.begin(), fours.end());
    m_stores.insert(m_stores.end(), twos.begin(), twos.end());
    m_stores.insert(m_stores.end(), ones.begin(), ones.end());
    s.stride = stride;
}

inline bool SpanRaster::shapeCapsule(const SpanTarget& target, SpanInk ink, int x0, int y0, int x1, int y1,
                                     int width) {
    if (y1 < y0 || (y1 == y0 && x1 < x0)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int dx = x1 - x0, dy = y1 - y0;  // both within 2 * kSpanCoordLimit
    if (width > kShapeWidth || dy > kShapeReach || dx < -kShapeReach || dx > kShapeReach) return false;
    // A short segment of a narrow pen, as a pen stroke is made of: its spans depend only on the
    // step and the width, and are worked out once.
    if (m_shapes.empty()) m_shapes.resize(kShapeCount);
    Shape& s = m_shapes[static_cast<size_t>(((width - 2) * (kShapeReach + 1) + dy) * (2 * kShapeReach + 1) + dx +
                                            kShapeReach)];
    if (s.rows < 0) makeShape(s, width, dx, dy);
    const int top = y0 + s.firstRow;
    if (top < target.firstRow || top + s.rows > target.firstRow + target.height || x0 + s.minX < 0 ||
        x0 + s.maxX >= target.width)
        return false;
    if (ink.invert) {
        const SpanPair* spans = m_shapeSpans.data() + s.offset;
        quint32* row = target.bits + static_cast<qsizetype>(top - target.firstRow) * target.stride + x0;
        for (int i = 0; i < s.rows; ++i, row += target.stride) writeSpan(row, spans[i].lo, spans[i].hi, ink);
        return true;
    }
    // Copying: a fixed list of stores of four, two and one pixels, some overlapping within a row, with
    // no branch on a row's length; a pixel written twice gets the same colour.
    if (s.stride != target.stride) makeStores(s, target.stride);
    quint32* const at = target.bits + static_cast<qsizetype>(y0 - target.firstRow) * target.stride + x0;
    const quint32 c = ink.colour;
    const quint32 four[4] = {c, c, c, c};
    const qsizetype* store = m_stores.data() + s.stores;
    // The counts are read before the first store: a store through a pixel pointer could otherwise be
    // taken to change them, and they would be read again after each one.
    const int fours = s.fours, twos = s.twos, ones = s.ones;
    for (int k = 0; k < fours; ++k) std::memcpy(at + *store++, four, 16);
    for (int k = 0; k < twos; ++k) std::memcpy(at + *store++, four, 8);
    for (int k = 0; k < ones; ++k) at[*store++] = c;
    return true;
}

void SpanRaster::polyline(const SpanTarget& target, SpanInk ink, QPoint from, const QPoint* points, size_t count,
                          int width) {
    if (width < 2 || target.width <= 0 || target.height <= 0) return;
    int x = from.x(), y = from.y();
    // A segment whose rows, round ends included, all lie above or below the target's is passed over
    // at once: drawing a stroke into a band of the picture meets many of them.
    const int reach = width / 2 + 1;
    const int above = target.firstRow - reach, below = target.firstRow + target.height + reach;
    for (size_t k = 0; k < count; ++k) {
        const int toX = points[k].x(), toY = points[k].y();
        const bool outside = (y < above && toY < above) || (y >= below && toY >= below);
        if (!outside && !shapeCapsule(target, ink, x, y, toX, toY, width)) capsule(target, ink, x, y, toX, toY, width);
        x = toX;
        y = toY;
    }
}

void SpanRaster::capsule(const SpanTarget& target, SpanInk ink, int x0, int y0, int x1, int y1, int width) {
    if (width < 2 || target.width <= 0 || target.height <= 0) return;
    if (y1 < y0 || (y1 == y0 && x1 < x0)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int dx = x1 - x0, dy = y1 - y0;  // both within 2 * kSpanCoordLimit
    if (width <= kShapeWidth && dy <= kShapeReach && dx >= -kShapeReach && dx <= kShapeReach) {
        if (shapeCapsule(target, ink, x0, y0, x1, y1, width)) return;
        // Partly outside the picture: the shape's spans, clipped.
        Shape& s = m_shapes[static_cast<size_t>(((width - 2) * (kShapeReach + 1) + dy) * (2 * kShapeReach + 1) + dx +
                                                kShapeReach)];
        const SpanPair* spans = m_shapeSpans.data() + s.offset;
        const int top = y0 + s.firstRow;
        const int end = target.firstRow + target.height;
        for (int i = std::max(0, target.firstRow - top); i < s.rows && top + i < end; ++i) {
            const int lo = std::max(spans[i].lo + x0, 0), hi = std::min(spans[i].hi + x0, target.width - 1);
            if (lo <= hi)
                writeSpan(target.bits + static_cast<qsizetype>(top + i - target.firstRow) * target.stride, lo, hi, ink);
        }
        return;
    }
    prepareEnd(width);
    const i64 firstRow = std::max<i64>(i64{y0} + m_endFirstRow, target.firstRow);
    const i64 lastRow = std::min<i64>(i64{y1} + m_endFirstRow + static_cast<i64>(m_endLo.size()) - 1,
                                      i64{target.firstRow} + target.height - 1);
    if (firstRow > lastRow) return;
    capsuleSpans(x0, y0, x1, y1, width, firstRow, lastRow, 0, target.width - 1, [&](i64 py, i64 lo, i64 hi) {
        if (lo <= hi)
            writeSpan(target.bits + (py - target.firstRow) * target.stride, static_cast<int>(lo), static_cast<int>(hi),
                      ink);
    });
}

namespace {

// The pixels of a one-pixel line, in order, as the painter's thin-line drawing lays them out for a
// single drawLine(): along the longer axis (columns where the two are as long), from the end with
// the smaller coordinate there, one pixel a step, leaving out the last. The other coordinate starts
// on its end's pixel and moves by the slope in 16.16 fixed point, truncated towards zero; a rising
// slope starts half a step on, a falling one does not. Each pixel is (major, minor >> 16). The
// coordinates are below 2^15 in size, so the fixed point fits 32 bits.
template <class Put>
void thinPixels(int x0, int y0, int x1, int y1, Put&& put) {
    const int adx = x1 > x0 ? x1 - x0 : x0 - x1, ady = y1 > y0 ? y1 - y0 : y0 - y1;
    if (adx == 0 && ady == 0) return;
    const bool steep = adx < ady;
    int major0 = steep ? y0 : x0, major1 = steep ? y1 : x1;
    int minor0 = steep ? x0 : y0, minor1 = steep ? x1 : y1;
    if (major0 > major1) {
        std::swap(major0, major1);
        std::swap(minor0, minor1);
    }
    const int steps = major1 - major0;
    const int inc = static_cast<int>(static_cast<unsigned>(minor1 - minor0) << 16) / steps;
    int minor = static_cast<int>(static_cast<unsigned>(minor0) << 16) + (inc > 0 ? inc >> 1 : 0);
    for (int k = 0; k < steps; ++k, minor += inc) {
        if (steep) put(minor >> 16, major0 + k);
        else put(major0 + k, minor >> 16);
    }
}

}  // namespace

void SpanRaster::makeThinShape(ThinShape& shape, int dx, int dy) {
    shape.offset = static_cast<qint32>(m_thinPixels.size());
    shape.minX = shape.maxX = shape.minY = shape.maxY = 0;
    thinPixels(0, 0, dx, dy, [&](int px, int py) {
        m_thinPixels.push_back({static_cast<qint8>(px), static_cast<qint8>(py)});
        shape.minX = static_cast<qint8>(std::min<int>(shape.minX, px));
        shape.maxX = static_cast<qint8>(std::max<int>(shape.maxX, px));
        shape.minY = static_cast<qint8>(std::min<int>(shape.minY, py));
        shape.maxY = static_cast<qint8>(std::max<int>(shape.maxY, py));
    });
    shape.count = static_cast<qint16>(m_thinPixels.size() - static_cast<size_t>(shape.offset));
}

bool SpanRaster::thinLine(const SpanTarget& target, SpanInk ink, int x0, int y0, int x1, int y1) {
    const int rows = target.pictureRows();
    if (target.width > kThinLineLimit || rows > kThinLineLimit) return false;
    const int dx = x1 - x0, dy = y1 - y0;
    if (dx >= -kThinReach && dx <= kThinReach && dy >= -kThinReach && dy <= kThinReach) {
        // A short line, as a pen stroke is made of: its pixels depend only on the step, and are
        // worked out once. Where they all lie in the target they are written without a check (its
        // ends then lie at most one pixel outside the picture, as the painter needs).
        if (m_thinShapes.empty()) m_thinShapes.resize(static_cast<size_t>((2 * kThinReach + 1) * (2 * kThinReach + 1)));
        ThinShape& shape = m_thinShapes[static_cast<size_t>((dy + kThinReach) * (2 * kThinReach + 1) + dx + kThinReach)];
        if (shape.count < 0) makeThinShape(shape, dx, dy);
        if (x0 + shape.minX >= 0 && x0 + shape.maxX < target.width && y0 + shape.minY >= target.firstRow &&
            y0 + shape.maxY < target.firstRow + target.height) {
            quint32* const at = target.bits + static_cast<qsizetype>(y0 - target.firstRow) * target.stride + x0;
            const ThinPixel* pixel = m_thinPixels.data() + shape.offset;
            const int count = shape.count;
            if (ink.invert) {
                for (int k = 0; k < count; ++k) at[pixel[k].y * target.stride + pixel[k].x] ^= 0x00FFFFFFu;
            } else {
                for (int k = 0; k < count; ++k) at[pixel[k].y * target.stride + pixel[k].x] = ink.colour;
            }
            return true;
        }
    }
    const auto near = [&](int x, int y) { return x >= -1 && x <= target.width + 1 && y >= -1 && y <= rows + 1; };
    if (!near(x0, y0) || !near(x1, y1)) return false;
    quint32* const origin = target.bits - static_cast<qsizetype>(target.firstRow) * target.stride;
    thinPixels(x0, y0, x1, y1, [&](int px, int py) {
        if (px < 0 || px >= target.width || py < target.firstRow || py >= target.firstRow + target.height) return;
        quint32& pixel = origin[static_cast<qsizetype>(py) * target.stride + px];
        pixel = ink.invert ? pixel ^ 0x00FFFFFFu : ink.colour;
    });
    return true;
}

void SpanRaster::fillBox(const SpanTarget& target, SpanInk ink, int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, target.firstRow);
    right = std::min(right, target.width - 1);
    bottom = std::min(bottom, target.firstRow + target.height - 1);
    if (left > right || top > bottom) return;
    for (int y = top; y <= bottom; ++y)
        writeSpan(target.bits + static_cast<qsizetype>(y - target.firstRow) * target.stride, left, right, ink);
}

}  // namespace tv
