// Page bands, cell rectangles and the placing of days by StartCount and BugHosei.
#include "render_fixture.h"

#include <climits>

namespace tv::testing {
namespace {

TEST(PageGeometry, BandsAndRowTopsOfA569PixelPage) {
    const PageBands b = pageBands(5, 7, 700, 569, 12);
    EXPECT_EQ(b.title.top, 7);
    EXPECT_EQ(b.title.height, 68);
    EXPECT_EQ(b.weekday.top, 7 + 68);
    EXPECT_EQ(b.weekday.height, 19);
    EXPECT_EQ(b.grid.top, 7 + 68 + 19);
    EXPECT_EQ(b.grid.height, 482);
    const int rowTops[] = {0, 80, 161, 241, 321, 402, 482};
    for (int r = 0; r < 6; ++r) {
        const CellRect cell = gridCell(b.grid, 0, r);
        EXPECT_EQ(cell.top - b.grid.top, rowTops[r]) << "row " << r;
        // The bottom edge is excluded and one pixel row is left before the next cell.
        EXPECT_EQ(cell.bottom - b.grid.top, rowTops[r + 1] - 1) << "row " << r;
    }
    // 700 / 7 = 100: columns at 5, 105, ... each 99 pixels wide.
    EXPECT_EQ(gridCell(b.grid, 3, 0), (CellRect{305, b.grid.top, 404, b.grid.top + 79}));
    EXPECT_EQ(headerCell(b.weekday, 6), (CellRect{605, 75, 704, 75 + 18}));
}

TEST(PageGeometry, TitleShareOutsideTheDialogRangeKeepsBandsOnThePage) {
    struct Case { int share; int title; int grid; };
    const Case cases[] = {{-50, 0, 600 - 20}, {INT_MIN, 0, 580}, {95, 570, 10}, {99, 594, 0},
                          {1000, 600, 0}, {INT_MAX, 600, 0}};
    for (const Case& c : cases) {
        const PageBands b = pageBands(0, 0, 300, 600, c.share);
        EXPECT_EQ(b.title.height, c.title) << c.share;
        EXPECT_EQ(b.grid.height, c.grid) << c.share;
        EXPECT_EQ(b.weekday.height, 20) << c.share;
    }
}

TEST(PageGeometry, FirstColumnFollowsStartCountAndBugHosei) {
    struct Case { int year, month, startCount, bugHosei, column; };
    const Case cases[] = {
        {2002, 10, 0, 0, 2},        // 1 October 2002 was a Tuesday
        {2002, 10, 1, 0, 1},        // Monday first
        {2002, 10, 0, 1, 3},        // one day further right
        {2002, 10, 0, 7, 2},        // a full week: as 0
        {2023, 1, 1, 0, 6},         // a Sunday first day with Monday first
        {2022, 10, 0, 0, 6},        // a Saturday first day
        {2022, 10, 0, 1, 0},        // ... shifted by one wraps to column 0
        {2015, 2, 0, 0, 0},         // February 2015 begins on a Sunday
        {1900, 1, 0, 0, 1},         // 1 January 1900 was a Monday
        {2000, 3, 0, 0, 3},         // 1 March 2000 (after a leap day) was a Wednesday
        // Settings the dialog never stores are taken modulo 7.
        {2002, 10, -1, 0, 3},
        {2002, 10, 13, 0, 3},
        {2002, 10, 0, -1, 1},
        {2002, 10, 0, INT_MAX, 3},  // INT_MAX is 1 modulo 7
        {2002, 10, INT_MIN, 0, 4},  // INT_MIN is 5 modulo 7
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstColumn(c.year, c.month, c.startCount, c.bugHosei), c.column)
            << c.year << "-" << c.month << " start " << c.startCount << " shift " << c.bugHosei;
    }
}

TEST(PageGeometry, MonthLengths) {
    struct Case { int year, month, days; };
    const Case cases[] = {{2023, 2, 28}, {2024, 2, 29}, {1900, 2, 28}, {2000, 2, 29}, {2002, 4, 30},
                          {2002, 12, 31}, {2002, 0, 0}, {2002, 13, 0}};
    for (const Case& c : cases) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// October 2022 begins on a Saturday and has 31 days, so it fills all six rows.
TEST_F(RenderTest, RowsStartWhereTheGeometrySaysAndEmptyCellsStayUntouched) {
    cellColoursOn();
    QImage img = blankPage();
    draw(img, 2022, 10, CalBack | CalNum | CalLine);
    const Band grid = gridOf(img);
    const int rowTops[] = {0, 80, 161, 241, 321, 402};
    const int col1 = gridCell(grid, 1, 0).left + 50, col6 = gridCell(grid, 6, 0).left + 50;
    for (int r = 0; r < 6; ++r) {
        const int y = grid.top + rowTops[r];
        if (r > 0) {
            EXPECT_EQ(at(img, col1, y - 1), kWhite) << "gap above row " << r;
            EXPECT_EQ(at(img, col1, y), kNormalFrame) << "top frame of row " << r;  // Mondays
        }
        if (r < 5) {
            EXPECT_EQ(at(img, col6, y), kSatFrame) << "top frame of row " << r;  // Saturdays 1 ... 29
        }
    }
    // Row 0 before day 1 and row 5 after day 31: no background, number or frame.
    for (int c = 0; c < 6; ++c) EXPECT_EQ(inked(img, gridCell(grid, c, 0)), 0) << "row 0 column " << c;
    for (int c = 2; c < 7; ++c) EXPECT_EQ(inked(img, gridCell(grid, c, 5)), 0) << "row 5 column " << c;
    EXPECT_GT(inked(img, gridCell(grid, 1, 5)), 0);  // day 31
}

TEST_F(RenderTest, FebruaryFromColumnZeroFillsExactlyFourRows) {
    cellColoursOn();
    QImage img = blankPage();
    draw(img, 2015, 2, CalBack);
    const Band grid = gridOf(img);
    for (int c = 0; c < 7; ++c) {
        for (int r = 0; r < 4; ++r) {
            const CellRect cell = gridCell(grid, c, r);
            const int expected = c == 0 ? kSunBack : c == 6 ? kSatBack : kNormalBack;
            EXPECT_EQ(count(img, cell, expected), (cell.right - cell.left) * (cell.bottom - cell.top))
                << "column " << c << " row " << r;
        }
        EXPECT_EQ(inked(img, gridCell(grid, c, 4)), 0);
        EXPECT_EQ(inked(img, gridCell(grid, c, 5)), 0);
    }
}

TEST_F(RenderTest, BugHoseiShiftsTheDaysAndTheirKindsButNotTheWeekdayRow) {
    cellColoursOn();
    ini.YobiNormalColor4 = kNormalBack, ini.YobiSatColor4 = kSatBack, ini.YobiSunColor4 = kSunBack;
    ini.UseYobiNormalColor4 = ini.UseYobiSatColor4 = ini.UseYobiSunColor4 = 1;
    QImage plain = blankPage();
    draw(plain, 2022, 10, CalBack | YobiBack);
    ini.SetBugHosei(std::string(1, '1'));  // a string literal here trips a false GCC 12 -Wrestrict warning
    QImage shifted = blankPage();
    draw(shifted, 2022, 10, CalBack | YobiBack);

    const PageBands b = pageBands(0, 0, 700, 569, 12);
    auto centre = [](const CellRect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    // Unshifted: day 1 (a Saturday) in column 6 with the Saturday colours.
    EXPECT_EQ(at(plain, centre(gridCell(b.grid, 6, 0)).x(), centre(gridCell(b.grid, 6, 0)).y()), kSatBack);
    // Shifted by one: day 1 in column 0 of row 0, styled as a Sunday; day 7 (a Friday) as a Saturday.
    const QPoint day1 = centre(gridCell(b.grid, 0, 0)), day7 = centre(gridCell(b.grid, 6, 0));
    EXPECT_EQ(at(shifted, day1.x(), day1.y()), kSunBack);
    EXPECT_EQ(at(shifted, day7.x(), day7.y()), kSatBack);
    const QPoint day2 = centre(gridCell(b.grid, 1, 0));
    EXPECT_EQ(at(shifted, day2.x(), day2.y()), kNormalBack);
    // The weekday row is the same in both.
    EXPECT_TRUE(samePixels(plain.copy(0, b.weekday.top, 700, b.weekday.height),
                           shifted.copy(0, b.weekday.top, 700, b.weekday.height)));
}

TEST_F(RenderTest, OutOfRangeWeekdaySettingsDrawAsTheirValueModuloSeven) {
    cellColoursOn();
    ini.YobiSatColor4 = kSatBack, ini.UseYobiSatColor4 = 1;
    ini.YobiSunColor4 = kSunBack, ini.UseYobiSunColor4 = 1;
    struct Case { int startCount; const char* bugHosei; int sameStart; const char* sameShift; };
    const Case cases[] = {{0, "7", 0, "0"}, {-1, "0", 6, "0"}, {0, "-1", 0, "6"}, {0, "2147483647", 0, "1"},
                          {INT_MIN, "-2147483648", 5, "5"}, {15, "0", 1, "0"}};
    for (const Case& c : cases) {
        ini.StartCount = c.startCount, ini.BugHosei = c.bugHosei;
        QImage odd = blankPage(350, 300);
        draw(odd, 2002, 10, CalBack | CalLine | YobiBack);
        ini.StartCount = c.sameStart, ini.BugHosei = c.sameShift;
        QImage same = blankPage(350, 300);
        draw(same, 2002, 10, CalBack | CalLine | YobiBack);
        EXPECT_TRUE(samePixels(odd, same)) << c.startCount << " / " << c.bugHosei;
    }
}

TEST_F(RenderTest, StartCountOneShowsMondayFirstAndSundayLast) {
    ini.StartCount = 1;
    ini.YobiNormalColor4 = kNormalBack, ini.YobiSatColor4 = kSatBack, ini.YobiSunColor4 = kSunBack;
    ini.UseYobiNormalColor4 = ini.UseYobiSatColor4 = ini.UseYobiSunColor4 = 1;
    QImage img = blankPage();
    draw(img, 2002, 10, YobiBack);
    const Band row = pageBands(0, 0, 700, 569, 12).weekday;
    const int expected[7] = {kNormalBack, kNormalBack, kNormalBack, kNormalBack, kNormalBack, kSatBack, kSunBack};
    for (int j = 0; j < 7; ++j) {
        const CellRect cell = headerCell(row, j);
        EXPECT_EQ(count(img, cell, expected[j]), (cell.right - cell.left) * (cell.bottom - cell.top)) << j;
        EXPECT_EQ(at(img, cell.right, cell.top), kWhite) << "the column between header cells stays";
    }
}

TEST_F(RenderTest, WeekdayNamesFollowTheirStyleTableAndColourSwitches) {
    ini.YobiFontSize = 14;
    ini.YobiNormalColor1 = kNormalText, ini.YobiSatColor1 = kSatText, ini.YobiSunColor1 = kSunText;
    ini.UseYobiNormalColor1 = ini.UseYobiSatColor1 = ini.UseYobiSunColor1 = 1;
    auto render = [&](int style) {
        ini.YobiStyle = style;
        QImage img = blankPage();
        draw(img, 2002, 10, Yobi);
        return img;
    };
    const QImage shortNames = render(1);
    EXPECT_TRUE(samePixels(render(9), shortNames));  // unknown styles use the short names
    EXPECT_FALSE(samePixels(render(0), shortNames));
    EXPECT_FALSE(samePixels(render(2), render(3)));
    const Band row = pageBands(0, 0, 700, 569, 12).weekday;
    EXPECT_GT(count(shortNames, headerCell(row, 0), kSunText), 0);
    EXPECT_GT(count(shortNames, headerCell(row, 6), kSatText), 0);
    EXPECT_GT(count(shortNames, headerCell(row, 3), kNormalText), 0);

    ini.UseYobiNormalColor1 = ini.UseYobiSatColor1 = ini.UseYobiSunColor1 = 0;
    EXPECT_EQ(inked(render(0), {0, 0, 700, 569}), 0);
}

}  // namespace
}  // namespace tv::testing
