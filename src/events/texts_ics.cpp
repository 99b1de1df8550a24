/*
 * Collects the texts written on the days of one month's scribble log and writes them out as
 * all-day iCalendar events. dayTextsOfMonth walks the log's lines and gives a DayText for each
 * readable text that lands on a day. dayTextsAsIcs builds a libical tree from such a list, with an
 * identifier from dayTextUid for each event, and holds icalLock until that tree is freed.
 */
#include "events/texts_ics.h"

#include "common/errors.h"
#include "events/ical_lock.h"
#include "scribble/gml.h"
#include "scribble/gml_record.h"
#include "search/text_fold.h"

#include <QCryptographicHash>
#include <libical/ical.h>

#include <map>

namespace tv {
namespace {

bool isPaintedKind(std::string_view kind) { return kind.size() == 1 && kind[0] >= 'A' && kind[0] <= 'I'; }

// Starting from the null date keeps is_date set, so libical writes a plain date without a time or
// zone.
icaltimetype icalDate(QDate day) {
    icaltimetype t = icaltime_null_date();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    return t;
}

}  // namespace

std::vector<DayText> dayTextsOfMonth(const ScribbleLines& lines, int year, int month, const PageLayout& layout) {
    std::vector<DayText> texts;
    if (lines.size() < 2 || lines[1] != "#2") return texts;
    const size_t n = lines.size();
    int count = 0;
    ScribbleObject object;
    // As the replay walks the log: each "!!" is followed by a kind line; kinds "A" to "I" count,
    // damaged ones too, and only the first 1023 are painted.
    for (size_t i = 1; i < n && count < kMaxObjects; ++i) {
        if (lines[i] != kObjectEnd) continue;
        if (i + 1 >= n) break;
        // Only one line is passed here, so in "!!", "!!", "B" the second mark is still seen as the
        // one before the kind.
        if (!isPaintedKind(lines[i + 1])) continue;
        ++count;
        if (lines[i + 1] != "B") continue;
        // The object is read with an index of its own, and i follows only on success. After a
        // damaged or pointless object the search resumes at its kind line, so a mark further
        // inside is still found.
        size_t j = i + 1;
        try {
            if (!readScribbleObject(lines, j, object) || object.points.empty()) continue;
        } catch (const ConversionError&) {
            continue;  // damaged: the replay passes over it
        }
        i = j;
        const int day = dayOfPoint(layout, year, month, object.points.front());
        if (day <= 0) continue;
        DayText text;
        text.day = QDate(year, month, day);
        for (const std::string& line : object.text.lines) text.lines << decodeTextLine(line);
        while (!text.lines.isEmpty() && text.lines.back().trimmed().isEmpty()) text.lines.removeLast();
        while (!text.lines.isEmpty() && text.lines.front().trimmed().isEmpty()) text.lines.removeFirst();
        // Blank lines inside a text stay. One with nothing but blank lines is dropped, which
        // dayTextsAsIcs relies on when it takes the front line unchecked.
        if (!text.lines.isEmpty()) texts.push_back(std::move(text));
    }
    return texts;
}

// The same day, words and repeat give the same identifier on every export; changed words give a
// new one. For 5 March 2024 and repeat 0, the hash covers "2024-03-05", the words and "0", parted
// by newlines.
QByteArray dayTextUid(const DayText& text, int repeat) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(text.day.toString(Qt::ISODate).toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(text.lines.join(QLatin1Char('\n')).toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(QByteArray::number(repeat));
    return hash.result().toHex().left(32) + "-" + text.day.toString(QStringLiteral("yyyyMMdd")).toLatin1() +
           "@tovimarelsky";
}

QByteArray dayTextsAsIcs(const std::vector<DayText>& texts, const QDateTime& stamp) {
    initIcal();
    std::lock_guard<std::mutex> lock(icalLock());
    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Tovimarelsky//Tovimarelsky 1.3//JA"));
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    const icaltimetype stampTime =
        icaltime_from_timet_with_zone(static_cast<time_t>(stamp.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
    std::map<QByteArray, int> seen;  // day and words: how many came before
    for (const DayText& text : texts) {
        const QByteArray key = text.day.toString(Qt::ISODate).toUtf8() + '\n' + text.lines.join(QLatin1Char('\n')).toUtf8();
        // Two equal texts on one day get 0 and 1, which keeps their identifiers apart.
        const int repeat = seen[key]++;
        icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(event, icalproperty_new_uid(dayTextUid(text, repeat).constData()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stampTime));
        icalcomponent_add_property(event, icalproperty_new_dtstart(icalDate(text.day)));
        // DTEND is exclusive: a text on 31 January ends on 1 February.
        icalcomponent_add_property(event, icalproperty_new_dtend(icalDate(text.day.addDays(1))));
        icalcomponent_add_property(event, icalproperty_new_summary(text.lines.front().trimmed().toUtf8().constData()));
        icalcomponent_add_property(event, icalproperty_new_description(text.lines.join(QLatin1Char('\n')).toUtf8().constData()));
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        icalcomponent_add_component(calendar, event);
    }
    char* written = icalcomponent_as_ical_string_r(calendar);
    QByteArray out(written);
    icalmemory_free_buffer(written);
    // Frees the events and properties as well, since adding them made the calendar their owner.
    icalcomponent_free(calendar);
    return out;
}

}  // namespace tv
