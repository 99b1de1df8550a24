/*
 * Draws on small in-memory pictures through Surface and compares the result, mostly pixel by
 * pixel, with values worked out by hand or with a second way of drawing. A test makes a QImage,
 * gives its address to a Surface, sets pen, brush, font or copy mode, draws, and calls flush
 * before it looks at the pixels. Pictures of noise serve where the old content matters, as for
 * inverting and copying, and blank white ones where only the drawn shape does. The font tests
 * measure or compare text and need the IPA fonts to be installed.
 */
#include "surface/bitmap.h"
#include "surface/colorref.h"
#include "surface/fonts.h"
#include "surface/surface.h"
#include "surface/noise_image.h"

#include <QFontInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace tv {
namespace {

// The mask drops the top byte, so pictures that differ only in alpha count as equal. Pictures of
// different size are unequal, which also keeps the reads of b within its bounds.
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return false;
    return true;
}

// Only the size of a sets the range, so b must be at least as large.
int countDiff(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) ++n;
    return n;
}

// Failure messages print the shape as its number: 0 for Line, 1 for Box, 2 for Ellipse.
enum Shape { Line, Box, Ellipse };

TEST(Surface, InvertModeDrawnTwiceRestoresThePageExactly) {
    const QImage before = noise(120, 90, 7);
    // Corners in every order, degenerate sizes, and shapes reaching past the page edge.
    const QRect corners[] = {QRect(QPoint(10, 10), QPoint(80, 60)), QRect(QPoint(80, 60), QPoint(10, 10)),
                             QRect(QPoint(30, 5), QPoint(31, 6)), QRect(QPoint(5, 40), QPoint(100, 41)),
                             QRect(QPoint(-20, -10), QPoint(140, 100)), QRect(QPoint(50, 50), QPoint(50, 50))};
    for (Shape shape : {Line, Box, Ellipse}) {
        for (int width = 1; width <= 5; ++width) {
            for (bool filled : {false, true}) {
                // This QRect constructor takes both corners as inclusive points, so right() and
                // bottom() give back exactly the numbers in the table, even where the corners are
                // swapped and width() is negative.
                for (const QRect& c : corners) {
                    QImage img = before.copy();
                    Surface s(&img);
                    s.setPen({0x123456, width, PenMode::Invert});
                    if (filled) s.setBrushColor(0x00FF00);
                    else s.setBrushStyle(BrushStyle::Clear);
                    // A pixel inverted k times in one pass is inverted 2k times after both, so the
                    // page must come back whatever the shape overlaps. Whether one pass inverts
                    // each pixel just once is left to the next test.
                    for (int pass = 0; pass < 2; ++pass) {
                        if (shape == Line) {
                            s.moveTo(c.left(), c.top());
                            s.lineTo(c.right(), c.bottom());
                        } else if (shape == Box) {
                            s.rectangle(c.left(), c.top(), c.right(), c.bottom());
                        } else {
                            s.ellipse(c.left(), c.top(), c.right(), c.bottom());
                        }
                        s.flush();
                        // Restoring would also succeed if nothing were ever drawn, so the first
                        // pass must change something. Only a box of some size wholly on the page
                        // is held to this: of the six, (10,10)-(80,60) alone qualifies, as the
                        // others are swapped, too thin or reach past the edge.
                        if (pass == 0 && c.width() > 3 && c.height() > 3 && before.rect().contains(c)) {
                            EXPECT_FALSE(samePixels(img, before)) << "first pass drew nothing";
                        }
                    }
                    EXPECT_TRUE(samePixels(img, before))
                        << "shape " << shape << " width " << width << " filled " << filled << " at "
                        << c.left() << "," << c.top() << "-" << c.right() << "," << c.bottom();
                }
            }
        }
    }
}

TEST(Surface, InvertedFilledBoxInvertsItsWholeArea) {
    QImage img = noise(40, 30, 3);
    const QImage before = img.copy();
    Surface s(&img);
    s.setPen({0, 1, PenMode::Invert});
    s.setBrushColor(0xFFFFFF);
    s.rectangle(5, 5, 25, 20);
    s.flush();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Columns 5 to 24 and rows 5 to 19, 300 pixels, outline included. If the outline and
            // the fill both inverted an edge pixel, it would return to its old value and fail
            // here.
            const bool inside = x >= 5 && x < 25 && y >= 5 && y < 20;
            const QRgb expect = inside ? (~before.pixel(x, y) & 0xFFFFFF) : (before.pixel(x, y) & 0xFFFFFF);
            ASSERT_EQ(img.pixel(x, y) & 0xFFFFFF, expect) << x << "," << y;
        }
}

TEST(Surface, StretchDrawCombinesPixelsByCopyMode) {
    // Each mode is paired with the formula it must follow, applied to whole pixels bit by bit. The
    // lambdas capture nothing, so they convert to plain function pointers.
    const struct { CopyMode mode; QRgb (*combine)(QRgb src, QRgb dst); } modes[] = {
        {CopyMode::SrcCopy, [](QRgb s, QRgb) { return s; }},
        {CopyMode::SrcErase, [](QRgb s, QRgb d) { return s & ~d; }},
        {CopyMode::SrcInvert, [](QRgb s, QRgb d) { return s ^ d; }},
    };
    const QImage src = noise(16, 16, 11);
    const QImage dst0 = noise(16, 16, 12);
    for (const auto& m : modes) {
        QImage dst = dst0.copy();
        Surface s(&dst);
        s.setCopyMode(m.mode);
        // The target rectangle has the size of the source, so nothing is scaled and each source
        // pixel meets exactly one page pixel.
        s.stretchDraw(0, 0, 16, 16, src);
        s.flush();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(dst.pixel(x, y) & 0xFFFFFF, m.combine(src.pixel(x, y), dst0.pixel(x, y)) & 0xFFFFFF)
                    << static_cast<int>(m.mode) << " at " << x << "," << y;
    }
}

TEST(Surface, StampWithWhiteCornerIsTransparent) {
    // The picture: white background with a red cross; the page: noise.
    QImage picture = makeSurfaceImage(8, 8);
    // Draws both diagonals in rows 1 to 6 and leaves the outermost ring white, the corner pixels
    // included.
    for (int i = 1; i < 7; ++i) { picture.setPixel(i, i, qRgb(255, 0, 0)); picture.setPixel(7 - i, i, qRgb(255, 0, 0)); }
    const QImage mask = makeStampMask(picture);
    EXPECT_EQ(mask.pixel(0, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(mask.pixel(3, 3) & 0xFFFFFF, 0u);
    QImage page = noise(8, 8, 5);
    const QImage before = page.copy();
    Surface s(&page);
    // Erase with the mask, then invert with the picture. Background: white & ~d gives ~d, and
    // white ^ ~d gives d back, so 0x102030 becomes 0xEFDFCF and then 0x102030 again. Figure: black
    // & ~d gives 0, and red ^ 0 gives red. In the opposite order the background would still
    // return, but the black mask would leave the figure black.
    s.setCopyMode(CopyMode::SrcErase);
    s.stretchDraw(0, 0, 8, 8, mask);
    s.setCopyMode(CopyMode::SrcInvert);
    s.stretchDraw(0, 0, 8, 8, picture);
    s.flush();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool figure = x >= 1 && x < 7 && y >= 1 && y < 7 && (x == y || x == 7 - y);
            EXPECT_EQ(page.pixel(x, y) & 0xFFFFFF, figure ? 0xFF0000u : before.pixel(x, y) & 0xFFFFFF) << x << "," << y;
        }
}

TEST(Surface, LineScaleWidensPensAndFramesStayInsideTheirRectangle) {
    struct Case {
        double scale;
        int pen;
        int drawn;
    };
    // The drawn width is scale times pen, rounded, with halves going to the even neighbour: 1.5
    // becomes 2, but 4.5 becomes 4.
    const Case cases[] = {{1.0, 1, 1}, {1.5, 1, 2}, {1.5, 3, 4}, {2.0, 1, 2}, {2.0, 5, 10}, {1.25, 1, 1}};
    for (const Case& c : cases) {
        QImage img = makeSurfaceImage(60, 40);
        Surface s(&img);
        s.setLineScale(c.scale);
        s.setPen({0, c.pen, PenMode::Copy});
        EXPECT_EQ(s.drawnWidth(c.pen), c.drawn) << c.scale << " " << c.pen;
        EXPECT_EQ(s.pen().width, c.pen);  // the pen keeps the width it was given
        // A frame covers exactly the outermost `drawn` pixels of the rectangle (10, 5)-(50, 35).
        s.setBrushStyle(BrushStyle::Clear);
        s.frame(10, 5, 50, 35);
        s.flush();
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                const bool inside = x >= 10 && x < 50 && y >= 5 && y < 35;
                // With 4 drawn pixels the band is columns 10 to 13 and 46 to 49, rows 5 to 8 and
                // 31 to 34. Even the widest case, 10, leaves 20 by 10 white pixels in the middle,
                // so a frame that grows inwards too far is noticed.
                const bool band = inside && (x < 10 + c.drawn || x >= 50 - c.drawn || y < 5 + c.drawn || y >= 35 - c.drawn);
                ASSERT_EQ((img.pixel(x, y) & 0xFFFFFF) == 0, band)
                    << "scale " << c.scale << " pen " << c.pen << " at " << x << "," << y;
            }
        }
    }
    // At a scale of 1 a frame is the rectangle's outline, pixel for pixel.
    QImage a = noise(50, 40, 3), b = a.copy();
    Surface sa(&a), sb(&b);
    for (Surface* s : {&sa, &sb}) {
        s->setPen({0x123456, 2, PenMode::Copy});
        s->setBrushStyle(BrushStyle::Clear);
    }
    // No line scale is set on either surface, so the one a new surface starts with has to act as
    // 1.
    sa.frame(5, 5, 40, 30);
    sb.rectangle(5, 5, 40, 30);
    sa.flush();
    sb.flush();
    EXPECT_TRUE(samePixels(a, b));
}

TEST(Surface, RectanglesLeaveTheirRightAndBottomEdgeUntouched) {
    QImage img = makeSurfaceImage(20, 20);
    Surface s(&img);
    s.setBrushColor(0x000000);
    s.fillRect(2, 3, 10, 12);
    // Surface colours are COLORREF values with red in the lowest byte, so this is red, and s.pixel
    // answers in the same order. QImage::pixel has red in the highest colour byte, where red reads
    // 0xFF0000.
    s.setPen({0x0000FF, 1, PenMode::Copy});
    s.setBrushStyle(BrushStyle::Clear);
    s.rectangle(12, 2, 18, 9);
    s.flush();
    EXPECT_EQ(s.pixel(2, 3), 0);
    // (9, 11) is the last pixel filled by the box (2, 3)-(10, 12); the next two checks look one
    // step to the right of it and one step below.
    EXPECT_EQ(s.pixel(9, 11), 0);
    EXPECT_EQ(s.pixel(10, 11), 0xFFFFFF);
    EXPECT_EQ(s.pixel(9, 12), 0xFFFFFF);
    // The outline lies on the outermost covered pixels 12..17 and 2..8.
    EXPECT_EQ(s.pixel(12, 2), 0x0000FF);
    EXPECT_EQ(s.pixel(17, 8), 0x0000FF);
    EXPECT_EQ(s.pixel(18, 8), 0xFFFFFF);
    EXPECT_EQ(s.pixel(17, 9), 0xFFFFFF);
    EXPECT_EQ(s.pixel(14, 5), 0xFFFFFF);  // clear brush: inside not filled
}

TEST(Surface, OnePixelLineLeavesOutItsLastPixel) {
    QImage img = makeSurfaceImage(20, 5);
    Surface s(&img);
    s.setPen({0, 1, PenMode::Copy});
    s.moveTo(2, 2);
    s.lineTo(10, 2);
    s.flush();
    EXPECT_EQ(s.pixel(2, 2), 0);
    EXPECT_EQ(s.pixel(9, 2), 0);
    EXPECT_EQ(s.pixel(10, 2), 0xFFFFFF);
    // The pen stands on the end point although that pixel is not drawn. A following lineTo begins
    // there and draws it, so joined segments do not paint their common point twice, which would
    // undo it with an inverting pen.
    EXPECT_EQ(s.penPos(), QPoint(10, 2));
}

TEST(Surface, FontPointsScaleWithTheSurfaceResolution) {
    QImage screen = makeSurfaceImage(10, 10, 96);
    QImage fine = makeSurfaceImage(10, 10, 192);
    Surface a(&screen), b(&fine);
    FontState f;
    f.name = QString::fromUtf8("ＭＳ Ｐゴシック");
    f.size = 12;
    a.setFont(f);
    b.setFont(f);
    const int h96 = a.lineHeight(), h192 = b.lineHeight();
    // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels, and 32 at 192 dpi. The bounds leave room
    // for the font's own line spacing, and the tolerance of 2 for rounding.
    EXPECT_GE(h96, 14);
    EXPECT_LE(h96, 20);
    EXPECT_NEAR(h192, 2 * h96, 2);
}

TEST(Surface, JapaneseFaceNamesMapToInstalledJapaneseFonts) {
    QImage img = makeSurfaceImage(10, 10);
    Surface s(&img);
    for (const char* face : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ 明朝"}) {
        FontState f;
        f.name = QString::fromUtf8(face);
        f.size = 12;
        s.setFont(f);
        // QFontInfo tells which font was really matched, while the QFont itself would only repeat
        // the family asked for.
        QFontInfo info(s.qfont());
        EXPECT_TRUE(info.family().startsWith(QStringLiteral("IPA"))) << face << " -> " << info.family().toStdString();
    }
}

TEST(Surface, FaceNamesResolveToTheFamilyQtWouldSubstituteAndDrawTheSameGlyphs) {
    // The family asked for directly is the one Qt reaches through the substitutions, and the text
    // comes out pixel for pixel the same, in every spelling and letter case of the names.
    struct Case { const char* face; const char* family; };
    const Case cases[] = {{"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ 明朝", "IPAMincho"},
                          {"MS PGothic", "IPAPGothic"},      {"ms gothic", "IPAGothic"},   {"MS UI Gothic", "IPAPGothic"}};
    // Paints with a plain QPainter and no Surface, on equal pictures, so that any difference can
    // only come from the font.
    auto draw = [](const QFont& font) {
        QImage img(160, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPoint(2, 30), QStringLiteral("令和 8 年 Ab"));
        return img;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const QString face = QString::fromUtf8(c.face);
        EXPECT_EQ(installedFamily(face), QString::fromUtf8(c.family));
        for (const bool italic : {false, true}) {
            // The first font leaves the substitution to Qt, the second asks for the resolved
            // family outright.
            QFont substituted(face), direct(installedFamily(face));
            for (QFont* f : {&substituted, &direct}) {
                f->setPointSize(14);
                f->setItalic(italic);
            }
            EXPECT_EQ(QFontInfo(direct).family(), QFontInfo(substituted).family());
            EXPECT_EQ(draw(direct), draw(substituted));
        }
    }
    // Any other name is left as it is, and so is an empty one.
    EXPECT_EQ(installedFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
    // A known name with one more character at its end: the whole name has to match, not just its
    // beginning.
    EXPECT_EQ(installedFamily(QStringLiteral("ＭＳ ゴシック体")), QStringLiteral("ＭＳ ゴシック体"));
    EXPECT_EQ(installedFamily(QString()), QString());
}

TEST(Surface, ManyFontsInTurnEachMeasureAsTheirOwn) {
    // More fonts than the surface keeps at hand, then the first ones again: every size must still
    // measure as it did the first time.
    QImage img = makeSurfaceImage(10, 10);
    Surface s(&img);
    std::vector<int> widths;
    for (int round = 0; round < 2; ++round) {
        // Forty sizes, 6 to 45, with face and weight changing along with them, so neighbours
        // differ in more than size. The width for a size is kept at index size - 6.
        for (int size = 6; size < 46; ++size) {
            FontState f;
            f.name = QString::fromUtf8(size % 2 ? "ＭＳ ゴシック" : "ＭＳ 明朝");
            f.size = size;
            f.bold = size % 3 == 0;
            s.setFont(f);
            const int w = s.textWidth(QStringLiteral("0000"));
            if (round == 0) widths.push_back(w);
            else EXPECT_EQ(w, widths[static_cast<size_t>(size - 6)]) << size;
        }
    }
    // Equal widths in both rounds would also result if every font measured alike. From 6 to 45
    // points the size grows 7.5 times, so a factor of three is a loose bound that still rules this
    // out.
    EXPECT_LT(widths.front() * 3, widths.back());
}

// The IPA faces have no bold: it is thickened, by Qt's glyph cache for small text and by the
// surface itself for text too large for that cache (64 pixels), at every size. At 72 dpi a point is
// a pixel.
TEST(Surface, BoldStaysBoldAtEverySize) {
    // Adds up the darkness of the drawn text: a white pixel counts 0, a black one 255, and grey
    // edge pixels their share. The picture is wide enough for seven characters of 200 pixels each,
    // so the largest size is not cut off.
    auto ink = [](int pixels, bool bold) {
        QImage img = makeSurfaceImage(1500, 280, 72);
        Surface s(&img);
        FontState f;
        f.name = QString::fromUtf8("ＭＳ Ｐゴシック");
        f.size = pixels;
        f.bold = bold;
        s.setFont(f);
        s.setBrushStyle(BrushStyle::Clear);
        s.textOut(4, 4, QString::fromUtf8("太字 Bold"));
        s.flush();
        long long sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) sum += 255 - qGray(img.pixel(x, y));
        return sum;
    };
    // 63, 64 and 65 lie around the limit where the thickening passes from Qt to the surface. If
    // bold were lost at a size, both sums would be equal and the 12 percent margin would fail.
    for (int pixels : {8, 12, 20, 36, 48, 63, 64, 65, 80, 100, 133, 160, 200}) {
        const long long regular = ink(pixels, false), bold = ink(pixels, true);
        EXPECT_GT(bold, regular * 1.12) << pixels << " px";
    }
}

TEST(Surface, TextIsDrawnWithItsTopLeftAtThePointAndClipped) {
    QImage img = makeSurfaceImage(200, 60);
    Surface s(&img);
    FontState f;
    f.name = QString::fromUtf8("ＭＳ ゴシック");
    f.size = 20;
    s.setFont(f);
    s.setBrushStyle(BrushStyle::Clear);
    // Here the QRect is given as position and size: columns 10 to 39 and rows 10 to 49. Even at
    // one pixel a point the six full-width characters would take 120 pixels, so the clip has much
    // to cut away.
    s.textRect(QRect(10, 10, 30, 40), 10, 10, QString::fromUtf8("会議会議会議"));
    s.flush();
    // The count inside shows that text was drawn at all, since an empty picture would have nothing
    // outside either.
    int inside = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (s.pixel(x, y) != 0xFFFFFF) (x >= 10 && x < 40 && y >= 10 && y < 50 ? inside : outside)++;
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST(Surface, CopyRectCopiesPixelsUnchanged) {
    const QImage src = noise(30, 30, 9);
    QImage dst = makeSurfaceImage(30, 30);
    Surface s(&dst);
    // Inclusive corners again: columns -5 to 9, rows 4 to 20. The part left of the picture drops
    // out, which leaves 10 by 17 pixels, found at the same place in source and target.
    s.copyRect(QRect(QPoint(-5, 4), QPoint(9, 20)), src);
    s.flush();
    EXPECT_EQ(countDiff(dst.copy(0, 4, 10, 17), src.copy(0, 4, 10, 17)), 0);
    EXPECT_EQ(s.pixel(10, 4), 0xFFFFFF);
    EXPECT_EQ(s.pixel(0, 3), 0xFFFFFF);
}

TEST(Surface, AbsurdCoordinatesFromDamagedDataStayBounded) {
    QImage img = makeSurfaceImage(50, 50);
    Surface s(&img);
    s.setPen({0, 2000000000, PenMode::Copy});
    // The distance between these ends is 4294967294, which does not fit in a 32-bit int.
    s.moveTo(-2147483647, -2147483647);
    s.lineTo(2147483647, 2147483647);
    s.flush();
    EXPECT_EQ(s.pixel(25, 25), 0);  // the clamped wide line crosses the page
    s.setPen({0x0000FF, 1, PenMode::Copy});
    s.setBrushColor(0x00FF00);
    s.rectangle(-2147483647, -2147483647, 2147483647, 2147483647);
    // The ellipse ends at row 10, so the pixel checked at row 25 still shows the box's fill.
    s.ellipse(-2147483647, 0, 2147483647, 10);
    s.flush();
    EXPECT_EQ(s.pixel(25, 25), 0x00FF00);  // the huge box's fill covers the page, its edges lie far away
    EXPECT_EQ(img.size(), QSize(50, 50));
}

}  // namespace
}  // namespace tv
