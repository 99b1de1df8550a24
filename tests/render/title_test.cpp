// The year and month title: its texts per style, and what the two title layers draw.
#include "render/japanese_era.h"
#include "render/title_layer.h"
#include "render_fixture.h"

namespace tv::testing {
namespace {

// The table of eras gives what ICU's Japanese calendar gives, on every day from before Meiji to the
// end of the years the window offers (the days around each era's first day among them).
TEST(JapaneseEra, TheTableAgreesWithIcuOnEveryDay) {
    int differences = 0;
    for (QDate d(1860, 1, 1); d <= QDate(2100, 12, 31) && differences < 5; d = d.addDays(1)) {
        const EraYear table = japaneseEra(d.year(), d.month(), d.day());
        const EraYear icu = japaneseEraFromIcu(d.year(), d.month(), d.day());
        if (table.eraName == icu.eraName && table.year == icu.year) continue;
        ++differences;
        ADD_FAILURE() << d.toString(Qt::ISODate).toStdString() << ": table " << table.eraName.toStdString() << " "
                      << table.year << ", ICU " << icu.eraName.toStdString() << " " << icu.year;
    }
    const EraYear heisei = japaneseEra(1989, 1, 8);
    EXPECT_EQ(heisei.eraName, QStringLiteral("平成"));
    EXPECT_EQ(heisei.year, 1);
    const EraYear showa = japaneseEra(1989, 1, 7);
    EXPECT_EQ(showa.eraName, QStringLiteral("昭和"));
    EXPECT_EQ(showa.year, 64);
}

TEST(TitleTexts, EachStyleChoosesItsFourTexts) {
    struct Case { int style, year, month; const char* largeYear; const char* smallYear; const char* smallMonth; const char* largeMonth; };
    const Case cases[] = {
        {0, 2002, 10, "2002", "平成 14 年", "october", "10"},
        {0, 2002, 7, "2002", "平成 14 年", "July", "7"},
        {2, 2002, 7, "2002", "平成 14 年", "7月", "July"},
        {1, 2002, 10, "平成14", "2002 年", "october", "10"},
        {3, 2002, 5, "平成14", "2002 年", "5月", "may"},
        {4, 2002, 12, "平成14", "2002 年", "12月", "師走"},
        {4, 2026, 6, "令和8", "2026 年", "6月", "水無月"},
        // The era of the first day holds for the whole month; the first era year is 1.
        {1, 1989, 1, "昭和64", "1989 年", "january", "1"},
        {3, 1989, 2, "平成1", "1989 年", "2月", "february"},
        {1, 2019, 4, "平成31", "2019 年", "april", "4"},
        {0, 2019, 5, "2019", "令和 1 年", "may", "5"},
        // Styles the dialog does not offer draw as style 1.
        {7, 2002, 10, "平成14", "2002 年", "october", "10"},
        {-3, 2002, 10, "平成14", "2002 年", "october", "10"},
        // Western years have four digits, also before 1000.
        {0, 987, 3, "0987", "寛和 3 年", "march", "3"},
        {1, 987, 3, "寛和3", "0987 年", "march", "3"},
        // Before the first era a date has none: the era texts are empty, not a year 0 or below.
        {0, 600, 5, "0600", "", "may", "5"},
        {1, 600, 5, "", "0600 年", "may", "5"},
        {4, 1, 1, "", "0001 年", "1月", "睦月"},
        {0, 645, 1, "0645", "大化 1 年", "january", "1"},
    };
    for (const Case& c : cases) {
        const TitleTexts t = titleTexts(c.style, c.year, c.month);
        const QString where = QStringLiteral("style %1, %2-%3").arg(c.style).arg(c.year).arg(c.month);
        EXPECT_EQ(t.largeYear, QString::fromUtf8(c.largeYear)) << where.toStdString();
        EXPECT_EQ(t.smallYear, QString::fromUtf8(c.smallYear)) << where.toStdString();
        EXPECT_EQ(t.smallMonth, QString::fromUtf8(c.smallMonth)) << where.toStdString();
        EXPECT_EQ(t.largeMonth, QString::fromUtf8(c.largeMonth)) << where.toStdString();
    }
}

TEST_F(RenderTest, TitleDrawsItsTextsAndTheFadingLineOnlyInTheTitleArea) {
    QImage img = blankPage();
    draw(img, 2002, 10, YM);
    const PageBands b = pageBands(0, 0, 700, 569, 12);
    EXPECT_GT(countAllText(img, 0x000000), 100);                                    // large year and month in black
    EXPECT_GT(countText(img, {0, 0, 700, 120}, rgbRef(160, 160, 160), 24), 10);       // the small grey texts
    // The shaded line: its first segment near black at the band's left edge, its last near white,
    // ending at round(15 / 56 of the width).
    int lineY = -1;
    for (int y = 0; y < 120 && lineY < 0; ++y)
        if (at(img, 0, y) == rgbRef(16, 16, 16)) lineY = y;
    ASSERT_GE(lineY, 0);
    const int end = roundToInt(15 * 700 / 7.0 * 2 / 16);
    EXPECT_EQ(at(img, end - 1, lineY), rgbRef(240, 240, 240));
    EXPECT_EQ(at(img, end, lineY), kWhite);
    EXPECT_EQ(inked(img, {0, b.grid.top + 60, 700, 569}), 0);
}

// A small page (a small window at a large display scale) keeps the whole title above the weekday
// row: its texts shrink with the band instead of running into the row below; a page large enough
// draws them at their usual sizes.
TEST_F(RenderTest, TitleNeverRunsIntoTheWeekdayRowAtAnySize) {
    struct Size { int w, h; };
    for (const Size page : {Size{700, 569}, Size{400, 300}, Size{300, 200}, Size{240, 150}, Size{180, 110}}) {
        for (int style : {1, 3, 4}) {
            SCOPED_TRACE(std::to_string(page.w) + "x" + std::to_string(page.h) + " style " + std::to_string(style));
            ini.YMStyle = style;
            QImage img = blankPage(page.w, page.h);
            draw(img, 2026, 12, YM);
            const PageBands b = pageBands(0, 0, page.w, page.h, 12);
            EXPECT_GT(countText(img, {0, 0, page.w, b.title.height}, 0x000000), 0);  // the title is there
            EXPECT_EQ(inked(img, {0, b.weekday.top, page.w, page.h}), 0);
        }
    }
}

TEST_F(RenderTest, TitleOfAMonthWithoutAnEraLeavesTheLargeEraYearOut) {
    auto largeYearInk = [&](int style, int year) {
        ini.YMStyle = style;
        QImage img = blankPage();
        draw(img, year, 5, YM);
        // Pure black where the large year stands; the fading line below it starts at grey 16.
        return count(img, {0, 0, 80, 60}, 0x000000);
    };
    EXPECT_GT(largeYearInk(1, 2002), 20);  // 平成14
    EXPECT_GT(largeYearInk(0, 600), 20);   // 0600
    EXPECT_EQ(largeYearInk(1, 600), 0);    // no era, and no "0" in its place
}

TEST_F(RenderTest, TitleStyleFiveDrawsNoTextAndUnknownStylesDrawLikeStyleOne) {
    auto render = [&](int style) {
        ini.YMStyle = style;
        QImage img = blankPage();
        draw(img, 2002, 10, YM);
        return img;
    };
    EXPECT_EQ(inked(render(5), {0, 0, 700, 569}), 0);
    const QImage one = render(1);
    EXPECT_TRUE(samePixels(render(7), one));
    EXPECT_FALSE(samePixels(render(0), one));
}

TEST_F(RenderTest, TitleBackgroundFillAndPictureChain) {
    const int fill = rgbRef(20, 40, 60);
    ini.YMBackFill = 1, ini.YMBackFillColor = fill;
    const PageBands b = pageBands(0, 0, 700, 569, 12);
    const CellRect band{0, 0, 700, b.title.height};
    const int bandPixels = 700 * b.title.height;
    auto render = [&](int year, int month) {
        QImage img = blankPage();
        draw(img, year, month, YMBack);
        return img;
    };
    QImage filled = render(2002, 10);
    EXPECT_EQ(count(filled, band, fill), bandPixels);
    EXPECT_EQ(inked(filled, {0, b.title.height, 700, 569}), 0);

    // The picture covers the fill completely, with the month's, the year's or the general picture.
    ini.UseYMBackBMP = 1;
    writePicture(QStringLiteral("backym000000.bmp"), rgbRef(1, 1, 1));
    writePicture(QStringLiteral("backym200200.bmp"), rgbRef(2, 2, 2));
    writePicture(QStringLiteral("backym200210.bmp"), rgbRef(3, 3, 3));
    EXPECT_EQ(count(render(2002, 10), band, rgbRef(3, 3, 3)), bandPixels);
    EXPECT_EQ(count(render(2002, 11), band, rgbRef(2, 2, 2)), bandPixels);
    EXPECT_EQ(count(render(2003, 10), band, rgbRef(1, 1, 1)), bandPixels);

    // Both switches off: the band keeps what the page base left.
    ini.UseYMBackBMP = 0, ini.YMBackFill = 0;
    EXPECT_EQ(inked(render(2002, 10), {0, 0, 700, 569}), 0);
}

}  // namespace
}  // namespace tv::testing
