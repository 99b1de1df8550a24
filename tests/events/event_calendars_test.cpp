// The calendar files of the settings as the day cells get them: colours, switches, a file changed
// on disk read again in the background, and a damaged file named once.
#include "events/event_calendars.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace tv {

void PrintTo(const DayEvent& e, std::ostream* os) {
    *os << "{" << e.day << " " << e.minute << " " << e.summary.toStdString() << " " << std::hex << e.colour << std::dec << "}";
}

namespace {

QByteArray oneEvent(const char* date, const char* summary) {
    return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:") + date + "\r\nDTSTART;VALUE=DATE:" + date +
           "\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Recurring events of several kinds (a rule going on from month to month, one jumping back, counted
// and ended ones, a time zone far away) and single ones, around 2027.
QByteArray recurring(const char* extraSummary = "") {
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    const char* rules[] = {"FREQ=WEEKLY;BYDAY=MO,TH", "FREQ=MONTHLY;BYDAY=2TU", "FREQ=YEARLY", "FREQ=DAILY;COUNT=40",
                           "FREQ=WEEKLY;UNTIL=20270601T000000Z", "FREQ=MONTHLY;BYMONTHDAY=31"};
    int n = 0;
    for (const char* rule : rules) {
        for (const char* start : {"DTSTART;TZID=America/New_York:20261215T203000", "DTSTART;VALUE=DATE:20270110"}) {
            ics += "BEGIN:VEVENT\r\nUID:r" + QByteArray::number(n) + "\r\n" + start + "\r\nRRULE:" + rule +
                   "\r\nEXDATE;VALUE=DATE:20270311\r\nSUMMARY:R" + QByteArray::number(n) + extraSummary + "\r\nEND:VEVENT\r\n";
            ++n;
        }
    }
    ics += "BEGIN:VEVENT\r\nUID:s\r\nDTSTART;VALUE=DATE:20270228\r\nDTEND;VALUE=DATE:20270303\r\nSUMMARY:Trip\r\nEND:VEVENT\r\n";
    return ics + "END:VCALENDAR\r\n";
}

// The month as a calendar read afresh gives it, expanding nothing else before.
std::vector<DayEvent> direct(const QString& path, int year, int month, int colour) {
    const auto calendar = IcsCalendar::readFile(path, "Asia/Tokyo");
    const QDate first(year, month, 1);
    std::vector<DayEvent> out;
    for (const IcsDayEntry& e : calendar->entriesBetween(first, first.addMonths(1).addDays(-1)))
        out.push_back({e.day.day(), e.minute, e.summary, colour});
    return out;
}

class EventCalendarsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
};

TEST_F(EventCalendarsTest, FilesInTheirColoursAndSwitches) {
    const QString a = write(QStringLiteral("a.ics"), oneEvent("20270305", "A"));
    const QString b = write(QStringLiteral("b.ics"), oneEvent("20270305", "B"));
    EventCalendars calendars;
    EventSettings settings;
    settings.files = {{a, 0x0000FF, true}, {b, 0x00FF00, true}};
    calendars.setSettings(settings, "Asia/Tokyo");
    calendars.waitForReads();
    QCoreApplication::processEvents();
    EXPECT_EQ(calendars.eventsOfMonth(2027, 3),
              (std::vector<DayEvent>{{5, -1, QStringLiteral("A"), 0x0000FF}, {5, -1, QStringLiteral("B"), 0x00FF00}}));
    EXPECT_TRUE(calendars.eventsOfMonth(2027, 4).empty());

    settings.files[0].on = false;
    calendars.setSettings(settings, "Asia/Tokyo");
    EXPECT_EQ(calendars.eventsOfMonth(2027, 3), (std::vector<DayEvent>{{5, -1, QStringLiteral("B"), 0x00FF00}}));
    EXPECT_FALSE(calendars.isIdle());

    settings.show = false;
    calendars.setSettings(settings, "Asia/Tokyo");
    EXPECT_TRUE(calendars.eventsOfMonth(2027, 3).empty());
    EXPECT_TRUE(calendars.isIdle());
}

TEST_F(EventCalendarsTest, ChangedFileReadAgainInTheBackground) {
    const QString path = write(QStringLiteral("sync.ics"), oneEvent("20270305", "Old"));
    EventCalendars calendars;
    calendars.setCheckInterval(0);
    QSignalSpy changed(&calendars, &EventCalendars::eventsChanged);
    EventSettings settings;
    settings.files = {{path, 0x123456, true}};
    calendars.setSettings(settings, "Asia/Tokyo");
    ASSERT_TRUE(changed.wait(5000));
    ASSERT_EQ(calendars.eventsOfMonth(2027, 3).size(), 1u);

    // As a sync tool does it: a new file renamed over the old one, of another size.
    const QString fresh = write(QStringLiteral("sync.ics.tmp"), oneEvent("20270306", "Newer summary"));
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(fresh, path));
    calendars.checkFiles();
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(calendars.eventsOfMonth(2027, 3),
              (std::vector<DayEvent>{{6, -1, QStringLiteral("Newer summary"), 0x123456}}));
}

TEST_F(EventCalendarsTest, DamagedFileNamedOnceAndTheOthersShown) {
    const QString good = write(QStringLiteral("good.ics"), oneEvent("20270305", "Good"));
    const QString bad = write(QStringLiteral("bad.ics"), "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\nEND:VEVENT\r\n");
    const QString missing = dir.filePath(QStringLiteral("missing.ics"));
    EventCalendars calendars;
    calendars.setCheckInterval(0);
    QSignalSpy problems(&calendars, &EventCalendars::problemFound);
    EventSettings settings;
    settings.files = {{good, 1, true}, {bad, 2, true}, {missing, 3, true}};
    calendars.setSettings(settings, "Asia/Tokyo");
    calendars.waitForReads();
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(calendars.eventsOfMonth(2027, 3), (std::vector<DayEvent>{{5, -1, QStringLiteral("Good"), 1}}));
    ASSERT_EQ(problems.count(), 2);
    EXPECT_TRUE(problems.at(0).at(0).toString().contains(bad));
    EXPECT_TRUE(problems.at(1).at(0).toString().contains(missing));

    // Looked at again without a change: nothing more is said.
    calendars.checkFiles();
    calendars.waitForReads();
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(problems.count(), 2);
}

// The months around the one asked for on the window's thread are expanded on the calendars' own
// thread, as a read of the file does for the month shown; what they hold is what expanding them
// directly gives, whichever way the months are walked.
TEST_F(EventCalendarsTest, MonthsAroundTheShownOneExpandedAhead) {
    const QString path = write(QStringLiteral("r.ics"), recurring());
    EventCalendars calendars;
    calendars.setCheckInterval(0);
    QSignalSpy changed(&calendars, &EventCalendars::eventsChanged);
    EventSettings settings;
    settings.files = {{path, 0x112233, true}};
    calendars.setSettings(settings, "Asia/Tokyo");
    ASSERT_TRUE(changed.wait(5000));
    ASSERT_EQ(calendars.eventsOfMonth(2027, 3), direct(path, 2027, 3, 0x112233));
    calendars.waitForReads();
    for (int month : {1, 2, 4, 5}) EXPECT_TRUE(calendars.monthReady(2027, month)) << month;
    EXPECT_FALSE(calendars.monthReady(2027, 6));
    EXPECT_FALSE(calendars.monthReady(2026, 12));

    // Forward, back past the start of the series, a jump of years and forward again; each month
    // asked for at once, and again once the months around it are expanded.
    const std::pair<int, int> walk[] = {{2027, 4}, {2027, 5}, {2027, 6}, {2027, 7}, {2027, 2}, {2026, 12},
                                        {2026, 11}, {2030, 6}, {2027, 1}, {2027, 2}, {2027, 3}, {2027, 8}};
    for (const auto& [year, month] : walk) {
        const std::vector<DayEvent> expected = direct(path, year, month, 0x112233);
        EXPECT_EQ(calendars.eventsOfMonth(year, month), expected) << year << "-" << month;
        calendars.waitForReads();
        EXPECT_TRUE(calendars.monthReady(year, month + 1 > 12 ? month : month + 1));
        EXPECT_EQ(calendars.eventsOfMonth(year, month), expected) << year << "-" << month;
    }
    for (int month = 6; month <= 10; ++month)
        EXPECT_EQ(calendars.eventsOfMonth(2027, month), direct(path, 2027, month, 0x112233)) << month;

    // The file changed on disk: read again with the months around the one shown expanded by the
    // read, so that the page drawn again finds them ready.
    const QString fresh = write(QStringLiteral("r.ics.tmp"), recurring(" new"));
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(fresh, path));
    calendars.checkFiles();
    ASSERT_TRUE(changed.wait(5000));
    for (int month = 8; month <= 12; ++month) EXPECT_TRUE(calendars.monthReady(2027, month)) << month;
    EXPECT_EQ(calendars.eventsOfMonth(2027, 10), direct(path, 2027, 10, 0x112233));
    ASSERT_FALSE(calendars.eventsOfMonth(2027, 10).empty());
    EXPECT_TRUE(calendars.eventsOfMonth(2027, 10).front().summary.endsWith(QStringLiteral(" new")));
}

// Pages drawn on other threads (the year view's) ask for months while the window pages through
// them and the file is read again: each gets what expanding the month directly gives.
TEST_F(EventCalendarsTest, MonthsAskedForOnSeveralThreadsAtOnce) {
    const QString path = write(QStringLiteral("r.ics"), recurring());
    std::map<int, std::vector<DayEvent>> expected;
    for (int month = 1; month <= 12; ++month) expected[month] = direct(path, 2027, month, 5);
    EventCalendars calendars;
    calendars.setCheckInterval(0);
    EventSettings settings;
    settings.files = {{path, 5, true}};
    calendars.setSettings(settings, "Asia/Tokyo");
    calendars.waitForReads();
    QCoreApplication::processEvents();
    ASSERT_EQ(calendars.eventsOfMonth(2027, 1), expected[1]);

    std::atomic<int> wrong{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> drawers;
    for (int t = 0; t < 3; ++t) {
        drawers.emplace_back([&, t] {
            for (int round = 0; !done || round < 24; ++round) {
                const int month = (round * 5 + t * 7) % 12 + 1;
                if (calendars.eventsOfMonth(2027, month) != expected[month]) ++wrong;
            }
        });
    }
    for (int round = 0; round < 3; ++round) {
        for (int month = 1; month <= 12; ++month) {
            EXPECT_EQ(calendars.eventsOfMonth(2027, month), expected[month]) << month;
            QCoreApplication::processEvents();
        }
        // The same content written again (a sync tool's new copy): read again in the background.
        // The last round's read has ended first: a read that found the file between its removal and
        // its new copy would rightly show an empty calendar until the next check.
        calendars.waitForReads();
        QFile::remove(path);
        write(QStringLiteral("r.ics"), recurring());
        calendars.checkFiles();
    }
    done = true;
    for (std::thread& t : drawers) t.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(EventCalendarsTest, ReadNowForTheExportTool) {
    const QString path = write(QStringLiteral("a.ics"), oneEvent("20270305", "A"));
    EventCalendars calendars;
    EventSettings settings;
    settings.files = {{path, 7, true}};
    calendars.setSettings(settings, "Asia/Tokyo", EventCalendars::Reading::Now);
    EXPECT_EQ(calendars.eventsOfMonth(2027, 3).size(), 1u);
}

}  // namespace
}  // namespace tv
