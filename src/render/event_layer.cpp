// The appointments in the day cells: a line for each event (a start time for timed events, then the
// summary) in the weekday row's face, in the colour of its calendar, in the largest stretch of the
// cell that the day number and the holiday name leave free; what does not fit is counted as "+n".
#include "common/cp932.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "holiday/holiday_checker.h"
#include "render/cal_wrt.h"
#include "render/day_events.h"
#include "render/day_layer.h"
#include "render/layers.h"
#include "settings/ini_main.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tv {

QString dayEventText(const DayEvent& event) {
    if (event.minute < 0) return event.summary;
    return QStringLiteral("%1:%2 %3")
        .arg(event.minute / 60)
        .arg(event.minute % 60, 2, 10, QLatin1Char('0'))
        .arg(event.summary);
}

namespace {

constexpr int kLeastEventPoints = 9;

struct Stretch {
    int top = 0;
    int bottom = 0;  // excluded
    int height() const { return bottom - top; }
};

// The largest stretch of [top, bottom) that none of the busy stretches covers.
Stretch largestFree(int top, int bottom, std::vector<Stretch> busy) {
    std::sort(busy.begin(), busy.end(), [](const Stretch& a, const Stretch& b) { return a.top < b.top; });
    Stretch best{top, top};
    int from = top;
    for (const Stretch& b : busy) {
        const Stretch gap{from, std::min(b.top, bottom)};
        if (gap.height() > best.height()) best = gap;
        from = std::max(from, b.bottom);
    }
    const Stretch last{from, bottom};
    if (last.height() > best.height()) best = last;
    return best;
}

}  // namespace

void PaintCalEvents(Surface& canvas, int year, int month, const Band& band, bool /*printing*/) {
    const DayEventSource* source = calWrt().Events;
    if (!source) return;
    const std::vector<DayEvent> events = source->eventsOfMonth(year, month);
    if (events.empty()) return;  // the page stays exactly as it is without events

    const TIni_Main& ini = renderSettings();
    const PenState pen = canvas.pen();
    canvas.setBrushStyle(BrushStyle::Clear);

    // Where the day number lies: its height and indents are the same in every cell.
    const FontState numberFont = settingsFont(ini.CalNumFontName, ini.CalNumFontSize);
    const FontState holidayFont = settingsFont(ini.HoliFontName, ini.HoliFontSize);
    // The weekday row's face, at 9 points at least: its 8 points of the default style are too small to read
    // in a cell.
    const FontState eventFont = settingsFont(ini.YobiFontName, std::max(ini.YobiFontSize, kLeastEventPoints));
    canvas.setFont(numberFont);
    const int numberHeight = canvas.lineHeight();
    bool numberKnown = true;
    int hIndent = 0, vIndent = 0;
    try {
        hIndent = numberTextToInt(ini.CalNumHIndent);
        vIndent = numberTextToInt(ini.CalNumVIndent);
    } catch (const ConversionError&) {
        numberKnown = false;  // the number layer names the text; the events take the whole cell
    }
    canvas.setFont(holidayFont);
    const int holidayHeight = canvas.lineHeight();
    canvas.setFont(eventFont);
    const int lineHeight = std::max(1, canvas.lineHeight());
    const int pad = canvas.drawnWidth(2);

    const int first = firstColumn(year, month, ini.StartCount, bugHoseiOf(ini));
    const THolidayChecker* holidays = isOn(ini.UseHolyday) ? calWrt().HolidayChecker : nullptr;
    const int days = DaysInMonth(year, month);

    size_t i = 0;
    while (i < events.size()) {
        const int day = events[i].day;
        size_t end = i;
        while (end < events.size() && events[end].day == day) ++end;
        if (day < 1 || day > days) {
            i = end;
            continue;
        }
        const int slot = first + day - 1;
        const CellRect cell = gridCell(band, slot % 7, slot / 7);

        std::vector<Stretch> busy;
        if (numberKnown) {
            canvas.setFont(numberFont);
            const QPoint at = numberPlace(cell, canvas.textWidth(QString::number(day)), numberHeight, ini.CalNumHAlign,
                                          ini.CalNumVAlign, hIndent, vIndent);
            busy.push_back({at.y(), at.y() + numberHeight});
        }
        if (holidays) {
            const std::string name = holidays->GetHolidayName(year, month, day);
            if (!isBlankOnly(name)) {
                canvas.setFont(holidayFont);
                const QPoint at = holidayPlace(cell, canvas.textWidth(fromCp932(name)), holidayHeight, ini.HoliVAlign,
                                               ini.HoliHAlign);
                busy.push_back({at.y(), at.y() + holidayHeight});
            }
        }
        const Stretch free = largestFree(cell.top + pad, cell.bottom - pad, busy);
        const int left = cell.left + pad, right = cell.right - pad;
        const int fit = free.height() / lineHeight;
        const size_t count = end - i;
        if (fit <= 0 || right <= left) {
            i = end;
            continue;
        }
        // When they do not all fit, the last line says how many more there are.
        const size_t shown = count <= static_cast<size_t>(fit) ? count : static_cast<size_t>(fit - 1);
        canvas.setFont(eventFont);
        const QRect clip(left, free.top, right - left, free.height());
        int y = free.top;
        for (size_t k = 0; k < shown; ++k, y += lineHeight) {
            const DayEvent& e = events[i + k];
            canvas.setFontColor(e.colour);
            canvas.textRect(clip, left, y, dayEventText(e));
        }
        if (shown < count) {
            canvas.setFontColor(0x606060);
            canvas.textRect(clip, left, y, QStringLiteral("+%1").arg(count - shown));
        }
        i = end;
    }
    canvas.setPen(pen);
}

}  // namespace tv
