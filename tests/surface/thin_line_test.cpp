// One-pixel lines written by the span rasteriser against QPainter drawing the same line with the
// pen the surface gave it before (one pixel wide, flat ends, no antialiasing): every pixel equal, on
// pictures of random pixels, copied and inverted.
#include "surface/bitmap.h"
#include "surface/span_raster.h"
#include "surface/surface.h"
#include "surface/noise_image.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

namespace tv {
namespace {

constexpr int kColour = 0x3366CC;  // COLORREF: blue 0x33, green 0x66, red 0xCC

struct Ends {
    int x0, y0, x1, y1;
    std::string text() const {
        char buf[80];
        std::snprintf(buf, sizeof buf, "(%d,%d)-(%d,%d)", x0, y0, x1, y1);
        return buf;
    }
};

// The painter's own line, as the surface drew every one-pixel line before the rasteriser took them.
// A line from a point to itself stays undrawn, as the surface has always left it (the painter would
// set the point).
QImage painterLine(const QImage& background, const Ends& l, bool invert) {
    QImage img = background.copy();
    if (l.x0 == l.x1 && l.y0 == l.y1) return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(invert ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(invert ? QColor(Qt::black) : QColor(0xCC, 0x66, 0x33), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawLine(QPoint(l.x0, l.y0), QPoint(l.x1, l.y1));
    p.end();
    return img;
}

QImage surfaceLine(const QImage& background, const Ends& l, bool invert) {
    QImage img = background.copy();
    Surface s(&img);
    s.setPen({kColour, 1, invert ? PenMode::Invert : PenMode::Copy});
    s.moveTo(l.x0, l.y0);
    s.lineTo(l.x1, l.y1);
    s.flush();
    return img;
}

// The pixels where the two pictures differ, for the failure message: which pixels each has drawn.
std::string differences(const QImage& got, const QImage& want, const QImage& background) {
    std::string out;
    int shown = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            if (got.pixel(x, y) == want.pixel(x, y) || ++shown > 12) continue;
            const bool gotDrawn = got.pixel(x, y) != background.pixel(x, y);
            out += " (" + std::to_string(x) + "," + std::to_string(y) + (gotDrawn ? ") drawn, not the painter's;" : ") the painter's, not drawn;");
        }
    return out;
}

void expectSameAsPainter(const QImage& background, const std::vector<Ends>& lines, int minChanged) {
    int changed = 0;
    for (const Ends& l : lines) {
        for (const bool invert : {false, true}) {
            const QImage want = painterLine(background, l, invert);
            const QImage got = surfaceLine(background, l, invert);
            ASSERT_TRUE(got == want) << l.text() << (invert ? " inverted" : " copied") << differences(got, want, background);
            changed += want != background;
        }
    }
    EXPECT_GE(changed, minChanged);
}

// Every step a pen stroke makes on a small page, and longer ones, in all directions: flat, steep and
// at 45 degrees, rising and falling.
TEST(ThinLine, EveryShortStepHasThePaintersPixels) {
    const QImage background = noise(72, 72, 1);
    std::vector<Ends> lines;
    for (int dy = -30; dy <= 30; ++dy)
        for (int dx = -30; dx <= 30; ++dx) lines.push_back({35, 36, 35 + dx, 36 + dy});
    // Zero length leaves the picture as it was: the painter draws nothing there either.
    expectSameAsPainter(background, lines, 2 * (static_cast<int>(lines.size()) - 1));
}

// Lines across the picture and ends on, just beyond and far beyond its edges: the rasteriser takes
// the lines whose ends lie at most one pixel outside, and leaves the others to the painter, which
// clips them first; either way the pixels are the painter's.
TEST(ThinLine, EndsAtAndBeyondTheEdgesHaveThePaintersPixels) {
    const int w = 97, h = 61;
    const QImage background = noise(w, h, 2);
    const std::vector<int> xs = {-40, -3, -2, -1, 0, 1, 2, 48, w - 2, w - 1, w, w + 1, w + 2, w + 30};
    const std::vector<int> ys = {-25, -2, -1, 0, 1, 30, h - 2, h - 1, h, h + 1, h + 2, h + 25};
    std::vector<Ends> lines;
    QRandomGenerator rng(9);
    for (int x : xs)
        for (int y : ys) {
            for (int k = 0; k < 4; ++k)
                lines.push_back({x, y, static_cast<int>(rng.bounded(-5, w + 5)), static_cast<int>(rng.bounded(-5, h + 5))});
            lines.push_back({x, y, w - 1 - x, h - 1 - y});  // through the middle to the opposite edge
            lines.push_back({x, y, x, h - 1 - y});          // along a column
            lines.push_back({x, y, w - 1 - x, y});          // along a row
        }
    expectSameAsPainter(background, lines, static_cast<int>(lines.size()));
}

TEST(ThinLine, LongLinesAcrossALargerPictureHaveThePaintersPixels) {
    const int w = 300, h = 200;
    const QImage background = noise(w, h, 3);
    QRandomGenerator rng(4);
    std::vector<Ends> lines;
    for (int k = 0; k < 120; ++k)
        lines.push_back({static_cast<int>(rng.bounded(-1, w + 2)), static_cast<int>(rng.bounded(-1, h + 2)),
                         static_cast<int>(rng.bounded(-1, w + 2)), static_cast<int>(rng.bounded(-1, h + 2))});
    expectSameAsPainter(background, lines, 2 * 110);
}

// A pen thinned to one pixel by the surface's line scale (a small page's) draws as a one-pixel pen.
TEST(ThinLine, APenThinnedToOnePixelDrawsAsAOnePixelPen) {
    const QImage background = noise(50, 40, 5);
    QImage thinned = background.copy();
    Surface s(&thinned);
    s.setLineScale(0.23);
    s.setPen({kColour, 3, PenMode::Copy});
    const std::vector<QPoint> stroke = {{10, 10}, {12, 11}, {13, 14}, {13, 20}, {6, 25}, {30, 33}, {44, 2}};
    s.moveTo(5, 5);
    s.polylineTo(stroke.data(), stroke.size());
    s.flush();
    QImage want = background.copy();
    QPoint from(5, 5);
    for (const QPoint& to : stroke) {
        want = painterLine(want, {from.x(), from.y(), to.x(), to.y()}, false);
        from = to;
    }
    EXPECT_EQ(thinned, want);
    EXPECT_NE(thinned, background);
    EXPECT_EQ(s.penPos(), QPoint(44, 2));
}

// Strokes whose segments lie partly off the picture, some far off: segment by segment as lineTo
// draws them, as polylineTo draws them, and as a batch drawn by penStrokes, all with the painter's
// pixels of one drawLine a segment.
TEST(ThinLine, StrokesHaveThePaintersPixelsSegmentBySegment) {
    const int w = 200, h = 150;
    const QImage background = noise(w, h, 6);
    QRandomGenerator rng(8);
    std::vector<std::vector<QPoint>> strokes(60);
    std::vector<PenStroke> batch;
    QImage want = background.copy();
    for (auto& stroke : strokes) {
        QPoint p(static_cast<int>(rng.bounded(-8, w + 8)), static_cast<int>(rng.bounded(-8, h + 8)));
        const QPoint start = p;
        for (int k = 0; k < 50; ++k) {
            p += QPoint(static_cast<int>(rng.bounded(-6, 7)), static_cast<int>(rng.bounded(-6, 7)));
            stroke.push_back(p);
        }
        if (&stroke == &strokes[7]) stroke[3] = QPoint(-100000, 70000);
        QPoint from = start;
        for (const QPoint& to : stroke) {
            want = painterLine(want, {from.x(), from.y(), to.x(), to.y()}, false);
            from = to;
        }
        batch.push_back({kColour, 1, start, stroke.data(), stroke.size()});
    }
    QImage bySegment = background.copy(), byStroke = background.copy(), byBatch = background.copy();
    Surface segments(&bySegment), polylines(&byStroke), batched(&byBatch);
    for (const PenStroke& s : batch) {
        segments.setPen({s.color, 1, PenMode::Copy});
        segments.moveTo(s.start.x(), s.start.y());
        for (size_t k = 0; k < s.count; ++k) segments.lineTo(s.points[k].x(), s.points[k].y());
        polylines.setPen({s.color, 1, PenMode::Copy});
        polylines.moveTo(s.start.x(), s.start.y());
        polylines.polylineTo(s.points, s.count);
    }
    batched.penStrokes(batch.data(), batch.size());
    segments.flush();
    polylines.flush();
    batched.flush();
    EXPECT_EQ(bySegment, want);
    EXPECT_EQ(byStroke, want);
    EXPECT_EQ(byBatch, want);
    EXPECT_NE(want, background);
    EXPECT_EQ(polylines.penPos(), strokes.back().back());
    EXPECT_EQ(batched.penPos(), strokes.back().back());
}

// Two bands of rows drawn apart give the whole picture's pixels, wherever the bands part.
TEST(ThinLine, TwoBandsOfRowsTogetherGetTheWholePicturesPixels) {
    const int w = 61, h = 47;
    const QImage background = noise(w, h, 7);
    const auto targetOf = [](QImage& img) {
        return SpanTarget{reinterpret_cast<quint32*>(img.bits()), img.bytesPerLine() / 4, img.width(), img.height()};
    };
    QRandomGenerator rng(10);
    SpanRaster whole, top, bottom;
    for (int k = 0; k < 1500; ++k) {
        const Ends l{static_cast<int>(rng.bounded(-1, w + 2)), static_cast<int>(rng.bounded(-1, h + 2)),
                     static_cast<int>(rng.bounded(-1, w + 2)), static_cast<int>(rng.bounded(-1, h + 2))};
        const int split = static_cast<int>(rng.bounded(1, h));
        for (const bool invert : {false, true}) {
            const SpanInk ink{0xFF123456u, invert};
            QImage one = background.copy(), two = background.copy();
            ASSERT_TRUE(whole.thinLine(targetOf(one), ink, l.x0, l.y0, l.x1, l.y1));
            const SpanTarget all = targetOf(two);
            ASSERT_TRUE(top.thinLine(all.band(0, split), ink, l.x0, l.y0, l.x1, l.y1));
            ASSERT_TRUE(bottom.thinLine(all.band(split, h - split), ink, l.x0, l.y0, l.x1, l.y1));
            ASSERT_EQ(two, one) << l.text() << (invert ? " inverted" : " copied") << ", bands parted at row " << split;
        }
    }
    // An end more than a pixel off the picture is left to the caller, nothing drawn.
    QImage img = background.copy();
    EXPECT_FALSE(whole.thinLine(targetOf(img), SpanInk{}, -2, 5, 10, 5));
    EXPECT_FALSE(whole.thinLine(targetOf(img).band(0, 10), SpanInk{}, 5, 5, 10, h + 2));
    EXPECT_EQ(img, background);
}

}  // namespace
}  // namespace tv
