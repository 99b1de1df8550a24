// Fuzz target: an iCalendar file read by IcsCalendar (libical, one component at a time), then asked
// for the days of its months as the page asks for them: walked forward and back, three at once, and
// the first month of the calendar.
// Every entry must lie in the stretch asked for, in the order the day cells list them, with a start
// minute within the day; the message about problems found must name the file.
#include "fuzz_support.h"

#include "events/ics_calendar.h"

#include <QBuffer>
#include <QDate>

namespace {

void checkStretch(const tv::IcsCalendar& calendar, QDate first, QDate last) {
    const std::vector<tv::IcsDayEntry> entries = calendar.entriesBetween(first, last);
    for (size_t i = 0; i < entries.size(); ++i) {
        const tv::IcsDayEntry& e = entries[i];
        if (!e.day.isValid() || e.day < first || e.day > last) tv::fuzz::fail("an entry outside the days asked for");
        if (e.minute < -1 || e.minute >= 24 * 60) tv::fuzz::fail("a start minute outside the day");
        if (e.allDay && e.minute != -1) tv::fuzz::fail("an all-day entry with a start time");
        if (e.summary.isEmpty() || e.summary.contains(QLatin1Char('\n'))) tv::fuzz::fail("a summary that is not one line");
        if (i == 0) continue;
        const tv::IcsDayEntry& p = entries[i - 1];
        const bool ordered = p.day < e.day || (p.day == e.day && (p.allDay > e.allDay || (p.allDay == e.allDay && p.minute <= e.minute)));
        if (!ordered) tv::fuzz::fail("entries out of the cells' order");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tv::fuzz::silenceMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A zone far from most inputs' own, with daylight saving time, so conversions are exercised.
    const auto calendar = tv::IcsCalendar::fromText(bytes, "America/New_York");
    const tv::IcsProblems& problems = calendar->problems();
    if (problems.any() && !problems.message(QStringLiteral("x.ics")).contains(QStringLiteral("x.ics")))
        tv::fuzz::fail("a problem message that does not name the file");
    if (!problems.fileError.isEmpty()) tv::fuzz::fail("an in-memory calendar could not be read");

    // The seeds' events lie in 2026 and 2027; the months are asked for as a user pages through them.
    const int walk[][2] = {{2027, 1}, {2027, 2}, {2027, 3}, {2026, 12}, {2027, 4}, {2026, 3}};
    for (const auto& [year, month] : walk) {
        const QDate first(year, month, 1);
        checkStretch(*calendar, first, first.addMonths(1).addDays(-1));
    }
    checkStretch(*calendar, QDate(2027, 2, 1), QDate(2027, 4, 30));
    checkStretch(*calendar, QDate(1, 1, 1), QDate(1, 1, 31));
    return 0;
}
