// Geometry of a month page: the three bands, the cells of the weekday row and the grid, and the
// weekday arithmetic that places the days.
#pragma once

namespace tv {

class TIni_Main;

// A band of the page as (left, top, width, height).
struct Band {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A cell as (left, top, right, bottom); right and bottom are excluded.
struct CellRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CellRect&) const = default;
};

struct PageBands {
    Band title;    // year and month
    Band weekday;  // weekday names
    Band grid;     // 7 x 6 day cells
};

enum class DayKind { Normal, Sat, Sun };

// Splits the page. The title band's share is held to 0..100 percent and the grid never gets a
// negative height, so settings outside the dialog's range cannot push bands off the page.
PageBands pageBands(int left, int top, int width, int height, int ymAreaSize);

CellRect gridCell(const Band& grid, int column, int row);
CellRect headerCell(const Band& weekdayRow, int column);

// Any integer brought into 0..6, also for negative values.
int mod7(long long value);

// 0 Sunday ... 6 Saturday of a date of the proleptic Gregorian calendar, for any year.
int realWeekday(int year, int month, int day);

DayKind dayKindOf(int weekday);

// Column of day 1 in row 0: the weekday of the first (shifted by bugHosei) counted from startCount.
int firstColumn(int year, int month, int startCount, int bugHosei);

// The day whose cell holds the point (x, y) of a page split into `bands`, or 0 when the point lies
// in no day's cell (the title band, the weekday row, the cells before day 1 and after the last
// day). The one-pixel gap a cell leaves on its right and below belongs to that cell.
int dayAtPoint(const PageBands& bands, int year, int month, int startCount, int bugHosei, int x, int y);

// Parses the number text settings; ConversionError naming the text when one is not a whole number.
int ymAreaSizeOf(const TIni_Main& ini);
int bugHoseiOf(const TIni_Main& ini);

}  // namespace tv
