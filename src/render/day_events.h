// The appointments of a month as the day cells show them: what the page draws, without knowing
// where they come from (the calendar files are read and expanded by the events module).
#pragma once

#include <QString>
#include <vector>

namespace tv {

// One line of a day cell: an event on that day.
struct DayEvent {
    int day = 0;       // 1..31 of the month asked for
    int minute = -1;   // the start as minutes after midnight, local time; -1: no time is shown
                       // (an all-day event, or a later day of a timed one)
    QString summary;   // one line
    int colour = 0;    // COLORREF of the calendar it comes from
    bool operator==(const DayEvent&) const = default;
};

// Gives the events of a month, in the order a day's cell lists them (by day; all-day events first,
// then by start time). Called by every render of the day cells, from any thread that draws a page,
// so it must be safe to call from several threads at once.
class DayEventSource {
public:
    virtual ~DayEventSource() = default;
    virtual std::vector<DayEvent> eventsOfMonth(int year, int month) const = 0;
};

// The text of one line as the cell shows it: "9:05 会議" for a timed event, the summary alone else.
QString dayEventText(const DayEvent& event);

}  // namespace tv
