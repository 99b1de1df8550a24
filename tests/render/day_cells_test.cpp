// Day cells: day kinds with holidays, text placement, outlines and today's mark.
#include "render/day_layer.h"
#include "render_fixture.h"

namespace tv::testing {
namespace {

constexpr int kHoliText = rgbRef(255, 0, 0);
constexpr int kHoliOutline = rgbRef(255, 255, 0);

const char kExampleList[] =
    "0101        元日\r\n011519481999成人の日\r\n01W22000    成人の日\r\n1103        文化の日\r\n0105        \r\n";

// The cell of a day of a month drawn with the fixture's settings on a 700 x 569 page.
CellRect cellOfDay(const TIni_Main& ini, int year, int month, int day) {
    const Band grid = pageBands(0, 0, 700, 569, std::stoi(ini.YMAreaSize)).grid;
    const int slot = firstColumn(year, month, ini.StartCount, std::stoi(ini.BugHosei)) + day - 1;
    return gridCell(grid, slot % 7, slot / 7);
}

CellRect inner(const CellRect& r) { return {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}; }

TEST(DayCellPlaces, NumberPlaceByAlignmentAndIndent) {
    const CellRect cell{10, 20, 110, 80};  // 100 x 60
    struct Case { int tw, th, hAlign, vAlign, hIndent, vIndent, x, y; };
    const Case cases[] = {
        {30, 16, 0, 0, 100, 0, 80, 20},    // ends exactly at the right coordinate: 80 + 30 = 110
        {30, 16, 2, 0, 100, 0, 10, 20},    // right-aligned with indent 100 starts at the left edge
        {30, 16, 0, 0, 100, 100, 80, 64},  // bottom at the cell's bottom coordinate: 64 + 16 = 80
        {30, 16, 0, 2, 0, 100, 10, 20},
        {30, 16, 2, 2, 10, 10, 73, 60},    // 110 - 30 - 7, 80 - 16 - round(4.4)
        {30, 16, 1, 1, 50, 50, 45, 42},    // centred: (10 + 110) div 2 - 15, (20 + 80) div 2 - 8; indents ignored
        {31, 17, 1, 1, 0, 0, 45, 42},      // 31 div 2 = 15, 17 div 2 = 8
        {30, 16, 7, -1, 10, 10, 17, 24},   // unknown alignments act as 0
        {130, 16, 0, 0, 100, 0, -20, 20},  // wider than the cell: the indent turns negative
        {55, 16, 0, 0, 10, 0, 14, 20},     // 10 x 0.45 = 4.5 rounds to the even 4
        {55, 16, 0, 0, 30, 0, 24, 20},     // 13.5 rounds to 14
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberPlace(cell, c.tw, c.th, c.hAlign, c.vAlign, c.hIndent, c.vIndent), QPoint(c.x, c.y))
            << c.tw << " " << c.hAlign << "/" << c.vAlign << " " << c.hIndent << "/" << c.vIndent;
    }
    // Absurd indents cannot overflow.
    const QPoint far = numberPlace(cell, 30, 16, 2, 2, INT_MAX, INT_MIN);
    EXPECT_LT(far.x(), -1000000);
    EXPECT_GT(far.y(), 1000000);
}

TEST(DayCellPlaces, HolidayNameKeepsFivePercentOfTheFreeRoom) {
    const CellRect cell{0, 0, 100, 80};
    EXPECT_EQ(holidayPlace(cell, 40, 20, 2, 2), QPoint(57, 57));  // round(60 / 100 x 5) = 3
    EXPECT_EQ(holidayPlace(cell, 40, 20, 0, 0), QPoint(3, 3));
    EXPECT_EQ(holidayPlace(cell, 40, 20, 1, 1), QPoint(30, 30));
}

TEST_F(RenderTest, HolidayOnASaturdayTakesTheSundayStyleInAllThreeLayers) {
    cellColoursOn();
    writeHolidays(kExampleList);
    ini.HoliColor3 = kHoliText, ini.UseHoliColor1 = 1;
    const CellRect day1 = cellOfDay(ini, 2000, 1, 1);  // 1 January 2000 was a Saturday

    QImage img = blankPage();
    draw(img, 2000, 1, CalBack | CalNum | CalLine);
    EXPECT_GT(count(img, day1, kSunBack), 0);
    EXPECT_EQ(count(img, day1, kSatBack), 0);
    EXPECT_EQ(at(img, day1.left, day1.top + 20), kSunFrame);
    EXPECT_GT(countText(img, day1, kSunText), 0);
    EXPECT_EQ(countText(img, day1, kSatText), 0);
    EXPECT_GT(countText(img, day1, kHoliText), 0);

    ini.UseHolyday = 0;
    QImage off = blankPage();
    draw(off, 2000, 1, CalBack | CalNum | CalLine);
    EXPECT_GT(count(off, day1, kSatBack), 0);
    EXPECT_EQ(at(off, day1.left, day1.top + 20), kSatFrame);
    EXPECT_GT(countText(off, day1, kSatText), 0);
    EXPECT_EQ(countAllText(off, kHoliText), 0);
}

TEST_F(RenderTest, SubstituteAndBlankNamedHolidays) {
    cellColoursOn();
    writeHolidays(kExampleList);
    QImage img = blankPage();
    draw(img, 2006, 1, CalBack);
    // 2 January 2006, the Monday after a Sunday 元日, is a substitute holiday.
    EXPECT_EQ(at(img, cellOfDay(ini, 2006, 1, 2).left + 5, cellOfDay(ini, 2006, 1, 2).top + 5), kSunBack);
    // 5 January (a Thursday) has a line with a blank name: it keeps its weekday's kind.
    EXPECT_EQ(at(img, cellOfDay(ini, 2006, 1, 5).left + 5, cellOfDay(ini, 2006, 1, 5).top + 5), kNormalBack);
    EXPECT_EQ(at(img, cellOfDay(ini, 2006, 1, 3).left + 5, cellOfDay(ini, 2006, 1, 3).top + 5), kNormalBack);
}

TEST_F(RenderTest, HolidayNameSitsWhereItsSwappedAlignmentKeysSay) {
    writeHolidays(kExampleList);
    ini.HoliColor3 = kHoliText, ini.UseHoliColor1 = 1;
    ini.HoliColor4 = kHoliOutline;
    const CellRect cell = cellOfDay(ini, 2002, 11, 3);
    const int midX = (cell.left + cell.right) / 2, midY = (cell.top + cell.bottom) / 2;
    auto render = [&](int holiHAlign, int holiVAlign) {
        ini.HoliHAlign = holiHAlign, ini.HoliVAlign = holiVAlign;
        QImage img = blankPage();
        draw(img, 2002, 11, CalNum);
        return img;
    };
    // HoliHAlign holds the vertical place: 2 is the bottom; HoliVAlign 0 is the left.
    QImage bottomLeft = render(2, 0);
    EXPECT_GT(countText(bottomLeft, {cell.left, midY, midX, cell.bottom}, kHoliText), 0);
    EXPECT_EQ(countText(bottomLeft, {cell.left, cell.top, cell.right, midY}, kHoliText), 0);
    EXPECT_EQ(countText(bottomLeft, {cell.right - 25, cell.top, cell.right, cell.bottom}, kHoliText), 0);
    QImage topRight = render(0, 2);
    EXPECT_GT(countText(topRight, {midX, cell.top, cell.right, midY}, kHoliText), 0);
    EXPECT_EQ(countText(topRight, {cell.left, midY, cell.right, cell.bottom}, kHoliText), 0);
    // The outline switch adds the name in the outline colour around it.
    EXPECT_EQ(countAllText(topRight, kHoliOutline), 0);
    ini.UseHoliColor2 = 1;
    EXPECT_GT(countAllText(render(0, 2), kHoliOutline), 0);
}

TEST_F(RenderTest, OutlineWithoutTextDrawsOnlyTheOutlineColour) {
    ini.CalNumFontSize = 20;
    ini.CalNumNormalColor1 = kNormalText, ini.UseCalNumNormalColor1 = 0;
    ini.CalNumNormalColor2 = kOutline, ini.UseCalNumNormalColor2 = 1;
    QImage img = blankPage();
    draw(img, 2002, 10, CalNum);
    const CellRect day2 = cellOfDay(ini, 2002, 10, 2);  // a Wednesday
    EXPECT_GT(countText(img, day2, kOutline), 0);
    EXPECT_EQ(countAllText(img, kNormalText), 0);
    // With the text on as well, the text covers the middle of the outline copies.
    ini.UseCalNumNormalColor1 = 1;
    QImage both = blankPage();
    draw(both, 2002, 10, CalNum);
    EXPECT_GT(countText(both, day2, kNormalText), 0);
    EXPECT_GT(countText(both, day2, kOutline), 0);
    EXPECT_LT(countText(both, day2, kOutline), countText(img, day2, kOutline));
}

TEST_F(RenderTest, NumberWithFullIndentTouchesTheFarEdges) {
    ini.CalNumFontSize = 20;
    ini.CalNumNormalColor1 = kNormalText, ini.UseCalNumNormalColor1 = 1;
    const CellRect cell = cellOfDay(ini, 2002, 10, 22);  // a Tuesday
    auto inkBox = [&](const QImage& img) {
        QRect box;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                if (at(img, x, y) != kWhite) box |= QRect(x, y, 1, 1);
        return box;
    };
    ini.CalNumHAlign = 0, ini.CalNumHIndent = "100", ini.CalNumVAlign = 0, ini.CalNumVIndent = "100";
    QImage farCorner = blankPage();
    draw(farCorner, 2002, 10, CalNum);
    const QRect a = inkBox(farCorner);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_LE(a.right(), cell.right - 1);
    EXPECT_GT(a.left(), (cell.left + cell.right) / 2);
    EXPECT_GT(a.top(), (cell.top + cell.bottom) / 2);

    ini.CalNumHAlign = 2, ini.CalNumVAlign = 2;
    QImage nearCorner = blankPage();
    draw(nearCorner, 2002, 10, CalNum);
    const QRect b = inkBox(nearCorner);
    ASSERT_FALSE(b.isEmpty());
    EXPECT_GE(b.left(), cell.left);
    EXPECT_LT(b.right(), (cell.left + cell.right) / 2);
    EXPECT_LT(b.bottom(), (cell.top + cell.bottom) / 2);
}

TEST_F(RenderTest, TodaysMarkShowsOnTheScreenOnlyWhereTheFrameIsOn) {
    cellColoursOn();
    calWrt().Today = QDate(2002, 10, 15);  // a Tuesday
    const CellRect today = cellOfDay(ini, 2002, 10, 15);
    QImage screen = blankPage();
    draw(screen, 2002, 10, CalLine);
    EXPECT_EQ(at(screen, today.left, today.top + 20), kTodayGrey);
    EXPECT_EQ(at(screen, today.left + 20, today.top), kTodayGrey);
    EXPECT_EQ(count(screen, today, kNormalFrame), 0);
    EXPECT_EQ(at(screen, cellOfDay(ini, 2002, 10, 16).left, today.top + 20), kNormalFrame);

    QImage paper = blankPage();
    draw(paper, 2002, 10, CalLine, false, true);
    EXPECT_EQ(countAll(paper, kTodayGrey), 0);
    EXPECT_EQ(at(paper, today.left, today.top + 20), kNormalFrame);

    // A Sunday today with the Sunday frame off: no mark at all.
    calWrt().Today = QDate(2002, 10, 13);
    ini.UseCalNumSunColor3 = 0;
    QImage sunday = blankPage();
    draw(sunday, 2002, 10, CalLine);
    EXPECT_EQ(countAll(sunday, kTodayGrey), 0);
    EXPECT_EQ(inked(sunday, inner(cellOfDay(ini, 2002, 10, 13))), 0);
    ini.UseCalNumSunColor3 = 1;
    QImage sundayOn = blankPage();
    draw(sundayOn, 2002, 10, CalLine);
    EXPECT_GT(countAll(sundayOn, kTodayGrey), 0);

    // Another month shows no mark.
    QImage november = blankPage();
    draw(november, 2002, 11, CalLine);
    EXPECT_EQ(countAll(november, kTodayGrey), 0);
}

TEST_F(RenderTest, DayLayersGiveTheCallersPenBack) {
    cellColoursOn();
    calWrt().Today = QDate(2002, 10, 15);
    QImage img = blankPage();
    Surface s(&img);
    s.setPen(PenState{rgbRef(1, 2, 3), 4, PenMode::Invert});
    DrawCalendar(s, 2002, 10, 0, 0, 700, 569, false, false, false, false, false, false, false, true, true, true);
    // The page base sets the pen colour to white; the day layers change width and colour and undo that.
    EXPECT_EQ(s.pen(), (PenState{kWhite, 4, PenMode::Invert}));
}

}  // namespace
}  // namespace tv::testing
