// The calendar files of the settings as the day cells get them: colours, switches, a file changed
// on disk read again in the background, and a damaged file named once.
#include "events/event_calendars.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace tv {
namespace {

QByteArray oneEvent(const char* date, const char* summary) {
    return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:") + date + "\r\nDTSTART;VALUE=DATE:" + date +
           "\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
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
