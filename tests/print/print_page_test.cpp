// The print job: margins, the two methods, the layers over the scribbles, the eraser and stamps on
// paper, and what a failed or impossible job leaves behind. Pages go to PDF files and are read back
// with poppler (pdftocairo) at the printer's resolution.
#include "print_fixture.h"
#include "support/paper_compare.h"

#include "common/errors.h"

#include <QApplication>
#include <QFile>

namespace tv::test {
namespace {

TEST(PrintGeometry, MarginsConvertSingleAndSummed) {
    struct Case {
        int mm;
        int dpi;
        int dots;
    } cases[] = {{10, 600, 236}, {15, 600, 354}, {30, 600, 709}, {0, 600, 0}, {10, 300, 118}, {200, 72, 567}};
    for (const Case& c : cases) EXPECT_EQ(MmToDots(c.mm, c.dpi), c.dots) << c.mm << " mm at " << c.dpi;

    // Left 15 + right 15: the width shrinks by the converted sum (709), one more than twice 354.
    const QRect page = PrintPageRect(QSize(4961, 7016), 600, {15, 10, 15, 10});
    EXPECT_EQ(page, QRect(354, 236, 4961 - 709, 7016 - 472));
    // Margins wider than the paper leave no printable area.
    const QRect none = PrintPageRect(QSize(2835, 2126), 600, {200, 200, 200, 200});
    EXPECT_LE(none.width(), 0);
    EXPECT_LE(none.height(), 0);
}

// The grey outline of the printed page lies exactly on the margins.
TEST_F(PrintTest, OwnRoutineOutlineSitsOnTheMargins) {
    struct Case {
        int left, top, right, bottom;
    } cases[] = {{10, 10, 10, 10}, {15, 20, 15, 5}};
    const QSize printable = printableSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "/" << c.top << "/" << c.right << "/" << c.bottom);
        const QImage paper = rasterize(printPdf(QStringLiteral("outline.pdf"), 1, c.left, c.top, c.right, c.bottom));
        ASSERT_FALSE(paper.isNull());
        const int x0 = MmToDots(c.left, 600), y0 = MmToDots(c.top, 600);
        // The outline is the rectangle (X, Y, X + W - 1, Y + H - 1), whose right and bottom edges are
        // exclusive: its last column and row are X + W - 2 and Y + H - 2.
        const int x1 = printable.width() - MmToDots(c.left + c.right, 600) + x0 - 2;
        const int y1 = printable.height() - MmToDots(c.top + c.bottom, 600) + y0 - 2;
        const int midY = (y0 + y1) / 2, midX = (x0 + x1) / 2;
        EXPECT_EQ(rgbAt(paper, x0, midY), kRgbGrey);
        EXPECT_EQ(rgbAt(paper, x0 - 1, midY), kRgbWhite);
        EXPECT_EQ(rgbAt(paper, x0 + 1, midY), kRgbWhite);
        EXPECT_EQ(rgbAt(paper, x1, midY), kRgbGrey);
        EXPECT_EQ(rgbAt(paper, x1 + 1, midY), kRgbWhite);
        EXPECT_EQ(rgbAt(paper, midX, y0), kRgbGrey);
        EXPECT_EQ(rgbAt(paper, midX, y0 - 1), kRgbWhite);
        EXPECT_EQ(rgbAt(paper, midX, y1), kRgbGrey);
        EXPECT_EQ(rgbAt(paper, midX, y1 + 1), kRgbWhite);
        // Nothing is drawn in the margins.
        for (int x = 0; x + 1 < x0; ++x) ASSERT_EQ(rgbAt(paper, x, midY), kRgbWhite) << x;
        EXPECT_EQ(pdfInfo(dir.filePath(QStringLiteral("outline.pdf")), QStringLiteral("Title")),
                  QStringLiteral("Tovimarelsky Print Object"));
    }
}

// Black pixels inside a blue filled box drawn over the grid: the day numbers under the box.
TEST_F(PrintTest, DayNumbersLieUnderOrOverTheScribblesByTheirSwitch) {
    addObject({"E", "16711680", "1", "5000000_30000000", "90000000_65000000"});
    const QSize printable = printableSize();
    const QRect page = PrintPageRect(printable, 600, {10, 10, 10, 10});
    // Inside the box, away from its outline.
    const QRect inside(page.x() + page.width() * 7 / 100, page.y() + page.height() * 32 / 100, page.width() * 86 / 100,
                       page.height() * 61 / 100);
    auto countInside = [&](const QImage& paper, QRgb colour) {
        int n = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (rgbAt(paper, x, y) == colour) ++n;
        return n;
    };
    for (int onTop : {0, 1}) {
        SCOPED_TRACE(onTop);
        ini.CalNumOnTop = onTop;
        const QImage paper = rasterize(printPdf(QStringLiteral("ontop.pdf"), 1, 10, 10, 10, 10));
        ASSERT_FALSE(paper.isNull());
        const int black = countInside(paper, kRgbBlack);
        EXPECT_GT(countInside(paper, kRgbBlue), inside.width() * inside.height() / 2);
        if (onTop) EXPECT_GT(black, 1000) << "the numbers must show over the box";
        else EXPECT_EQ(black, 0) << "the box must hide the numbers";
    }
}

// On paper the page is the one the window shows, drawn at the printer's scale: the eraser restores
// the clean page (numbers and frames included) and stamps keep their mask. Only the grey outline
// differs. The screen's own clean page, eraser size and object count stay as they were.
TEST_F(PrintTest, StampAndEraserLookOnPaperAsOnScreen) {
    visibleStyle(ini, true);
    gml().StampPictures[0] = redSquareStamp();
    gml().StampMasks[0] = makeStampMask(gml().StampPictures[0]);
    addObject({"E", "255", "3", "10000000_30000000", "60000000_50000000"});
    // An eraser stroke across the box and over some numbers and frames.
    addObject({"I", "0", "1", "5000000_50000000", "10000000_0", "10000000_0", "10000000_0", "10000000_2000000",
               "10000000_0", "10000000_0"});
    addObject({"H", "0", "70000000_20000000"});
    addObject({"A", "16711680", "3", "50000000_10000000", "20000000_60000000"});
    const ScribbleLines logBefore = store;

    gml().ObjectCount = 4;
    calWrt().Today = QDate(kYear, kMonth, 15);  // today's mark never reaches paper

    bool printed = false;
    const QString file = printPdf(QStringLiteral("eraser.pdf"), 1, 10, 10, 10, 10, nullptr, &printed);
    ASSERT_TRUE(printed);
    const std::vector<PaperPicture> pages = renderPdfPages(file, 600);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(gml().ObjectCount, 4);
    EXPECT_EQ(store, logBefore);
    EXPECT_TRUE(dialogs.messages.empty());

    // The screen's composition at the printer's scale against the page on paper: equal within the
    // tolerance of vectors against pixels. The grey outline is paper's own: its pixels are taken over.
    const QRect page = PrintPageRect(printableSize(), 600, {10, 10, 10, 10});
    const PaperPicture onPaperPicture{pages[0].sharp.copy(page), pages[0].smooth.copy(page)};
    const QImage& onPaper = onPaperPicture.sharp;
    calWrt().Today = QDate(2031, 5, 20);
    QImage onScreen = screenRender(page.size(), 600);
    ASSERT_EQ(onPaper.size(), onScreen.size());
    for (int y = 0; y < onScreen.height(); ++y) {
        for (int x = 0; x < onScreen.width(); ++x) {
            if (x == 0 || y == 0 || x == onScreen.width() - 2 || y == onScreen.height() - 2) {
                onScreen.setPixel(x, y, onPaper.pixel(x, y));
            }
        }
    }
    const PaperMismatch m = comparePaper(onScreen, onPaperPicture);
    EXPECT_EQ(m.count, 0) << "first at " << m.first.x() << "," << m.first.y() << "; pictures in "
                          << (m.count ? keepMismatch(QStringLiteral("print-eraser"), onScreen, onPaperPicture) : QString())
                                 .toStdString();
    EXPECT_EQ(rgbAt(onPaper, page.width() / 2, 0), kRgbGrey);

    // The picture holds what the test is about: box, erased band, stamp.
    const int w = page.width(), h = page.height();
    EXPECT_EQ(rgbAt(onPaper, w * 30 / 100, h * 40 / 100), kRgbRed);               // the box
    EXPECT_NE(rgbAt(onPaper, w * 25 / 100, h * 50 / 100), kRgbRed);  // erased across it
    EXPECT_EQ(rgbAt(onPaper, w * 70 / 100 + 2, h * 20 / 100 + 2), kRgbWhite);     // stamp's white corner
    const QSize stamp = ScaleStampSize(QSize(32, 32), w, h);
    EXPECT_EQ(rgbAt(onPaper, w * 70 / 100 + stamp.width() / 2, h * 20 / 100 + stamp.height() / 2), kRgbRed);
}

TEST_F(PrintTest, NoTodaysMarkOnPaper) {
    visibleStyle(ini, true);
    calWrt().Today = QDate(kYear, kMonth, 15);
    const QImage withToday = rasterize(printPdf(QStringLiteral("today.pdf"), 1, 10, 10, 10, 10));
    calWrt().Today = QDate(2031, 5, 20);
    const QImage without = rasterize(printPdf(QStringLiteral("other.pdf"), 1, 10, 10, 10, 10));
    ASSERT_FALSE(withToday.isNull());
    EXPECT_EQ(withToday, without);

    // The mark exists on the screen, so the comparison above can fail.
    const QSize size(700, 500);
    const QImage screenOther = screenRender(size, 96);
    calWrt().Today = QDate(kYear, kMonth, 15);
    EXPECT_NE(screenRender(size, 96), screenOther);
}

// The stretched method: the screen picture fills exactly the rectangle between the margins.
TEST_F(PrintTest, BitmapMethodStretchesTheScreenPictureIntoTheMargins) {
    QImage screen = makeSurfaceImage(80, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) screen.setPixel(x, y, x < 40 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const QImage paper = rasterize(printPdf(QStringLiteral("bitmap.pdf"), 0, 20, 10, 30, 40, &screen));
    ASSERT_FALSE(paper.isNull());
    const QRect page = PrintPageRect(printableSize(), 600, {20, 10, 30, 40});
    const int midY = page.center().y();
    EXPECT_EQ(rgbAt(paper, page.left(), midY), kRgbRed);
    EXPECT_EQ(rgbAt(paper, page.left() - 1, midY), kRgbWhite);
    EXPECT_EQ(rgbAt(paper, page.left() + page.width() / 2 - 40, midY), kRgbRed);
    EXPECT_EQ(rgbAt(paper, page.left() + page.width() / 2 + 40, midY), kRgbBlue);
    EXPECT_EQ(rgbAt(paper, page.right(), midY), kRgbBlue);
    EXPECT_EQ(rgbAt(paper, page.right() + 1, midY), kRgbWhite);
    EXPECT_EQ(rgbAt(paper, page.center().x() + 40, page.top()), kRgbBlue);
    EXPECT_EQ(rgbAt(paper, page.center().x() + 40, page.top() - 1), kRgbWhite);
    EXPECT_EQ(rgbAt(paper, page.center().x() + 40, page.bottom()), kRgbBlue);
    EXPECT_EQ(rgbAt(paper, page.center().x() + 40, page.bottom() + 1), kRgbWhite);
}

TEST_F(PrintTest, BitmapMethodWithoutPictureGivesAnEmptyPage) {
    bool printed = false;
    const QString pdf = printPdf(QStringLiteral("empty.pdf"), 0, 10, 10, 10, 10, nullptr, &printed);
    EXPECT_TRUE(printed);
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    const QImage paper = rasterize(pdf, 100);
    ASSERT_FALSE(paper.isNull());
    int ink = 0;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x) ink += rgbAt(paper, x, y) != kRgbWhite;
    EXPECT_EQ(ink, 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PrintTest, MarginsLeavingNoAreaPrintNothingAndSaySo) {
    bool printed = true;
    const QString pdf = printPdf(QStringLiteral("none.pdf"), 1, 10, 100, 10, 100, nullptr, &printed);
    EXPECT_FALSE(printed);
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].second.contains(QStringLiteral("余白")));
    EXPECT_FALSE(dialogs.busyCursorAtMessage[0]) << "the hourglass is gone before the message";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Pixels of a colour on a page rendered at 100 dpi.
int countOf(const QImage& page, QRgb colour) {
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) n += rgbAt(page, x, y) == colour;
    return n;
}

// A background picture that cannot be read stops that layer: the message is shown, the document is
// still ended (a readable PDF) with what could be drawn on it, as the screen shows it (the page
// stops at that layer, the scribbles are drawn), the cursor is back, and the screen state is
// untouched.
TEST_F(PrintTest, DrawingErrorIsReportedAndTheDocumentEnded) {
    ini.UseBmp = 1;
    QFile broken(dir.filePath(QStringLiteral("backmain000000.bmp")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // An eraser stroke (its clean page meets the same broken picture), then a red box.
    addObject({"I", "0", "1", "50000000_50000000", "2000000_0", "2000000_0"});
    addObject({"E", "255", "1", "10000000_10000000", "10000000_10000000"});
    gml().ObjectCount = 2;

    bool printed = true;
    const QString pdf = printPdf(QStringLiteral("broken.pdf"), 1, 10, 10, 10, 10, nullptr, &printed);
    EXPECT_FALSE(printed);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].first, MessageIcon::Error);
    EXPECT_TRUE(dialogs.messages[0].second.contains(QStringLiteral("backmain000000.bmp")))
        << dialogs.messages[0].second.toStdString();
    EXPECT_FALSE(dialogs.busyCursorAtMessage[0]) << "the hourglass is gone before the message";
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    const QImage paper = rasterize(pdf, 100);
    ASSERT_FALSE(paper.isNull());
    EXPECT_GT(countOf(paper, kRgbRed), 200) << "the box";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(gml().ObjectCount, 2);
}

// A malformed field in the log stops the replay part way: the objects before it are printed, as
// the screen shows them; the count the screen showed stays.
TEST_F(PrintTest, ReplayErrorLeavesTheObjectCount) {
    addObject({"E", "255", "1", "10000000_10000000", "10000000_10000000"});
    addObject({"E", "red", "1", "10000000_10000000", "10000000_10000000"});
    gml().ObjectCount = 2;
    bool printed = true;
    const QImage paper = rasterize(printPdf(QStringLiteral("badfield.pdf"), 1, 10, 10, 10, 10, nullptr, &printed), 100);
    ASSERT_FALSE(paper.isNull());
    EXPECT_GT(countOf(paper, kRgbRed), 200) << "the box before the damaged one";
    EXPECT_FALSE(printed);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].second.contains(QStringLiteral("red")));
    EXPECT_FALSE(dialogs.busyCursorAtMessage[0]);
    EXPECT_EQ(gml().ObjectCount, 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace tv::test
