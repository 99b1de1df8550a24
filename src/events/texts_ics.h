// The typed texts of the page that lie in a day cell, written as all-day iCalendar events (with
// libical), so a phone or web calendar can take them in; a text keeps its UID as long as its day
// and its words stay, so importing again updates the events rather than adding them twice.
#pragma once

#include "scribble/scribble_lines.h"
#include "search/text_search.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <vector>

namespace tv {

struct DayText {
    QDate day;
    QStringList lines;  // as the page draws them
};

// The texts of a month's log whose top-left corner lies in a day cell of a page laid out as
// `layout`, in the log's order. Only what the page paints counts: the first 1023 objects, without
// damaged ones. A log without the format mark gives none.
std::vector<DayText> dayTextsOfMonth(const ScribbleLines& lines, int year, int month, const PageLayout& layout);

// The UID of a text: from its day, its words and how many texts with the same day and words came
// before it in the list (so two equal notes on one day stay two events).
QByteArray dayTextUid(const DayText& text, int repeat);

// A VCALENDAR with one all-day VEVENT per text: DTSTART;VALUE=DATE the day, DTEND the next day,
// SUMMARY the first line, DESCRIPTION all lines, DTSTAMP `stamp`.
QByteArray dayTextsAsIcs(const std::vector<DayText>& texts, const QDateTime& stamp);

}  // namespace tv
