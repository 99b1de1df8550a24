// The day cells: backgrounds, numbers with holiday names, frames with today's mark.
#include "render/day_layer.h"

#include "common/cp932.h"
#include "common/numbers.h"
#include "holiday/holiday_checker.h"
#include "render/cal_wrt.h"
#include "render/layers.h"
#include "settings/ini_main.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// Text places beyond any page come only from absurd indents; holding them here keeps the
// arithmetic inside int.
constexpr long long kPlaceLimit = 1 << 24;

int clampPlace(long long v) { return static_cast<int>(std::clamp(v, -kPlaceLimit, kPlaceLimit)); }

// Place along one axis for an alignment: 1 centre, 2 far edge less the margin, else near edge plus it.
int alignedPlace(int nearEdge, int farEdge, int extent, long long margin, int align) {
    if (align == 1) return clampPlace((static_cast<long long>(nearEdge) + farEdge) / 2 - extent / 2);
    if (align == 2) return clampPlace(static_cast<long long>(farEdge) - extent - margin);
    return clampPlace(nearEdge + margin);
}

long long percentOfFree(int percent, int nearEdge, int farEdge, int extent) {
    const double free = (static_cast<double>(farEdge) - nearEdge - extent) / 100.0;
    return std::clamp<long long>(roundToInt(percent * free), -kPlaceLimit, kPlaceLimit);
}


bool hasVisibleName(const std::string& name) { return !isBlankOnly(name); }

struct DayCell {
    int day = 0;
    CellRect rect;
    DayKind kind = DayKind::Normal;
    std::string holiday;  // CP932, untrimmed; empty when holidays are off
};

// Walks the days of the month in their cells. Each walk looks the holidays up afresh.
template <class Visit>
void forEachDay(const TIni_Main& ini, int year, int month, const Band& grid, Visit visit) {
    const int bugHosei = bugHoseiOf(ini);
    const int first = firstColumn(year, month, ini.StartCount, bugHosei);
    const int firstWeekday = realWeekday(year, month, 1);
    const THolidayChecker* holidays = isOn(ini.UseHolyday) ? calWrt().HolidayChecker : nullptr;
    const int days = DaysInMonth(year, month);
    for (int d = 1; d <= days; ++d) {
        DayCell cell;
        cell.day = d;
        const int slot = first + d - 1;
        cell.rect = gridCell(grid, slot % 7, slot / 7);
        if (holidays) cell.holiday = holidays->GetHolidayName(year, month, d);
        cell.kind = hasVisibleName(cell.holiday)
                        ? DayKind::Sun
                        : dayKindOf(mod7(static_cast<long long>(firstWeekday) + (d - 1) + bugHosei));
        visit(cell);
    }
}

// The colours of the three day kinds, read once per layer.
struct KindTable {
    KindColours normal, sat, sun;
    explicit KindTable(const TIni_Main& ini)
        : normal(calNumColours(ini, DayKind::Normal)), sat(calNumColours(ini, DayKind::Sat)),
          sun(calNumColours(ini, DayKind::Sun)) {}
    const KindColours& operator[](DayKind kind) const {
        return kind == DayKind::Sun ? sun : kind == DayKind::Sat ? sat : normal;
    }
};

// Gives the surface its pen back when a layer ends.
class PenKeeper {
public:
    explicit PenKeeper(Surface& s) : m_surface(s), m_pen(s.pen()) {}
    ~PenKeeper() { m_surface.setPen(m_pen); }
    PenKeeper(const PenKeeper&) = delete;
    PenKeeper& operator=(const PenKeeper&) = delete;

private:
    Surface& m_surface;
    PenState m_pen;
};

// The text at its place with an outline: four copies one line width off in each direction, then the text.
void outlinedText(Surface& canvas, QPoint at, const QString& text, bool outline, int outlineColour, bool fill,
                  int fillColour) {
    if (outline) {
        const int d = canvas.drawnWidth(1);
        canvas.setFontColor(outlineColour);
        canvas.textOut(at.x() - d, at.y(), text);
        canvas.textOut(at.x() + d, at.y(), text);
        canvas.textOut(at.x(), at.y() - d, text);
        canvas.textOut(at.x(), at.y() + d, text);
    }
    if (fill) {
        canvas.setFontColor(fillColour);
        canvas.textOut(at.x(), at.y(), text);
    }
}

}  // namespace

QPoint numberPlace(const CellRect& cell, int textWidth, int textHeight, int hAlign, int vAlign, int hIndent,
                   int vIndent) {
    const long long hi = percentOfFree(hIndent, cell.left, cell.right, textWidth);
    const long long vi = percentOfFree(vIndent, cell.top, cell.bottom, textHeight);
    return {alignedPlace(cell.left, cell.right, textWidth, hi, hAlign),
            alignedPlace(cell.top, cell.bottom, textHeight, vi, vAlign)};
}

QPoint holidayPlace(const CellRect& cell, int textWidth, int textHeight, int hAlign, int vAlign) {
    const long long hm = percentOfFree(5, cell.left, cell.right, textWidth);
    const long long vm = percentOfFree(5, cell.top, cell.bottom, textHeight);
    return {alignedPlace(cell.left, cell.right, textWidth, hm, hAlign),
            alignedPlace(cell.top, cell.bottom, textHeight, vm, vAlign)};
}

void PaintCalBack(Surface& canvas, int year, int month, const Band& band, bool /*printing*/) {
    const TIni_Main& ini = renderSettings();
    PenKeeper keep(canvas);
    const KindTable kinds(ini);
    canvas.setBrushColor(0xFFFFFF);
    canvas.setBrushStyle(BrushStyle::Clear);
    forEachDay(ini, year, month, band, [&](const DayCell& cell) {
        const KindColours& c = kinds[cell.kind];
        canvas.setBrushColor(c.colour[4]);
        if (c.use[4]) canvas.fillRect(cell.rect.left, cell.rect.top, cell.rect.right, cell.rect.bottom);
    });
}

void PaintCalNum(Surface& canvas, int year, int month, const Band& band, bool /*printing*/) {
    const TIni_Main& ini = renderSettings();
    PenKeeper keep(canvas);
    const KindTable kinds(ini);
    canvas.setBrushColor(0xFFFFFF);
    canvas.setBrushStyle(BrushStyle::Clear);
    const FontState numberFont = settingsFont(ini.CalNumFontName, ini.CalNumFontSize);
    const FontState holidayFont = settingsFont(ini.HoliFontName, ini.HoliFontSize);
    bool indentsRead = false;
    int hIndent = 0, vIndent = 0, numberHeight = 0;
    forEachDay(ini, year, month, band, [&](const DayCell& cell) {
        canvas.setFont(numberFont);
        if (!indentsRead) {
            // Malformed indents stop the layer at its first day; the height of a number is the same for all.
            hIndent = numberTextToInt(ini.CalNumHIndent);
            vIndent = numberTextToInt(ini.CalNumVIndent);
            numberHeight = canvas.lineHeight();
            indentsRead = true;
        }
        const KindColours& c = kinds[cell.kind];
        const QString number = QString::number(cell.day);
        const QPoint at = numberPlace(cell.rect, canvas.textWidth(number), numberHeight, ini.CalNumHAlign,
                                      ini.CalNumVAlign, hIndent, vIndent);
        outlinedText(canvas, at, number, c.use[2], c.colour[2], c.use[1], c.colour[1]);

        if (!hasVisibleName(cell.holiday)) return;
        canvas.setFont(holidayFont);
        const QString name = fromCp932(cell.holiday);
        // HoliHAlign holds the vertical place and HoliVAlign the horizontal one.
        const QPoint place = holidayPlace(cell.rect, canvas.textWidth(name), canvas.lineHeight(), ini.HoliVAlign,
                                          ini.HoliHAlign);
        outlinedText(canvas, place, name, isOn(ini.UseHoliColor2), ini.HoliColor4, isOn(ini.UseHoliColor1),
                     ini.HoliColor3);
    });
}

void PaintCalLine(Surface& canvas, int year, int month, const Band& band, bool printing) {
    const TIni_Main& ini = renderSettings();
    PenKeeper keep(canvas);
    const KindTable kinds(ini);
    canvas.setBrushColor(0xFFFFFF);
    canvas.setBrushStyle(BrushStyle::Clear);
    // The clock is read only when no date was given (value_or would read it every time).
    const QDate today = calWrt().Today ? *calWrt().Today : QDate::currentDate();
    const bool todayShown = !printing && today.year() == year && today.month() == month;
    forEachDay(ini, year, month, band, [&](const DayCell& cell) {
        const KindColours& c = kinds[cell.kind];
        canvas.setPenColor(c.colour[3]);
        canvas.setPenWidth(1);
        // Today's mark replaces the frame, so it shows only where the frame is switched on.
        if (todayShown && today.day() == cell.day) {
            canvas.setPenColor(0x404040);
            canvas.setPenWidth(2);
        }
        if (c.use[3]) canvas.frame(cell.rect.left, cell.rect.top, cell.rect.right, cell.rect.bottom);
    });
}

}  // namespace tv
