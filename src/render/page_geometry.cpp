/*
 * Splits a page rectangle into title, weekday and grid bands, cuts those into cells, and works out
 * which day falls in which cell. The bands from pageBands are what gridCell, headerCell and
 * dayAtPoint take. realWeekday feeds firstColumn, and dayAtPoint uses that placement backwards,
 * from a point to a day. Apart from the two settings readers, the functions depend on their
 * arguments alone.
 */
#include "render/page_geometry.h"

#include "common/numbers.h"
#include "render/cal_wrt.h"
#include "settings/ini_main.h"

#include <algorithm>

namespace tv {

PageBands pageBands(int left, int top, int width, int height, int ymAreaSize) {
    const long long share = std::clamp(ymAreaSize, 0, 100);
    const int ymh = static_cast<int>(static_cast<long long>(height) * share / 100);
    const int yh = roundToInt(height / 30.0);
    // The grid takes what the other two leave, so rounding loses no pixel row: height 594 at 20
    // percent gives 118, 20 and 456.
    const int gh = std::max(0, height - ymh - yh);
    PageBands bands;
    bands.title = {left, top, width, ymh};
    bands.weekday = {left, top + ymh, width, yh};
    bands.grid = {left, top + ymh + yh, width, gh};
    return bands;
}

// Edges are rounded from the exact product, so errors do not add up across columns. In a grid 100
// wide at left 0, column 1 runs from 14 to 28 and column 2 starts at 29; pixel 28 is the gap.
CellRect gridCell(const Band& grid, int column, int row) {
    const double cw = grid.width / 7.0;
    const double rh = grid.height / 6.0;
    return {grid.left + roundToInt(column * cw), grid.top + roundToInt(row * rh),
            grid.left + roundToInt(column * cw + cw) - 1, grid.top + roundToInt(row * rh + rh) - 1};
}

CellRect headerCell(const Band& weekdayRow, int column) {
    const double cw = weekdayRow.width / 7.0;
    return {weekdayRow.left + roundToInt(column * cw), weekdayRow.top,
            weekdayRow.left + roundToInt(column * cw + cw) - 1, weekdayRow.top + weekdayRow.height - 1};
}

// The remainder of a negative value is negative in C++: -1 gives -1, then 6 after the shift.
int mod7(long long value) { return static_cast<int>(((value % 7) + 7) % 7); }

int realWeekday(int year, int month, int day) {
    // Days since 1970-01-01 (a Thursday) by the civil-from-days inverse; 64-bit for any int year.
    long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so the -399 makes it round down: y = -1 gives era -1 and yoe
    // 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Months count from March (0) to February (11), which puts the leap day at the year's end,
    // where it shifts no other month.
    const long long mp = (month + 9) % 12;
    const long long doy = (153 * mp + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe - 719468;
    // 1970-01-01 gives days = 0, hence 4, a Thursday.
    return mod7(days + 4);
}

DayKind dayKindOf(int weekday) {
    if (weekday == 0) return DayKind::Sun;
    if (weekday == 6) return DayKind::Sat;
    return DayKind::Normal;
}

int firstColumn(int year, int month, int startCount, int bugHosei) {
    const int w1 = mod7(static_cast<long long>(realWeekday(year, month, 1)) + bugHosei);
    return mod7(static_cast<long long>(w1) - startCount);
}

int dayAtPoint(const PageBands& bands, int year, int month, int startCount, int bugHosei, int x, int y) {
    const Band& grid = bands.grid;
    if (grid.width <= 0 || grid.height <= 0) return 0;
    if (x < grid.left || x >= grid.left + grid.width || y < grid.top || y >= grid.top + grid.height) return 0;
    // The cells' own edges, as the page draws them: a cell reaches up to the next one's left or top.
    int column = 6, row = 5;
    while (column > 0 && x < gridCell(grid, column, 0).left) --column;
    while (row > 0 && y < gridCell(grid, 0, row).top) --row;
    // With day 1 in column 4, row 0 column 4 gives 1, while column 3 gives 0 and so no day.
    const int day = row * 7 + column - firstColumn(year, month, startCount, bugHosei) + 1;
    return day >= 1 && day <= DaysInMonth(year, month) ? day : 0;
}

int ymAreaSizeOf(const TIni_Main& ini) { return numberTextToInt(ini.YMAreaSize); }
int bugHoseiOf(const TIni_Main& ini) { return numberTextToInt(ini.BugHosei); }

}  // namespace tv
