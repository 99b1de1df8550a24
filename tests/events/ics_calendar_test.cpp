// Reading iCalendar files and expanding them into the days of a month: one small calendar per rule.
#include "events/ics_calendar.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace tv {
namespace {

// The body is put in as it stands, so each of its lines, the last included, must bring its own
// "\r\n"; otherwise END:VCALENDAR would run on from the body's last line.
QByteArray calendar(const char* body) {
    return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//EN\r\n") + body +
           "END:VCALENDAR\r\n";
}

// Each entry as "day time summary": "15 22:30 会議", "16 - 会議" (a later day), "10 all 旅行".
std::vector<std::string> entries(const IcsCalendar& cal, QDate first, QDate last) {
    // The entries keep the order entriesBetween gives them, so comparing with an expected list
    // checks the sorting within a day as well as the days. Both ends of the range count.
    std::vector<std::string> out;
    for (const IcsDayEntry& e : cal.entriesBetween(first, last)) {
        // allDay is asked first because an all-day entry also has a minute below zero and would
        // otherwise come out as "-". A timed entry counts minutes from midnight: 510 is 510 / 60 =
        // 8 and 510 % 60 = 30, padded to "08:30".
        QString when = e.allDay ? QStringLiteral("all")
                       : e.minute < 0 ? QStringLiteral("-")
                                      : QStringLiteral("%1:%2").arg(e.minute / 60, 2, 10, QLatin1Char('0')).arg(e.minute % 60, 2, 10, QLatin1Char('0'));
        // The time and the summary go in with one two-argument arg(), which fills both places in a
        // single pass, so a "%1" inside a summary would stay as text.
        out.push_back(QStringLiteral("%1 %2 %3").arg(e.day.day()).arg(when, e.summary).toStdString());
    }
    return out;
}

// One row is one calendar and the complete list of what March 2027 must show; an entry too many
// fails the row just as a missing one does.
struct RuleCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* body;  // the components inside VCALENDAR
    const char* zone;  // the local zone the days are counted in
    // In the format of entries() and in its order: by day, and within a day the all-day ones
    // before the timed ones.
    std::vector<std::string> march2027;
};

// An end is exclusive: DTEND 13 March after a start on the 10th gives 10, 11 and 12, and an end at
// 00:00 adds no entry on that day. An EXDATE takes a day out but the day still uses up COUNT: five
// weeks from 1 March are 1, 8, 15, 22 and 29, and without the 15th four remain, with no sixth week
// added. An override replaces the occurrence its RECURRENCE-ID names, wherever it stands in the
// file: the 8th disappears and the 10th at 14:00 takes its place.
const RuleCase kRuleCases[] = {
    {"AllDay",
     "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20270315\r\nDTEND;VALUE=DATE:20270316\r\nSUMMARY:誕生日\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"15 all 誕生日"}},
    {"TimedAcrossMidnight",
     "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20270315T223000\r\nDTEND:20270316T013000\r\nSUMMARY:夜行バス\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"15 22:30 夜行バス", "16 - 夜行バス"}},
    {"EndsAtMidnight",
     "BEGIN:VEVENT\r\nUID:b2\r\nDTSTART:20270315T220000\r\nDTEND:20270316T000000\r\nSUMMARY:遅番\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"15 22:00 遅番"}},
    {"MultiDayAllDay",
     "BEGIN:VEVENT\r\nUID:c\r\nDTSTART;VALUE=DATE:20270310\r\nDTEND;VALUE=DATE:20270313\r\nSUMMARY:旅行\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"10 all 旅行", "11 all 旅行", "12 all 旅行"}},
    {"SpansIntoTheMonth",
     "BEGIN:VEVENT\r\nUID:c2\r\nDTSTART;VALUE=DATE:20270226\r\nDTEND;VALUE=DATE:20270303\r\nSUMMARY:出張\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"1 all 出張", "2 all 出張"}},
    {"WeeklyWithExdate",
     "BEGIN:VEVENT\r\nUID:d\r\nDTSTART:20270301T090000\r\nDTEND:20270301T100000\r\nRRULE:FREQ=WEEKLY;COUNT=5\r\n"
     "EXDATE:20270315T090000\r\nSUMMARY:朝会\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"1 09:00 朝会", "8 09:00 朝会", "22 09:00 朝会", "29 09:00 朝会"}},
    {"WeeklyForYearsWithoutEnd",
     "BEGIN:VEVENT\r\nUID:e\r\nDTSTART;TZID=Asia/Tokyo:20100104T190000\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
     "SUMMARY:ヨガ\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"1 19:00 ヨガ", "8 19:00 ヨガ", "15 19:00 ヨガ", "22 19:00 ヨガ", "29 19:00 ヨガ"}},
    {"MonthlyBySecondTuesday",
     "BEGIN:VEVENT\r\nUID:f\r\nDTSTART:20260113T140000\r\nRRULE:FREQ=MONTHLY;BYDAY=2TU\r\nSUMMARY:定例\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"9 14:00 定例"}},
    {"MonthlyByLastFriday",
     "BEGIN:VEVENT\r\nUID:f2\r\nDTSTART;VALUE=DATE:20200131\r\nRRULE:FREQ=MONTHLY;BYDAY=-1FR\r\nSUMMARY:月末\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"26 all 月末"}},
    {"OverrideMovesOneOccurrence",
     "BEGIN:VEVENT\r\nUID:g\r\nDTSTART:20270301T090000\r\nRRULE:FREQ=WEEKLY;UNTIL=20270331T000000\r\nSUMMARY:週報\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:g\r\nRECURRENCE-ID:20270308T090000\r\nDTSTART:20270310T140000\r\nSUMMARY:週報（移動）\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"1 09:00 週報", "10 14:00 週報（移動）", "15 09:00 週報", "22 09:00 週報", "29 09:00 週報"}},
    {"OverrideBeforeItsSeries",
     "BEGIN:VEVENT\r\nUID:g2\r\nRECURRENCE-ID:20270308T090000\r\nSTATUS:CANCELLED\r\nDTSTART:20270308T090000\r\nSUMMARY:週報\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:g2\r\nDTSTART:20270301T090000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:週報\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"1 09:00 週報", "15 09:00 週報"}},
    {"RdateAddsADay",
     "BEGIN:VEVENT\r\nUID:h\r\nDTSTART;VALUE=DATE:20270302\r\nRDATE;VALUE=DATE:20270318,20270325\r\nSUMMARY:通院\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"2 all 通院", "18 all 通院", "25 all 通院"}},
    {"ZoneFarFromLocal",
     // 18:00 in Los Angeles (summer time from 14 March) is 10:00 the next morning in Tokyo.
     "BEGIN:VEVENT\r\nUID:i\r\nDTSTART;TZID=America/Los_Angeles:20270315T180000\r\nDTEND;TZID=America/Los_Angeles:20270315T190000\r\n"
     "SUMMARY:電話会議\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"16 10:00 電話会議"}},
    {"UtcTime",
     "BEGIN:VEVENT\r\nUID:j\r\nDTSTART:20270315T233000Z\r\nSUMMARY:打ち上げ\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"16 08:30 打ち上げ"}},
    {"ZoneOfTheFileAfterItsEvent",
     "BEGIN:VEVENT\r\nUID:k\r\nDTSTART;TZID=Custom Zone:20270315T120000\r\nSUMMARY:昼食会\r\nEND:VEVENT\r\n"
     "BEGIN:VTIMEZONE\r\nTZID:Custom Zone\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:-0500\r\n"
     "TZOFFSETTO:-0500\r\nTZNAME:XST\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n",
     "Asia/Tokyo", {"16 02:00 昼食会"}},
    {"DaylightSavingChange",
     // 09:00 in Berlin every Monday: 17:00 in Tokyo in winter time, 16:00 from 28 March on.
     "BEGIN:VEVENT\r\nUID:l\r\nDTSTART;TZID=Europe/Berlin:20270104T090000\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:本社\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"1 17:00 本社", "8 17:00 本社", "15 17:00 本社", "22 17:00 本社", "29 16:00 本社"}},
    {"LocalTimeKeptOverDaylightSaving",
     // The same wall time in the zone it is shown in, on both sides of the change.
     "BEGIN:VEVENT\r\nUID:m\r\nDTSTART;TZID=Europe/Berlin:20270322T090000\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\nSUMMARY:朝礼\r\nEND:VEVENT\r\n",
     "Europe/Berlin", {"22 09:00 朝礼", "29 09:00 朝礼"}},
    {"CancelledLeftOut",
     "BEGIN:VEVENT\r\nUID:n\r\nDTSTART;VALUE=DATE:20270305\r\nSTATUS:CANCELLED\r\nSUMMARY:中止\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:n2\r\nDTSTART;VALUE=DATE:20270306\r\nSTATUS:CONFIRMED\r\nSUMMARY:実施\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"6 all 実施"}},
    {"OrderInADay",
     "BEGIN:VEVENT\r\nUID:o1\r\nDTSTART:20270305T150000\r\nSUMMARY:午後\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:o2\r\nDTSTART:20270305T080000\r\nSUMMARY:朝\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:o3\r\nDTSTART;VALUE=DATE:20270305\r\nSUMMARY:終日\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"5 all 終日", "5 08:00 朝", "5 15:00 午後"}},
    {"FoldedSummaryAndBlankSummary",
     "BEGIN:VEVENT\r\nUID:p\r\nDTSTART;VALUE=DATE:20270307\r\nSUMMARY:長い件名が\r\n 折り返されて\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:p2\r\nDTSTART;VALUE=DATE:20270308\r\nEND:VEVENT\r\n",
     "Asia/Tokyo", {"7 all 長い件名が折り返されて", "8 all （件名なし）"}},
};

// Holds no state of its own; it exists so that each row runs as a separate test and a failing rule
// doesn't hide the others.
class RuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleTest, DaysOfMarch2027) {
    const RuleCase& c = GetParam();
    // The zone is passed on for each row, because the same file falls on other days elsewhere:
    // 23:30 UTC on the 15th is 08:30 on the 16th in Tokyo.
    const auto cal = IcsCalendar::fromText(calendar(c.body), c.zone);
    // The rows are all well formed, cancelled events and lone overrides included, so a problem
    // reported here is a false alarm. The message is printed to show which part was complained
    // about.
    EXPECT_FALSE(cal->problems().any()) << cal->problems().message(QStringLiteral("x.ics")).toStdString();
    EXPECT_EQ(entries(*cal, QDate(2027, 3, 1), QDate(2027, 3, 31)), c.march2027);
}

// Without the name function the tests would be numbered by row, and a failure would have to be
// counted out in the table.
INSTANTIATE_TEST_SUITE_P(Rules, RuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// The jump straight to the month asked for gives what walking every occurrence from the start gives.
TEST(IcsCalendar, ExpansionOfALaterMonthMatchesTheWalkFromTheStart) {
    // Each rule can go wrong in its own way when jumped into: every third day depends on the
    // distance from the start, so a jump that isn't a multiple of three days shifts the whole
    // month, and the 31st has no occurrence in the shorter months. All of them have at least one
    // day in March 2027.
    const char* rules[] = {"FREQ=WEEKLY;BYDAY=MO,TH", "FREQ=MONTHLY;BYDAY=2TU", "FREQ=MONTHLY;BYMONTHDAY=31",
                           "FREQ=DAILY;INTERVAL=3", "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU"};
    for (const char* rule : rules) {
        // 08:30 in Berlin is 16:30 in Tokyo in winter and 15:30 in summer time, so a jump that
        // lost the zone's change would show in the minutes. The last Sunday of March 2027 is the
        // 28th, the day of the change, and must come out as "28 930".
        const QByteArray body = QByteArray("BEGIN:VEVENT\r\nUID:x\r\nDTSTART;TZID=Europe/Berlin:20180101T083000\r\nRRULE:") + rule +
                                "\r\nSUMMARY:x\r\nEND:VEVENT\r\n";
        const auto cal = IcsCalendar::fromText(calendar(body.constData()), "Asia/Tokyo");
        const auto whole = entries(*cal, QDate(2018, 1, 1), QDate(2027, 12, 31));
        std::vector<std::string> march;
        // The reference: one expansion over all ten years, from which March 2027 is picked out
        // afterwards, so no jump close to that month is involved.
        for (const IcsDayEntry& e : cal->entriesBetween(QDate(2018, 1, 1), QDate(2027, 12, 31))) {
            if (e.day.year() == 2027 && e.day.month() == 3)
                march.push_back(QStringLiteral("%1 %2").arg(e.day.day()).arg(e.minute).toStdString());
        }
        // Builds the same "day minute" strings as the loop above, but asks for one month only. The
        // range ends on the month's last day, whatever its length: 1 March plus a month is 1
        // April, less a day is 31 March.
        auto monthOf = [](const IcsCalendar& c, int year, int month) {
            std::vector<std::string> days;
            const QDate first(year, month, 1);
            for (const IcsDayEntry& e : c.entriesBetween(first, first.addMonths(1).addDays(-1)))
                days.push_back(QStringLiteral("%1 %2").arg(e.day.day()).arg(e.minute).toStdString());
            return days;
        };
        // Asked of a calendar that has expanded nothing yet (the rule jumps to March), of one that
        // went on from the whole stretch, and of one that goes on month by month and then back.
        const auto fresh = IcsCalendar::fromText(calendar(body.constData()), "Asia/Tokyo");
        // Checked for being non-empty first, since two empty lists would also compare equal. This
        // is the calendar's first request; the next line asks for the same month again, so it also
        // shows that a repeated request gives the same days.
        EXPECT_FALSE(monthOf(*fresh, 2027, 3).empty()) << rule;
        EXPECT_EQ(monthOf(*fresh, 2027, 3), march) << rule;
        EXPECT_EQ(monthOf(*cal, 2027, 3), march) << rule;
        // One calendar takes all the requests from here on, and their order is the test: each one
        // starts from where the one before left the expansion.
        const auto walked = IcsCalendar::fromText(calendar(body.constData()), "Asia/Tokyo");
        std::map<int, std::vector<std::string>> forward;
        for (int m = 1; m <= 12; ++m) forward[m] = monthOf(*walked, 2026, m);
        // December is asked for twice in a row, then each step goes back a month, against the
        // lists collected on the way forward.
        for (int m = 12; m >= 1; --m) EXPECT_EQ(monthOf(*walked, 2026, m), forward[m]) << rule << " month " << m;
        EXPECT_EQ(monthOf(*walked, 2027, 3), march) << rule;
        // Back to before the series began, then to its first month: the rule starts at its beginning.
        EXPECT_TRUE(monthOf(*walked, 2017, 11).empty()) << rule;
        // Compared with a calendar just read, because this one has already been in 2027 and in
        // 2017 and must still begin the series at its first occurrence.
        EXPECT_EQ(monthOf(*walked, 2018, 1), monthOf(*IcsCalendar::fromText(calendar(body.constData()), "Asia/Tokyo"), 2018, 1))
            << rule;
        EXPECT_EQ(monthOf(*walked, 2027, 3), march) << rule;
        // The lists in forward have so far been compared only with the same calendar's own
        // answers. July is checked here against a whole year expanded by another calendar. For the
        // yearly rule, which falls in March, both are empty.
        std::vector<std::string> wholeYear;
        for (const IcsDayEntry& e : cal->entriesBetween(QDate(2026, 1, 1), QDate(2026, 12, 31)))
            if (e.day.month() == 7) wholeYear.push_back(QStringLiteral("%1 %2").arg(e.day.day()).arg(e.minute).toStdString());
        EXPECT_EQ(forward[7], wholeYear) << rule;
    }
}

// Damage in one event must not cost the file's other events. Apart from the text that is no
// calendar, each case carries an intact event on 1 March that has to be shown, and the problem
// counts must match exactly.
TEST(IcsCalendar, DamagedFilesShowTheRestAndSayWhat) {
    struct Case {
        const char* name;
        // The whole file and not just the components, as some cases need the wrapper cut off,
        // missing or with other line ends.
        QByteArray text;
        std::vector<std::string> shown;
        // Events left out altogether: no start, a start that is no date, or a component that never
        // reached its END.
        int unusable;
        // Events still shown, but without the part that couldn't be used, such as a rule with an
        // unknown frequency: the event then appears once, on its start day.
        int damaged;
        // The names as the file writes them. An event in such a zone is kept at its written time,
        // so 10:00 stays 10:00 in the local zone.
        QStringList unknownZones;
        bool notCalendar;
    };
    // Mostly placed after the damaged event, so that it shows only if reading picks up again
    // behind the damage. As it falls on the 1st it is listed first all the same.
    const QByteArray good = "BEGIN:VEVENT\r\nUID:ok\r\nDTSTART;VALUE=DATE:20270301\r\nSUMMARY:残る\r\nEND:VEVENT\r\n";
    // In ExceptionsThatAreNoDays five weeks from 2 March are 2, 9, 16, 23 and 30. The 9th goes
    // although the date before it in the same EXDATE is no day, 31 February adds nothing, and the
    // override whose RECURRENCE-ID is no day replaces nothing but still shows on the 17th. None of
    // this counts as a problem.
    const Case cases[] = {
        {"NoStart", calendar("BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:開始なし\r\nEND:VEVENT\r\n" + good), {"1 all 残る"}, 1, 0, {}, false},
        {"BadStart", calendar("BEGIN:VEVENT\r\nUID:x\r\nDTSTART:2027XX01\r\nSUMMARY:壊れ\r\nEND:VEVENT\r\n" + good),
         {"1 all 残る"}, 1, 0, {}, false},
        {"CutOffAtTheEnd",
         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + good + "BEGIN:VEVENT\r\nUID:y\r\nDTSTART;VALUE=DATE:2027", {"1 all 残る"}, 1, 0, {}, false},
        {"LostEnd", calendar("BEGIN:VEVENT\r\nUID:x\r\nDTSTART;VALUE=DATE:20270302\r\nSUMMARY:終わりなし\r\n" + good),
         {"1 all 残る"}, 1, 0, {}, false},
        {"UnknownZone",
         calendar("BEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Mars/Olympus:20270302T100000\r\nSUMMARY:火星\r\nEND:VEVENT\r\n" + good),
         {"1 all 残る", "2 10:00 火星"}, 0, 0, {QStringLiteral("Mars/Olympus")}, false},
        {"BrokenRuleShownOnce",
         calendar("BEGIN:VEVENT\r\nUID:r\r\nDTSTART;VALUE=DATE:20270303\r\nRRULE:FREQ=SOMETIMES\r\nSUMMARY:規則\r\nEND:VEVENT\r\n" + good),
         {"1 all 残る", "3 all 規則"}, 0, 1, {}, false},
        // Dates libical takes without complaint that are no days: the start leaves the event out,
        // an end, an exception or an added day that is none is passed over.
        {"StartThatIsNoDay", calendar("BEGIN:VEVENT\r\nUID:x\r\nDTSTART;VALUE=DATE:20271340\r\nSUMMARY:なし\r\nEND:VEVENT\r\n" + good),
         {"1 all 残る"}, 1, 0, {}, false},
        {"EndThatIsNoDay",
         calendar("BEGIN:VEVENT\r\nUID:e\r\nDTSTART;VALUE=DATE:20270304\r\nDTEND;VALUE=DATE:10135159\r\nSUMMARY:終わり不明\r\nEND:VEVENT\r\n"
                  "BEGIN:VEVENT\r\nUID:f\r\nDTSTART:20270305T100000\r\nDTEND:20270305T256199\r\nSUMMARY:時刻不明\r\nEND:VEVENT\r\n" + good),
         {"1 all 残る", "4 all 終わり不明", "5 10:00 時刻不明"}, 0, 0, {}, false},
        {"ExceptionsThatAreNoDays",
         calendar("BEGIN:VEVENT\r\nUID:w\r\nDTSTART;VALUE=DATE:20270302\r\nRRULE:FREQ=WEEKLY;COUNT=5\r\n"
                  "EXDATE;VALUE=DATE:20271399,20270309\r\nRDATE;VALUE=DATE:20270231\r\nSUMMARY:週\r\nEND:VEVENT\r\n"
                  "BEGIN:VEVENT\r\nUID:w\r\nRECURRENCE-ID;VALUE=DATE:20270045\r\nDTSTART;VALUE=DATE:20270317\r\nSUMMARY:振替\r\nEND:VEVENT\r\n" + good),
         {"1 all 残る", "2 all 週", "16 all 週", "17 all 振替", "23 all 週", "30 all 週"}, 0, 0, {}, false},
        {"NotACalendar", QByteArray("just some text\nBEGIN:VEVENT\n"), {}, 0, 0, {}, true},
        {"LfLineEndsAndByteOrderMark", "\xEF\xBB\xBF" + calendar(good).replace("\r\n", "\n"), {"1 all 残る"}, 0, 0, {}, false},
    };
    for (const Case& c : cases) {
        // All cases share one test, so the trace is what tells in a failure which of them it was.
        SCOPED_TRACE(c.name);
        const auto cal = IcsCalendar::fromText(c.text, "Asia/Tokyo");
        EXPECT_EQ(entries(*cal, QDate(2027, 3, 1), QDate(2027, 3, 31)), c.shown);
        EXPECT_EQ(cal->problems().unusableEvents, c.unusable);
        EXPECT_EQ(cal->problems().damagedEvents, c.damaged);
        EXPECT_EQ(cal->problems().unknownZones, c.unknownZones);
        EXPECT_EQ(cal->problems().notCalendar, c.notCalendar);
        // The message is looked at only when there is something to report. The path has characters
        // outside ASCII and must come through whole, so that the user can find the file.
        if (c.unusable || c.damaged || c.notCalendar || !c.unknownZones.isEmpty()) {
            const QString message = cal->problems().message(QStringLiteral("/tmp/予定.ics"));
            EXPECT_TRUE(message.contains(QStringLiteral("/tmp/予定.ics"))) << message.toStdString();
        }
    }
}

TEST(IcsCalendar, MissingFileIsNamedWithItsReason) {
    // A failed read still gives a calendar, one with no events and the reason in its problems, so
    // callers can expand it like any other.
    const auto cal = IcsCalendar::readFile(QStringLiteral("/nonexistent/calendar.ics"), "Asia/Tokyo");
    EXPECT_FALSE(cal->problems().fileError.isEmpty());
    EXPECT_EQ(cal->eventCount(), 0u);
    EXPECT_TRUE(cal->problems().message(QStringLiteral("/nonexistent/calendar.ics")).contains(QStringLiteral("calendar.ics")));
}

// A rule without end that matches every second would take forever walked from 1970; a month of it
// is bounded, and the file's other events are still shown.
TEST(IcsCalendar, EndlessFineRuleStaysBounded) {
    // From 1970 to 2027 a rule for each minute has about 30 million occurrences. There is no time
    // limit here: the test shows that the expansion comes to an end.
    const auto cal = IcsCalendar::fromText(
        calendar("BEGIN:VEVENT\r\nUID:s\r\nDTSTART:19700101T000000\r\nRRULE:FREQ=MINUTELY\r\nSUMMARY:毎分\r\nEND:VEVENT\r\n"
                 "BEGIN:VEVENT\r\nUID:t\r\nDTSTART;VALUE=DATE:20270301\r\nSUMMARY:残る\r\nEND:VEVENT\r\n"),
        "Asia/Tokyo");
    const auto march = cal->entriesBetween(QDate(2027, 3, 1), QDate(2027, 3, 31));
    // Stops the test here if the month is empty, since front() of an empty vector is undefined.
    ASSERT_FALSE(march.empty());
    // The all-day event sorts before the timed ones of 1 March, even one at 00:00, so it is in
    // front however many of the minute rule's occurrences are let through. Their number is
    // deliberately left open.
    EXPECT_EQ(march.front().summary, QStringLiteral("残る"));
}

// A large file is read component by component: 60,000 events (about 12 MB) read, and a month of
// them found, with the damaged tail named.
TEST(IcsCalendar, LargeFileReadWhole) {
    // Put together by hand and not with calendar(), because the text has to break off without an
    // END:VCALENDAR.
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < 60000; ++i) {
        // The days repeat after 3000 events, so 60,000 events put 20 on each day: numbers 0, 3000,
        // 6000 and so on share 1 January 2020.
        const QDate day = QDate(2020, 1, 1).addDays(i % 3000);
        // One hour from 10:00 in local time keeps each event on a single day; one running past
        // midnight would add a second entry and upset the count at the end. The long description
        // only adds bulk.
        text += "BEGIN:VEVENT\r\nUID:big-" + QByteArray::number(i) + "\r\nDTSTAMP:20200101T000000Z\r\nDTSTART:" +
                day.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "T100000\r\nDURATION:PT1H\r\nSUMMARY:予定" +
                QByteArray::number(i) + "\r\nDESCRIPTION:" + QByteArray(80, 'x') + "\r\nEND:VEVENT\r\n";
    }
    // Breaks off inside the start's value, with neither a line end nor an END:VEVENT.
    text += "BEGIN:VEVENT\r\nUID:cut\r\nDTSTART:2027";
    const auto cal = IcsCalendar::fromText(text, "Asia/Tokyo");
    // The event that was cut off isn't counted here; it appears only among the unusable ones.
    EXPECT_EQ(cal->eventCount(), 60000u);
    EXPECT_EQ(cal->problems().unusableEvents, 1);
    // 3000 days from 2020-01-01 end in March 2028: every day of March 2027 has its 20 events.
    EXPECT_EQ(cal->entriesBetween(QDate(2027, 3, 1), QDate(2027, 3, 31)).size(), 31u * 20u);
}

}  // namespace
}  // namespace tv
