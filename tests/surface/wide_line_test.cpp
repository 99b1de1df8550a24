// Wide lines against the plain per-pixel rule: a pixel is covered when its centre lies within half
// the pen width of the segment, the segment's ends lying on pixel centres for odd widths and on
// pixel corners for even widths.
#include "surface/bitmap.h"
#include "surface/span_raster.h"
#include "surface/surface.h"
#include "surface/noise_image.h"

#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tv {
namespace {

__extension__ typedef __int128 Wide;

// The rule itself, in doubled coordinates so that every quantity is an exact integer: a pixel's
// centre is (2x + 1, 2y + 1); an end point (x, y) is (2x + 1, 2y + 1) for odd widths and (2x, 2y)
// for even ones; the pen's half width is `width`. The closest point of the segment is an end or
// the foot of the perpendicular.
bool covered(int px, int py, int x0, int y0, int x1, int y1, int width) {
    const Wide odd = width % 2;
    const Wide cx = 2 * Wide{px} + 1, cy = 2 * Wide{py} + 1;
    const Wide ax = 2 * Wide{x0} + odd, ay = 2 * Wide{y0} + odd;
    const Wide bx = 2 * Wide{x1} + odd, by = 2 * Wide{y1} + odd;
    const Wide r2 = Wide{width} * width;
    const Wide vx = bx - ax, vy = by - ay, wx = cx - ax, wy = cy - ay;
    const Wide along = wx * vx + wy * vy, length2 = vx * vx + vy * vy;
    if (along <= 0) return wx * wx + wy * wy <= r2;
    if (along >= length2) return (cx - bx) * (cx - bx) + (cy - by) * (cy - by) <= r2;
    const Wide cross = wx * vy - wy * vx;
    return cross * cross <= r2 * length2;
}

QRgb rgbAt(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFFu; }

struct Segment {
    int x0, y0, x1, y1, width;
    std::string text() const {
        char buf[96];
        std::snprintf(buf, sizeof buf, "(%d,%d)-(%d,%d) width %d", x0, y0, x1, y1, width);
        return buf;
    }
};

// Random segments of every sort the pen, the line tool and damaged files give: short strokes of the
// usual widths, long lines across the picture, ends past every edge, ends far outside, zero length,
// lines along rows, columns and diagonals, and widths up to 1000 whose edge crosses the picture.
std::vector<Segment> randomSegments(int w, int h, int count, quint32 seed) {
    QRandomGenerator rng(seed);
    auto in = [&](int lo, int hi) { return lo + static_cast<int>(rng.bounded(static_cast<quint32>(hi - lo + 1))); };
    std::vector<Segment> out;
    for (int i = 0; i < count; ++i) {
        Segment s{};
        const int kind = i % 8;
        s.width = kind < 4 ? in(2, 12) : (kind < 6 ? in(2, 60) : in(2, 1000));
        const int reach = s.width / 2 + 4;  // far enough out that only the pen's edge comes in
        s.x0 = in(-reach, w + reach);
        s.y0 = in(-reach, h + reach);
        switch (kind) {
        case 0:  // a short step of a stroke
            s.x1 = s.x0 + in(-12, 12);
            s.y1 = s.y0 + in(-12, 12);
            break;
        case 1: {  // along a row, a column or a diagonal
            const int len = in(-40, 40);
            switch (in(0, 3)) {
            case 0: s.x1 = s.x0 + len, s.y1 = s.y0; break;
            case 1: s.x1 = s.x0, s.y1 = s.y0 + len; break;
            case 2: s.x1 = s.x0 + len, s.y1 = s.y0 + len; break;
            default: s.x1 = s.x0 + len, s.y1 = s.y0 - len; break;
            }
            break;
        }
        case 2:  // zero length: a dot
            s.x1 = s.x0;
            s.y1 = s.y0;
            break;
        case 3:  // one end far outside the picture
            s.x1 = in(-1000000, 1000000);
            s.y1 = in(-1000000, 1000000);
            break;
        case 4: {  // both ends far outside, the line passing near or through the picture
            const int dx = in(-1000, 1000), dy = in(-1000, 1000), k = in(100, 1000);
            const int px = s.x0, py = s.y0;
            s.x0 = px - dx * k, s.y0 = py - dy * k;
            s.x1 = px + dx * k, s.y1 = py + dy * k;
            break;
        }
        default: {  // a wide pen whose edge passes through the picture: its line lies about width/2 away
            s.x1 = in(-2 * reach, w + 2 * reach);
            s.y1 = in(-2 * reach, h + 2 * reach);
            const int side = in(0, 3);
            const int off = s.width / 2 + in(-6, 6);
            if (side == 0) s.y0 = -off, s.y1 = -off + in(-3, 3);
            if (side == 1) s.y0 = h - 1 + off, s.y1 = h - 1 + off + in(-3, 3);
            if (side == 2) s.x0 = -off, s.x1 = -off + in(-3, 3);
            if (side == 3) s.x0 = w - 1 + off, s.x1 = w - 1 + off + in(-3, 3);
            break;
        }
        }
        out.push_back(s);
    }
    return out;
}

void drawSegment(Surface& s, const Segment& seg, PenMode mode, int colour) {
    s.setPen({colour, seg.width, mode});
    s.moveTo(seg.x0, seg.y0);
    s.lineTo(seg.x1, seg.y1);
    s.flush();
}

// Copy mode covers exactly the pixels of the rule; invert mode inverts exactly those once, and the
// same segment inverted again gives the picture back bit for bit.
TEST(WideLine, MatchesThePerPixelRuleAndInvertingTwiceRestores) {
    struct Picture { int w, h; quint32 seed; };
    for (const Picture& pic : {Picture{61, 47, 1}, Picture{32, 32, 2}, Picture{7, 90, 3}, Picture{1, 1, 4}}) {
        const QImage background = noise(pic.w, pic.h, pic.seed);
        QImage copyImg = background.copy(), invertImg = background.copy();
        Surface copy(&copyImg), invert(&invertImg);
        const int count = pic.w * pic.h > 100 ? 2500 : 400;
        int coveredSomewhere = 0, missedEverywhere = 0;
        for (const Segment& seg : randomSegments(pic.w, pic.h, count, pic.seed * 7919)) {
            for (QImage* img : {&copyImg, &invertImg}) {
                for (int y = 0; y < pic.h; ++y)
                    std::memcpy(img->scanLine(y), background.constScanLine(y), static_cast<size_t>(pic.w) * 4);
            }
            drawSegment(copy, seg, PenMode::Copy, 0x00FF7F);
            drawSegment(invert, seg, PenMode::Invert, 0x00FF7F);
            int n = 0;
            for (int y = 0; y < pic.h; ++y) {
                const auto* was = reinterpret_cast<const QRgb*>(background.constScanLine(y));
                const auto* copied = reinterpret_cast<const QRgb*>(copyImg.constScanLine(y));
                const auto* inverted = reinterpret_cast<const QRgb*>(invertImg.constScanLine(y));
                for (int x = 0; x < pic.w; ++x) {
                    const bool in = covered(x, y, seg.x0, seg.y0, seg.x1, seg.y1, seg.width);
                    n += in;
                    const QRgb old = was[x] & 0xFFFFFFu;
                    ASSERT_EQ(copied[x] & 0xFFFFFFu, in ? 0x7FFF00u : old)
                        << seg.text() << " copy at " << x << "," << y << " on " << pic.w << "x" << pic.h;
                    ASSERT_EQ(inverted[x] & 0xFFFFFFu, in ? (~old & 0xFFFFFFu) : old)
                        << seg.text() << " invert at " << x << "," << y << " on " << pic.w << "x" << pic.h;
                }
            }
            (n > 0 ? coveredSomewhere : missedEverywhere)++;
            drawSegment(invert, seg, PenMode::Invert, 0x00FF7F);
            ASSERT_EQ(invertImg, background) << seg.text() << " inverted twice on " << pic.w << "x" << pic.h;
        }
        // The cases must really reach the picture's pixels and its edges, not all miss or all cover.
        EXPECT_GT(coveredSomewhere, count / 5) << pic.w << "x" << pic.h;
        EXPECT_GT(missedEverywhere, 0) << pic.w << "x" << pic.h;
    }
}

// The pixels covered around (10, 10) on a white 21 x 21 picture, as text rows 7..13 by columns 7..13.
std::vector<std::string> coverAround(const std::function<void(Surface&)>& draw) {
    QImage img = makeSurfaceImage(21, 21);
    {
        Surface s(&img);
        draw(s);
    }
    std::vector<std::string> rows;
    for (int y = 7; y <= 13; ++y) {
        std::string row;
        for (int x = 7; x <= 13; ++x) row += rgbAt(img, x, y) == 0xFFFFFFu ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

TEST(WideLine, ADotIsTheRoundPenOnItsPoint) {
    // Odd pens are centred on the pixel (10, 10), even pens on its top-left corner.
    const struct { int width; std::vector<std::string> rows; } cases[] = {
        {2, {".......", ".......", "..##...", "..##...", ".......", ".......", "......."}},
        {3, {".......", ".......", "..###..", "..###..", "..###..", ".......", "......."}},
        {4, {".......", "..##...", ".####..", ".####..", "..##...", ".......", "......."}},
        {5, {".......", "..###..", ".#####.", ".#####.", ".#####.", "..###..", "......."}},
        {6, {".####..", "######.", "######.", "######.", "######.", ".####..", "......."}},
    };
    for (const auto& c : cases) {
        const auto rows = coverAround([&](Surface& s) {
            s.setPen({0, c.width, PenMode::Copy});
            s.moveTo(10, 10);
            s.lineTo(10, 10);
        });
        EXPECT_EQ(rows, c.rows) << "width " << c.width;
    }
}

TEST(WideLine, ALineAlongARowOrAColumnIsExactlyAsWideAsThePen) {
    for (int width = 2; width <= 9; ++width) {
        QImage img = makeSurfaceImage(40, 40);
        Surface s(&img);
        s.setPen({0, width, PenMode::Copy});
        s.moveTo(5, 20);
        s.lineTo(35, 20);  // along row 20
        s.moveTo(20, 30);
        s.lineTo(20, 36);  // along column 20, below the row's line
        s.flush();
        int rows = 0, firstRow = -1, columns = 0, firstColumn = -1;
        for (int y = 0; y < 40; ++y)
            if (rgbAt(img, 12, y) == 0) rows++, firstRow = firstRow < 0 ? y : firstRow;
        for (int x = 0; x < 40; ++x)
            if (rgbAt(img, x, 33) == 0) columns++, firstColumn = firstColumn < 0 ? x : firstColumn;
        EXPECT_EQ(rows, width);
        EXPECT_EQ(columns, width);
        // An odd pen has its middle on the line's pixels, an even one lies evenly around their corner.
        EXPECT_EQ(firstRow, 20 - width / 2) << width;
        EXPECT_EQ(firstColumn, 20 - width / 2) << width;
    }
}

TEST(WideLine, EachSegmentOfAnInvertedStrokeInvertsItsOwnPixelsOnce) {
    // A stroke of three segments in invert mode: where two segments overlap (round the corners)
    // the page is inverted twice and shows through; the stroke drawn again restores the page.
    const QImage before = noise(60, 60, 17);
    QImage img = before.copy();
    Surface s(&img);
    s.setPen({0, 7, PenMode::Invert});
    const QPoint points[] = {{10, 10}, {40, 10}, {40, 45}, {12, 30}};
    for (int pass = 0; pass < 2; ++pass) {
        s.moveTo(points[0].x(), points[0].y());
        for (int i = 1; i < 4; ++i) s.lineTo(points[i].x(), points[i].y());
        s.flush();
        if (pass == 0) {
            EXPECT_EQ(rgbAt(img, 25, 10), ~rgbAt(before, 25, 10) & 0xFFFFFFu);  // one segment only
            EXPECT_EQ(rgbAt(img, 40, 10), rgbAt(before, 40, 10));  // the corner, in two segments
            EXPECT_EQ(rgbAt(img, 40, 45), rgbAt(before, 40, 45));
            EXPECT_EQ(rgbAt(img, 40, 25), ~rgbAt(before, 40, 25) & 0xFFFFFFu);
        }
    }
    EXPECT_EQ(img, before);
}

TEST(WideLine, AStrokeHandedOverWholeDrawsAsItsSegmentsOneByOne) {
    // Strokes of the usual small steps, with points on and past every edge, far outside the picture
    // and beyond the band the rasteriser clips to, in both modes, at widths that take every path
    // (the painter's one-pixel line, the worked-out short shapes, the general capsule) and at a
    // line scale that widens them. Every other stroke stays within the band, as nearly every stroke
    // drawn does, and is drawn in one go.
    const int w = 90, h = 70;
    QRandomGenerator rng(4242);
    auto in = [&](int lo, int hi) { return lo + static_cast<int>(rng.bounded(static_cast<quint32>(hi - lo + 1))); };
    struct Case {
        int width;
        PenMode mode;
        double scale;
    };
    const Case cases[] = {{1, PenMode::Copy, 1.0},  {1, PenMode::Invert, 1.0}, {2, PenMode::Copy, 1.0},
                          {3, PenMode::Copy, 1.0},  {3, PenMode::Invert, 1.0}, {4, PenMode::Copy, 1.5},
                          {8, PenMode::Invert, 1.0}, {9, PenMode::Copy, 1.0},  {17, PenMode::Copy, 1.0},
                          {60, PenMode::Invert, 1.0}};
    for (const Case& c : cases) {
        int changed = 0;  // rounds whose stroke changed the picture (some only pass far outside)
        for (int round = 0; round < 12; ++round) {
            const bool farOut = round % 2 == 0;
            std::vector<QPoint> points;
            QPoint p(in(-10, w + 10), in(-10, h + 10));
            const QPoint start = p;
            for (int k = 0; k < 40; ++k) {
                const int kind = in(0, 19);
                if (kind == 0 && farOut) p = QPoint(in(-3000000, 3000000), in(-3000000, 3000000));  // past the band
                else if (kind == 1) p = QPoint(in(-1, w), in(-1, h));                      // back near the picture
                else if (kind == 2) p = QPoint(p.x(), p.y());                              // a dot
                else p += QPoint(in(-12, 12), in(-8, 8));
                points.push_back(p);
            }
            const QImage before = noise(w, h, static_cast<quint32>(round * 31 + c.width));
            QImage one = before.copy(), whole = before.copy();
            Surface bySegment(&one), byStroke(&whole);
            for (Surface* s : {&bySegment, &byStroke}) {
                s->setLineScale(c.scale);
                s->setPen({0x3366CC, c.width, c.mode});
                s->moveTo(start.x(), start.y());
            }
            for (const QPoint& q : points) bySegment.lineTo(q.x(), q.y());
            byStroke.polylineTo(points.data(), points.size());
            EXPECT_EQ(byStroke.penPos(), bySegment.penPos());
            bySegment.flush();
            byStroke.flush();
            ASSERT_EQ(whole, one) << "width " << c.width << ", round " << round;
            changed += whole != before;
        }
        EXPECT_GE(changed, 8) << "width " << c.width;
    }
}

// Two threads draw a batch of strokes into two bands of rows, each clipping every shape to its band:
// the bands together must give exactly the whole picture's pixels, whatever the row they part at.
TEST(WideLine, TwoBandsOfRowsTogetherGetTheWholePicturesPixels) {
    const int w = 61, h = 47;
    const QImage background = noise(w, h, 11);
    const auto targetOf = [](QImage& img) {
        return SpanTarget{reinterpret_cast<quint32*>(img.bits()), img.bytesPerLine() / 4, img.width(), img.height()};
    };
    QRandomGenerator rng(77);
    SpanRaster whole, top, bottom;
    int checked = 0;
    for (const Segment& seg : randomSegments(w, h, 2000, 5)) {
        if (seg.width > 60) continue;  // the rasteriser's callers clip far ends first; keep to near ones
        const bool farEnd = std::abs(seg.x0) > 4 * w || std::abs(seg.y0) > 4 * h || std::abs(seg.x1) > 4 * w ||
                            std::abs(seg.y1) > 4 * h;
        if (farEnd) continue;
        const int split = static_cast<int>(rng.bounded(1, h));
        for (const bool invert : {false, true}) {
            const SpanInk ink{0xFF123456u, invert};
            QImage one = background.copy(), two = background.copy();
            whole.capsule(targetOf(one), ink, seg.x0, seg.y0, seg.x1, seg.y1, seg.width);
            const SpanTarget all = targetOf(two);
            // As a stroke of one segment, so that polyline's passing over of segments outside the
            // band is taken too.
            const QPoint to(seg.x1, seg.y1);
            top.polyline(all.band(0, split), ink, QPoint(seg.x0, seg.y0), &to, 1, seg.width);
            bottom.polyline(all.band(split, h - split), ink, QPoint(seg.x0, seg.y0), &to, 1, seg.width);
            ASSERT_EQ(two, one) << seg.text() << (invert ? " inverted" : " copied") << ", bands parted at row " << split;
        }
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

// A batch of strokes, drawn in two bands by two threads where it is large enough, against the same
// strokes drawn one segment at a time.
TEST(WideLine, ABatchOfStrokesDrawsAsItsStrokesOneByOne) {
    const int w = 320, h = 240;
    struct Case {
        const char* name;
        int strokes;
        int minWidth, maxWidth;
        bool farPoint;  // one point far outside the rasteriser's band
    };
    const Case cases[] = {
        {"many points, narrow and wide pens", 160, 2, 40, false},
        {"many points, one of them far out", 160, 2, 9, true},
        {"many points, some one-pixel pens", 160, 1, 4, false},
        {"few points", 20, 2, 9, false},
    };
    for (const Case& c : cases) {
        QRandomGenerator rng(2024);
        auto in = [&](int lo, int hi) { return lo + static_cast<int>(rng.bounded(static_cast<quint32>(hi - lo + 1))); };
        std::vector<std::vector<QPoint>> points(static_cast<size_t>(c.strokes));
        std::vector<PenStroke> batch;
        for (auto& stroke : points) {
            // Strokes wander in small steps from anywhere on the picture or just beyond its edges.
            QPoint p(in(-10, w + 10), in(-10, h + 10));
            PenStroke s;
            s.color = static_cast<int>(rng.bounded(0x1000000u));
            s.width = in(c.minWidth, c.maxWidth);
            s.start = p;
            for (int k = 0; k < 40; ++k) {
                p += QPoint(in(-9, 9), in(-9, 9));
                stroke.push_back(p);
            }
            if (c.farPoint && &stroke == &points[points.size() / 2]) stroke[20] = QPoint(-3000000, 5000000);
            s.points = stroke.data();
            s.count = stroke.size();
            batch.push_back(s);
        }
        const QImage before = noise(w, h, 3);
        QImage oneByOne = before.copy(), together = before.copy();
        Surface segments(&oneByOne), batched(&together);
        for (const PenStroke& s : batch) {
            segments.setPen({s.color, s.width, PenMode::Copy});
            segments.moveTo(s.start.x(), s.start.y());
            for (size_t k = 0; k < s.count; ++k) segments.lineTo(s.points[k].x(), s.points[k].y());
        }
        batched.setPen({0, 7, PenMode::Invert});
        batched.penStrokes(batch.data(), batch.size());
        EXPECT_EQ(batched.pen(), segments.pen()) << c.name;
        EXPECT_EQ(batched.penPos(), segments.penPos()) << c.name;
        segments.flush();
        batched.flush();
        ASSERT_EQ(together, oneByOne) << c.name;
        EXPECT_NE(together, before) << c.name;
    }
}

TEST(WideLine, ThePictureSharedOrReplacedGetsTheLineWhereItNowLives) {
    // A shallow copy taken while the painter is open keeps its pixels; the surface's picture gets the
    // line, and what the painter draws afterwards lands in the same picture.
    QImage img = makeSurfaceImage(30, 30);
    Surface s(&img);
    s.setBrushColor(0x00FF00);
    s.fillRect(0, 0, 5, 5);  // opens the painter
    const QImage shared = img;
    s.setPen({0x0000FF, 3, PenMode::Copy});
    s.moveTo(10, 15);
    s.lineTo(20, 15);
    s.fillRect(25, 25, 30, 30);
    s.flush();
    EXPECT_EQ(rgbAt(shared, 15, 15), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(shared, 27, 27), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(img, 15, 15), 0xFF0000u);
    EXPECT_EQ(rgbAt(img, 27, 27), 0x00FF00u);
    // The picture replaced by a larger one: the next line is drawn into the new one, all of it.
    img = makeSurfaceImage(200, 100);
    s.moveTo(150, 80);
    s.lineTo(190, 90);
    s.flush();
    EXPECT_EQ(rgbAt(img, 170, 85), 0xFF0000u);
    EXPECT_EQ(rgbAt(img, 190, 90), 0xFF0000u);
    // A copy taken after the rasteriser has written the picture keeps its pixels too: the next line
    // goes into the surface's own picture only.
    const QImage kept = img;
    s.moveTo(20, 20);
    s.lineTo(60, 20);
    s.flush();
    EXPECT_EQ(rgbAt(kept, 40, 20), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(img, 40, 20), 0xFF0000u);
}

}  // namespace
}  // namespace tv
