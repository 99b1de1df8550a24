// Replay: coordinates and rounding, every painter, the lenient reading rules, limits and bad input.
#include "scribble_fixture.h"

#include "common/cp932.h"
#include "common/errors.h"
#include "scribble/gml_record.h"

#include <QElapsedTimer>

namespace tv::test {
namespace {

using ReplayTest = ScribbleTest;

TEST_F(ReplayTest, ExampleFilePassesThroughItsPointsAtAnySizeAndOffset) {
    ASSERT_EQ(LoadScribbleLog(fixture("MEPO200210.DAT")), LoadResult::Loaded);
    struct Case {
        int width, height, xOffset, yOffset;
        QPoint through[3];
        QPoint boxCorner, boxFar;  // red box of pen size 3
    };
    const Case cases[] = {
        {800, 600, 0, 0, {{100, 50}, {110, 55}, {120, 50}}, {200, 300}, {400, 450}},
        {400, 300, 10, 20, {{60, 45}, {65, 47}, {70, 45}}, {110, 170}, {210, 245}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const QImage image = replayOnto(c.width + c.xOffset + 20, c.height + c.yOffset + 20, c.xOffset, c.yOffset,
                                        c.width, c.height);
        EXPECT_EQ(gml().ObjectCount, 3);
        EXPECT_FALSE(gml().LogFull);
        // Each segment starts on its point; the last pixel of a line is left out, as on the screen.
        EXPECT_EQ(rgbAt(image, c.through[0].x(), c.through[0].y()), kBlack);
        EXPECT_EQ(rgbAt(image, c.through[1].x(), c.through[1].y()), kBlack);
        EXPECT_TRUE(colourNear(image, c.through[2].x(), c.through[2].y(), kBlack));
        const int midX = (c.through[0].x() + c.through[1].x()) / 2;
        EXPECT_FALSE(colourNear(image, midX, c.through[0].y() - 4, kBlack));
        // The box's outline runs through both corners, its inside stays clear.
        EXPECT_EQ(rgbAt(image, c.boxCorner.x(), c.boxCorner.y()), kRed);
        EXPECT_TRUE(colourNear(image, c.boxFar.x() - 1, c.boxFar.y() - 1, kRed));
        EXPECT_EQ(rgbAt(image, (c.boxCorner.x() + c.boxFar.x()) / 2, (c.boxCorner.y() + c.boxFar.y()) / 2), kWhite);
        // The blue text sits right of and below its corner.
        bool blue = false;
        for (int y = 0; y < 30 && !blue; ++y)
            for (int x = 0; x < 40 && !blue; ++x)
                blue = rgbAt(image, c.xOffset + c.width / 16 + x, c.yOffset + c.height / 6 + y) == kBlue;
        EXPECT_TRUE(blue);
    }
}

// Positions are summed unrounded and each pixel rounds half to even: 12.5 -> 12 and 62.5 -> 62.
TEST_F(ReplayTest, PixelsRoundHalfToEvenFromUnroundedSums) {
    // 1562500 and 6250000 are 4/256 and 16/256 of the page: exactly 12.5 and 50 pixels at width 800.
    // Ten steps of 50000 are 0.4 pixel each: no single step reaches a pixel, their sum reaches four.
    setObjects("E\n0\n1\n1562500_10000000\n6250000_10000000\n!!\n"
               "A\n0\n1\n12500000_50000000\n50000_0\n50000_0\n50000_0\n50000_0\n50000_0\n50000_0\n"
               "50000_0\n50000_0\n50000_0\n50000_0\n!!\n");
    const QImage image = replayOnto(800, 600);
    EXPECT_EQ(rgbAt(image, 12, 100), kBlack);
    EXPECT_EQ(rgbAt(image, 11, 100), kWhite);
    EXPECT_EQ(rgbAt(image, 61, 100), kBlack);
    EXPECT_EQ(rgbAt(image, 62, 100), kWhite);
    for (int x = 100; x <= 103; ++x) EXPECT_EQ(rgbAt(image, x, 300), kBlack) << x;
    EXPECT_EQ(rgbAt(image, 105, 300), kWhite);
}

TEST_F(ReplayTest, EveryShapeKindPaintsOutlineAndFillAsItsKindSays) {
    struct Case {
        const char* kind;
        QRgb centre;      // middle of the box
        QRgb leftMiddle;  // on the left edge
        QRgb corner;      // the first corner itself
        QRgb nearCorner;  // just inside the first corner
    };
    const Case cases[] = {
        {"D", kWhite, kRed, kRed, kWhite},
        {"E", kRed, kRed, kRed, kRed},
        {"F", kWhite, kRed, kWhite, kWhite},
        {"G", kRed, kRed, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        // Red (255), pen 3, from (200, 150) to (400, 450) on 800 x 600.
        setObjects(std::string(c.kind) + "\n255\n3\n25000000_25000000\n25000000_50000000\n!!\n");
        const QImage image = replayOnto(800, 600);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(gml().ObjectCount, 1);
        EXPECT_EQ(rgbAt(image, 300, 300), c.centre);
        EXPECT_EQ(rgbAt(image, 200, 300), c.leftMiddle);
        EXPECT_EQ(rgbAt(image, 200, 150), c.corner);
        EXPECT_EQ(rgbAt(image, 203, 153), c.nearCorner);
        EXPECT_EQ(rgbAt(image, 405, 300), kWhite);
    }
}

TEST_F(ReplayTest, LineRunsFromItsStartByItsDisplacement) {
    setObjects("C\n255\n3\n25000000_25000000\n25000000_50000000\n!!\n");
    const QImage image = replayOnto(800, 600);
    EXPECT_EQ(gml().ObjectCount, 1);
    EXPECT_EQ(rgbAt(image, 200, 150), kRed);
    EXPECT_EQ(rgbAt(image, 300, 300), kRed);
    EXPECT_EQ(rgbAt(image, 200, 300), kWhite);
    EXPECT_EQ(rgbAt(image, 300, 200), kWhite);
}

TEST_F(ReplayTest, TextFollowsItsFieldsAndRoundsBeforeTheOffset) {
    struct Case {
        const char* styles;  // the four style lines
        FontState expected;
    };
    const QString face = QStringLiteral("ＭＳ Ｐゴシック");
    const Case cases[] = {
        {"bold\n-\nunderline\n-", {face, 12, 0x0000FF, true, false, true, false}},
        {"-\nitalic\n-\nstrikeout", {face, 12, 0x0000FF, false, true, false, true}},
        {"Bold\n-\n-\n-", {face, 12, 0x0000FF, false, false, false, false}},  // not exactly "bold": plain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.styles);
        // 1562500 is 12.5 pixels at width 800: with the odd offset 1 the text stands at 1 + 12 = 13,
        // where adding the offset first would round 13.5 to 14.
        setObjects("B\n255\n1562500_10000000\n" + toCp932(face) + "\n12\n" + c.styles + "\n" +
                   toCp932(QStringLiteral("会議 Abc")) + "\nsecond line\n\nfourth, after an empty one\n!!\n");
        const QImage replayed = replayOnto(820, 620, 1, 2, 800, 600);
        EXPECT_EQ(gml().ObjectCount, 1);

        QImage expected = makeSurfaceImage(820, 620);
        Surface surface(&expected);
        surface.setBrushStyle(BrushStyle::Clear);
        surface.setFont(c.expected);
        // Each line under the one before, at the font's line height.
        const int step = surface.lineHeight();
        surface.textOut(13, 62, QStringLiteral("会議 Abc"));
        surface.textOut(13, 62 + step, QStringLiteral("second line"));
        surface.textOut(13, 62 + 3 * step, QStringLiteral("fourth, after an empty one"));
        surface.flush();
        EXPECT_GT(inkCount(expected), 50);
        EXPECT_TRUE(replayed == expected);
    }
}

TEST_F(ReplayTest, UnknownKindsAndZArePassedOverWithTheirLines) {
    // A red box, a "Q" whose lines would paint a box elsewhere, a "Z", then another red box.
    setObjects("E\n255\n1\n1250000_1666667\n1250000_1666667\n!!\n"
               "Q\n255\n1\n50000000_50000000\n1250000_1666667\n!!\n"
               "Z\n!!\n"
               "\n255\n1\n62500000_50000000\n1250000_1666667\n!!\n"
               "E\n255\n1\n87500000_83333333\n1250000_1666667\n!!\n");
    const QImage image = replayOnto(800, 600);
    EXPECT_EQ(gml().ObjectCount, 2);
    EXPECT_EQ(rgbAt(image, 15, 15), kRed);
    EXPECT_EQ(rgbAt(image, 705, 505), kRed);
    EXPECT_EQ(rgbAt(image, 405, 305), kWhite);
    EXPECT_EQ(rgbAt(image, 505, 305), kWhite);
}

TEST_F(ReplayTest, PointListEndsQuietlyAtTheLenientEndLines) {
    const char* ends[] = {"5_", "_5", " _5", "5_ ", "\t_5", "5", "", "!!"};
    for (const char* end : ends) {
        SCOPED_TRACE(end);
        // A stroke (100,100)-(200,100); after its end line a point that would reach down to (200,400).
        setObjects(std::string("A\n0\n1\n12500000_16666667\n12500000_0\n") + end +
                   "\n0_50000000\n!!\nE\n255\n1\n1250000_1666667\n1250000_1666667\n!!\n");
        QImage image;
        ASSERT_NO_THROW(image = replayOnto(800, 600));
        EXPECT_EQ(gml().ObjectCount, 2);
        EXPECT_EQ(rgbAt(image, 150, 100), kBlack);
        EXPECT_EQ(rgbAt(image, 200, 250), kWhite);
        EXPECT_EQ(rgbAt(image, 15, 15), kRed);
    }
}

TEST_F(ReplayTest, PointLinesOfEveryLengthReadAsTheirIntegers) {
    // Every count of digits on either side, with and without a sign and leading zeros, including
    // the longest lines the short way takes and numbers of eight or more digits, which it leaves to
    // the general reading.
    std::vector<std::pair<std::string, PointValue>> cases = {
        {"0_0", {0, 0}},
        {"-0_-0", {0, 0}},
        {"007_-0012", {7, -12}},
        {"12345678_-87654321", {12345678, -87654321}},
        {"100000000_-100000000", {100000000, -100000000}},
        {"-999999999_999999999", {-999999999, 999999999}},
        {"1234567890_5", {1234567890, 5}},
        {"-2147483648_2147483647", {-2147483648, 2147483647}},
        {"000000000000000000001_2", {1, 2}},
    };
    const char* const digits = "9876543210";
    for (int a = 1; a <= 9; ++a) {
        for (int b = 1; b <= 9; ++b) {
            const std::string x(digits, static_cast<size_t>(a)), y(digits + 10 - b, static_cast<size_t>(b));
            const int vx = std::stoi(x), vy = std::stoi(y);
            cases.push_back({x + "_" + y, {vx, vy}});
            cases.push_back({"-" + x + "_-" + y, {-vx, -vy}});
            cases.push_back({"-" + x + "_" + y, {-vx, vy}});
        }
    }
    ScribbleLines lines = {"A", "0", "3"};
    std::vector<PointValue> expected;
    for (const auto& [text, value] : cases) {
        lines.push_back(text);
        expected.push_back(value);
    }
    lines.push_back("!!");
    size_t i = 0;
    const std::optional<ScribbleObject> read = readScribbleObject(lines, i);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(i, lines.size() - 2);
    ASSERT_EQ(read->points.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(read->points[k], expected[k]) << cases[k].first;

    // The same as the last line of the log, with no line after it.
    for (const auto& [text, value] : cases) {
        const ScribbleLines stroke = {"A", "0", "3", "5_5", text};
        size_t at = 0;
        const std::optional<ScribbleObject> last = readScribbleObject(stroke, at);
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(at, 4u) << text;
        EXPECT_EQ(last->points, (std::vector<PointValue>{{5, 5}, value})) << text;
    }

    // What is no pair of integers still ends the list or is reported, however short.
    for (const char* bad : {"-_5", "5_-", "1a_2", "1_2_3", "--1_2", "1_2 "}) {
        SCOPED_TRACE(bad);
        ScribbleLines stroke = {"A", "0", "3", "1_1", bad, "!!"};
        size_t at = 0;
        EXPECT_THROW(readScribbleObject(stroke, at), ConversionError);
    }
}

TEST_F(ReplayTest, PenWithOnlyItsFirstPointPaintsNothingButCounts) {
    setObjects("A\n0\n1\n12500000_16666667\n!!\n");
    const QImage image = replayOnto(800, 600);
    EXPECT_EQ(gml().ObjectCount, 1);
    EXPECT_EQ(inkCount(image), 0);
}

TEST_F(ReplayTest, OnlyTheFirst1023ObjectsArePaintedAndCounted) {
    std::string objects;
    for (int k = 0; k < 1100; ++k) {
        // A 10 x 10 box at (20 * (k % 40), 20 * (k / 40)).
        objects += "E\n0\n1\n" + std::to_string(2500000 * (k % 40)) + "_" + std::to_string(3333333 * (k / 40)) +
                   "\n1250000_1666667\n!!\n";
    }
    setObjects(objects);
    const size_t lines = store.size();
    const QImage image = replayOnto(800, 600);
    EXPECT_EQ(gml().ObjectCount, 1023);
    EXPECT_TRUE(gml().LogFull);
    EXPECT_EQ(store.size(), lines);  // the objects beyond stay in the log
    const auto painted = [&](int k) { return rgbAt(image, 20 * (k % 40) + 5, 20 * (k / 40) + 5) == kBlack; };
    EXPECT_TRUE(painted(0));
    EXPECT_TRUE(painted(1022));
    EXPECT_FALSE(painted(1023));
    EXPECT_FALSE(painted(1099));
}

TEST_F(ReplayTest, WrongFormatMarkPaintsNothingAndResetsTheLog) {
    setLog(std::string(kLogTitle) + "\n#3\n!!\nE\n0\n1\n0_0\n50000000_50000000\n!!\n");
    gml().ObjectCount = 7;
    const QImage image = replayOnto(100, 100);
    EXPECT_EQ(inkCount(image), 0);
    EXPECT_EQ(store, (ScribbleLines{kLogTitle, "#2", "!!"}));
    EXPECT_EQ(gml().ObjectCount, 0);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("データが不正です")});
}

TEST_F(ReplayTest, AnObjectWithAFieldThatIsNoIntegerIsReportedOnceAndPassedOver) {
    struct Case {
        std::string object;
        const char* named;  // the text the error must name
    };
    const Case cases[] = {
        {"E\n4294967296\n1\n0_0\n1250000_1666667\n", "4294967296"},  // beyond 32 bits
        {"E\n0\n99999999999999999999999\n0_0\n1250000_1666667\n", "99999999999999999999999"},
        {"C\nred\n1\n0_0\n1_1\n", "red"},
        {"C\n0\n1\n0_0\n1_x\n", "x"},
        {"C\n0\n1\n0_0\n12\n", "12"},  // a point without "_"
        {"A\n0\n1\n5_2147483648\n", "2147483648"},
        {"A\n0\n1\n10_10\n5_ 3\n", " 3"},
        {"H\n\n0_0\n", "''"},
        {"B\n0\n0_0\nface\nbig\n-\n-\n-\n-\ntext\n", "big"},
        {"D\n0\n1\n0_0", "''"},  // the field line missing at the end of the log
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        // A red box before the damaged object; after it (unless the damage is the log's end) a
        // second damaged object and a red box, to show the replay reports only the first and goes on.
        const bool atEnd = c.object.back() != '\n';
        setObjects("E\n255\n1\n1250000_1666667\n1250000_1666667\n!!\n" + c.object +
                   (atEnd ? "" : "!!\nC\n0\n1\n0_0\nbad\n!!\nE\n255\n1\n50000000_50000000\n1250000_1666667\n!!\n"));
        gml().LogFull = true;
        QImage image = makeSurfaceImage(800, 600);
        Surface surface(&image);
        try {
            ReplayScribbleLog(surface, 0, 0, 800, 600);
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.named))) << e.message().toStdString();
        }
        surface.flush();
        // Every object counts, the damaged ones too: undo takes each away as one object.
        EXPECT_EQ(gml().ObjectCount, atEnd ? 2 : 4);
        EXPECT_FALSE(gml().LogFull);
        EXPECT_EQ(rgbAt(image, 15, 15), kRed);                                 // before the damage
        EXPECT_EQ(rgbAt(image, 405, 305), atEnd ? kWhite : kRed);  // after it
        EXPECT_EQ(dialogs.messageTexts(), QStringList{}) << "the replay itself shows nothing; its caller reports the error";
    }
}

TEST_F(ReplayTest, AbsurdValuesAreDrawnOrClippedWithoutHarm) {
    const std::string objects =
        "A\n255\n2000000000\n50000000_50000000\n2147483647_-2147483648\n-2147483648_2147483647\n!!\n"
        "C\n-2147483648\n-5\n2147483647_2147483647\n2147483647_2147483647\n!!\n"
        "G\n255\n2000000000\n-2147483648_-2147483648\n2147483647_2147483647\n!!\n"
        "B\n0\n2147483647_-2147483648\nface\n2147483647\nbold\n-\n-\n-\ntext\n!!\n"
        "B\n0\n0_0\n\n-2147483648\n-\n-\n-\n-\ntext\n!!\n"
        "I\n0\n1\n2147483647_2147483647\n2147483647_2147483647\n-2147483648_-2147483648\n!!\n"
        "H\n2147483647\n0_0\n!!\nH\n-1\n0_0\n!!\nH\n6\n0_0\n!!\n";
    // Strokes whose running sum leaves the range of an int: 130000 steps of 21 page widths each.
    std::string farAway;
    for (int k = 0; k < 130000; ++k) farAway += "2147483647_2147483647\n";
    setObjects(objects + "A\n0\n1\n0_90000000\n" + farAway + "!!\nI\n0\n1\n0_90000000\n" + farAway + "!!\n");
    const CleanPage clean{makeSurfaceImage(800, 600), 800 / 24, 600 / 24};
    QElapsedTimer timer;
    timer.start();
    QImage image;
    ASSERT_NO_THROW(image = replayOnto(800, 600, 0, 0, -1, -1, &clean));
    EXPECT_EQ(gml().ObjectCount, 11);
    EXPECT_LT(timer.elapsed(), 20000);
    // The wide red pen through the middle of the page reaches it.
    EXPECT_EQ(rgbAt(image, 400, 300), kRed);
}

TEST_F(ReplayTest, EraserRestoresTheCleanPageUnderItsSquareFromTheSecondPointOn) {
    CleanPage clean{makeSurfaceImage(240, 240), 240 / 24, 240 / 24};  // 10: 5 either side, right and bottom excluded
    clean.image.fill(QColor(0, 255, 0));
    // A black filled page, then an eraser from (50, 50) to (100, 100) in one step.
    setObjects("E\n0\n1\n0_0\n100000000_100000000\n!!\n"
               "I\n255\n5\n20833333_20833333\n20833334_20833334\n!!\n");
    const QImage image = replayOnto(240, 240, 0, 0, -1, -1, &clean);
    EXPECT_EQ(gml().ObjectCount, 2);
    const QRgb green = 0x00FF00;
    EXPECT_EQ(rgbAt(image, 95, 95), green);
    EXPECT_EQ(rgbAt(image, 104, 104), green);
    EXPECT_EQ(rgbAt(image, 105, 100), kBlack);
    EXPECT_EQ(rgbAt(image, 94, 100), kBlack);
    EXPECT_EQ(rgbAt(image, 50, 50), kBlack);  // the first point erases nothing
    EXPECT_EQ(rgbAt(image, 75, 75), kBlack);  // nor does the way between two points

    // No clean page, or an empty one before the first page was drawn: nothing to copy, nothing breaks.
    const CleanPage empty;
    EXPECT_NO_THROW(replayOnto(240, 240, 0, 0, -1, -1, &empty));
    EXPECT_NO_THROW(replayOnto(240, 240));
}

// The screen keeps its clean page as runs: erasing from them gives the pixels erasing from the
// picture gives, over a page of many colours and with squares reaching over every edge.
TEST_F(ReplayTest, EraserFromTheRunsOfTheCleanPageMatchesTheCleanPicture) {
    QImage picture = makeSurfaceImage(240, 180);
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 240; ++x) picture.setPixel(x, y, qRgb((x * 7) & 0xFF, y < 90 ? 255 : (y * 3) & 0xFF, x / 40 * 40));
    const CleanPage asPicture{picture, 240 / 24, 180 / 24};
    const CleanPage asRuns{QImage(), 240 / 24, 180 / 24, PageRuns(picture)};
    // A black box over the whole page, then eraser strokes across it and out over its edges.
    setObjects("E\n0\n1\n0_0\n100000000_100000000\n!!\n"
               "I\n255\n5\n20833333_20833333\n20833334_20833334\n!!\n"
               "I\n0\n1\n-5000000_50000000\n30000000_5000000\n30000000_5000000\n30000000_5000000\n"
               "30000000_5000000\n!!\n"
               "I\n0\n1\n90000000_-2000000\n3000000_25000000\n3000000_25000000\n3000000_25000000\n"
               "3000000_25000000\n3000000_25000000\n!!\n");
    const QImage fromPicture = replayOnto(240, 180, 0, 0, -1, -1, &asPicture);
    const QImage fromRuns = replayOnto(240, 180, 0, 0, -1, -1, &asRuns);
    EXPECT_EQ(gml().ObjectCount, 4);
    EXPECT_EQ(fromRuns, fromPicture);
    EXPECT_EQ(rgbAt(fromRuns, 132, 108), picture.pixel(132, 108) & 0xFFFFFF);  // erased: the page again
    EXPECT_EQ(rgbAt(fromRuns, 20, 20), kBlack);                                 // the box elsewhere
}

TEST_F(ReplayTest, EmptyLogPaintsNothing) {
    gml().ObjectCount = 12;
    gml().LogFull = true;
    const QImage image = replayOnto(200, 200);
    EXPECT_EQ(gml().ObjectCount, 0);
    EXPECT_FALSE(gml().LogFull);
    EXPECT_EQ(inkCount(image), 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace tv::test
