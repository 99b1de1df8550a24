// The year sheet on paper: its layout, its texts where a reader finds them, and the months'
// scribbles in their places.
#include "year_fixture.h"

#include "support/paper_compare.h"
#include "year/year_sheet.h"

namespace tv::test {
namespace {

// Compared letter for letter with the words on the sheet, so the capital of July counts.
const char* const kEnglish[12] = {"january", "february", "march", "april", "may", "june",
                                  "July", "august", "september", "october", "november", "december"};

struct LayoutCase {
    const char* name;
    QPageLayout::Orientation orientation;
    int columns;
};

// Needs none of YearTest's state, since the layout follows from the paper size and the resolution
// alone.
class YearSheetLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(YearSheetLayoutTest, TwelveEqualMonthsInReadingOrderBelowTheTitle) {
    const int dpi = 300;
    // The page layout has no margins, so this is the whole paper in pixels; the sheet's own 10 mm
    // margin must come from yearSheetLayout, as the check of its left edge shows.
    const QSize printable = QPageLayout(QPageSize(QPageSize::A4), GetParam().orientation, QMarginsF())
                                .paintRectPixels(dpi)
                                .size();
    const YearSheetLayout layout = yearSheetLayout(printable, dpi);
    EXPECT_TRUE(QRect(QPoint(0, 0), printable).contains(layout.sheet));
    EXPECT_EQ(layout.sheet.left(), MmToDots(10, dpi));
    EXPECT_TRUE(layout.sheet.contains(layout.title));
    const int columns = GetParam().columns;
    for (int i = 0; i < 12; ++i) {
        const QRect& m = layout.months[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_TRUE(layout.sheet.contains(m));
        EXPECT_GT(m.top(), layout.title.bottom());
        EXPECT_EQ(m.size(), layout.months[0].size());
        // Comparing with the earlier months alone still covers each pair once.
        for (int j = 0; j < i; ++j) EXPECT_FALSE(m.intersects(layout.months[static_cast<size_t>(j)]));
        // Row by row, left to right.
        EXPECT_EQ(m.left(), layout.months[static_cast<size_t>(i % columns)].left());
        // The integer division finds the first month of the row: with 4 columns, index 6 gives 6 /
        // 4 * 4 = 4, so July must share its top with May, while 6 % 4 = 2 puts it in March's
        // column.
        EXPECT_EQ(m.top(), layout.months[static_cast<size_t>(i / columns * columns)].top());
        if (i % columns) {
            EXPECT_GT(m.left(), layout.months[static_cast<size_t>(i - 1)].right());
        }
    }
    // The months fill the sheet's width, and each is its recorded page made small, whole.
    EXPECT_LE(layout.sheet.right() - layout.months[static_cast<size_t>(columns - 1)].right(), columns);
    // One pixel of tolerance leaves room for rounding the scaled page to whole pixels.
    EXPECT_NEAR(layout.monthPaper.width() * layout.scale, layout.months[0].width(), 1.0);
    EXPECT_NEAR(layout.monthPaper.height() * layout.scale, layout.months[0].height(), 1.0);
    // The difference may be 0 but not negative: the last month may touch the sheet's bottom edge
    // but not pass it.
    EXPECT_GT(layout.sheet.bottom() - layout.months[11].bottom(), -1);
}

// Four columns give three rows and three columns give four. The case's name becomes the end of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Orientations, YearSheetLayoutTest,
                         ::testing::Values(LayoutCase{"landscape", QPageLayout::Landscape, 4},
                                           LayoutCase{"upright", QPageLayout::Portrait, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A year in which the era changed shows both, the ending one first: 2019 is Heisei 31 and Reiwa 1.
// The western year is padded to four digits, so 987 becomes 0987.
TEST(YearTitle, WesternYearAndTheErasItSpans) {
    EXPECT_EQ(yearTitle(2026).western, QStringLiteral("2026年"));
    EXPECT_EQ(yearTitle(2026).era, QStringLiteral("令和8年"));
    EXPECT_EQ(yearTitle(2019).era, QStringLiteral("平成31年・令和1年"));
    EXPECT_EQ(yearTitle(1989).era, QStringLiteral("昭和64年・平成1年"));
    EXPECT_EQ(yearTitle(987).western, QStringLiteral("0987年"));
}

TEST_F(YearTest, SheetTextsLieInTheirPlaces) {
    const int dpi = 150;
    const QString pdf = sheetPdf(QStringLiteral("sheet.pdf"), dpi);
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    // The same paper and resolution as in sheetPdf, so that this layout matches the one that was
    // drawn.
    const QSize printable =
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()).paintRectPixels(dpi).size();
    const YearSheetLayout layout = yearSheetLayout(printable, dpi);
    const std::vector<PdfWord> words = pdfWords(pdf);
    ASSERT_FALSE(words.empty());
    // Counts exact matches by the word's centre, so a text box that reaches slightly over a cell's
    // edge still belongs to that cell. Returning a count lets the checks below catch a text drawn
    // twice as well as one left out.
    const auto find = [&](const QString& text, const QRectF& within) {
        int found = 0;
        for (const PdfWord& w : words) {
            if (w.text == text && within.contains(w.box.center())) ++found;
        }
        return found;
    };
    EXPECT_EQ(find(QStringLiteral("2002年"), inPoints(layout.title, dpi)), 1);
    EXPECT_EQ(find(QStringLiteral("平成14年"), inPoints(layout.title, dpi)), 1);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(kEnglish[i]);
        // The layout is in pixels and the words are in points; at 150 dpi one pixel is 72 / 150 =
        // 0.48 points.
        const QRectF cell = inPoints(layout.months[static_cast<size_t>(i)], dpi);
        // The month's name and its number in its own place, and nowhere else.
        EXPECT_EQ(find(QString::fromLatin1(kEnglish[i]), cell), 1);
        // One match in the cell and one on the whole sheet together show that no other cell holds
        // the name.
        EXPECT_EQ(find(QString::fromLatin1(kEnglish[i]), inPoints(layout.sheet, dpi)), 1);
        EXPECT_EQ(find(QStringLiteral("%1月").arg(i + 1), cell), 1);
        // Its days: the last one of the month in its place.
        const int last = QDate(kSheetYear, i + 1, 1).daysInMonth();
        // For February 2002 this looks for 28, for March 31.
        EXPECT_EQ(find(QString::number(last), cell), 1);
    }
    // Fonts embedded, as on the month pages.
    const QStringList fonts = pdfFonts(pdf);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << line.toStdString();
}

TEST_F(YearTest, EachMonthShowsItsOwnScribbles) {
    for (const auto orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
        SCOPED_TRACE(orientation == QPageLayout::Landscape ? "landscape" : "upright");
        const int dpi = 100;
        const QString pdf = sheetPdf(QStringLiteral("scribbles.pdf"), dpi, orientation);
        // Drawn at the resolution of the layout, so the layout's pixel positions can be looked up
        // in the picture directly.
        const QImage page = rasterize(pdf, dpi);
        ASSERT_FALSE(page.isNull());
        const QSize printable = QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF()).paintRectPixels(dpi).size();
        const YearSheetLayout layout = yearSheetLayout(printable, dpi);
        // Poppler rounds the page's size in points up to whole pixels.
        ASSERT_LE((page.size() - printable).width(), 1);
        ASSERT_LE((page.size() - printable).height(), 1);
        for (int i = 0; i < 12; ++i) {
            const QRect& cell = layout.months[static_cast<size_t>(i)];
            // The middle of the box, and a point of the page outside it.
            const QPoint middle = cell.topLeft() + QPoint(cell.width() / 2, cell.height() / 2);
            // At 30 % of the width this lies left of the box, which starts at 40 %, and at the
            // same height as the middle.
            const QPoint beside = cell.topLeft() + QPoint(cell.width() * 3 / 10, cell.height() / 2);
            // Compares two truth values: the middle must be red in March and must not be red in
            // the other eleven months.
            EXPECT_EQ(closeTo(rgbAt(page, middle.x(), middle.y()), kRgbRed, 40), i == kBoxMonth - 1) << "month " << i + 1;
            EXPECT_FALSE(closeTo(rgbAt(page, beside.x(), beside.y()), kRgbRed, 40)) << "month " << i + 1;
        }
    }
}

// One unreadable month must not cost the rest of the sheet: the writer reports it by throwing, but
// only after a usable PDF is in the file.
TEST_F(YearTest, DamagedMonthStillPrintsTheOthersAndSaysSo) {
    ScribbleLines damaged = march;
    ResetScribbleLog();
    // January's log gets an object with 1x where a plain number would stand.
    addObject({"C", "0", "1x", "10000000_10000000", "1000000_1000000"});
    damaged = store;
    YearLogs withDamage = logs();
    // January is index 0; March keeps its good log from logs().
    withDamage[0] = &damaged;
    const QString path = dir.filePath(QStringLiteral("damaged.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_THROW(writeYearSheetPdf(file, kSheetYear, withDamage, session.scribbles(), [] { PaperSetup s; s.dpi = 100; return s; }()), ConversionError);
    // Closed by hand because the file is read again within this scope; until then part of the PDF
    // could still be in the buffer.
    file.close();
    const QImage page = rasterize(path, 100);
    ASSERT_FALSE(page.isNull());
    // Takes the size from the picture itself; a pixel of rounding does not matter at the centre of
    // a cell.
    const YearSheetLayout layout = yearSheetLayout(page.size(), 100);
    const QRect& cell = layout.months[kBoxMonth - 1];
    EXPECT_TRUE(closeTo(rgbAt(page, cell.center().x(), cell.center().y()), kRgbRed, 40));
}

}  // namespace
}  // namespace tv::test
