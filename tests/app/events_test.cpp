// The window with the calendar files of its settings: their appointments in the day cells, drawn
// again when a file changes on disk; and the typed texts of a stretch of months written as events
// from the settings' page 予定.
#include "app_fixture.h"

#include "events/ics_calendar.h"
#include "render/page_geometry.h"
#include "scribble/gml.h"
#include "scribble/gml_record.h"
#include "settings/gui/property_form.h"
#include "settings/ini_main.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTimer>

namespace tv::test {
namespace {

constexpr int kW = 700, kH = 500;
const QColor kEventColour(200, 0, 160);

// The cell of a day of December 2002 on the fixture's page (YMAreaSize 12, weeks from Sunday).
CellRect cellOf(int year, int month, int day) {
    const PageBands bands = pageBands(0, 0, kW, kH, 12);
    const int slot = firstColumn(year, month, 0, 0) + day - 1;
    return gridCell(bands.grid, slot % 7, slot / 7);
}

int eventPixels(const QImage& page, const CellRect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const QColor c = page.pixelColor(x, y);
            if (std::abs(c.red() - kEventColour.red()) < 30 && c.green() < 40 && std::abs(c.blue() - kEventColour.blue()) < 30) ++n;
        }
    return n;
}

QByteArray oneEvent(const char* date, const char* summary) {
    return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTART;VALUE=DATE:") + date + "\r\nSUMMARY:" +
           summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

class Events : public AppFixture {
protected:
    QString ics() const { return m_dir.filePath(QStringLiteral("phone.ics")); }
    void nameCalendar() {
        writeSettings(kW, kH);
        QByteArray ini = readFile(iniPath());
        ini += "[Events]\r\nShow=1\r\nCount=1\r\nFile1=" + ics().toUtf8() + "\r\nColor1=" +
               QByteArray::number(kEventColour.red() | kEventColour.green() << 8 | kEventColour.blue() << 16) + "\r\nUse1=1\r\n";
        writeFile(iniPath(), ini);
    }
};

TEST_F(Events, AppointmentsShownAndShownAgainWhenTheFileChanges) {
    writeFile(ics(), oneEvent("20021210", "Dentist"));
    nameCalendar();
    start();
    ASSERT_TRUE(waitFor([&] { return eventPixels(pageImage(), cellOf(2002, 12, 10)) > 10; }));
    EXPECT_EQ(eventPixels(pageImage(), cellOf(2002, 12, 12)), 0);

    // Replaced as a sync tool replaces it: read again within the few seconds of the check.
    writeFile(ics() + QStringLiteral(".new"), oneEvent("20021212", "Dentist moved"));
    QFile::remove(ics());
    ASSERT_TRUE(QFile::rename(ics() + QStringLiteral(".new"), ics()));
    ASSERT_TRUE(waitFor([&] { return eventPixels(pageImage(), cellOf(2002, 12, 12)) > 10; }, 10000));
    EXPECT_EQ(eventPixels(pageImage(), cellOf(2002, 12, 10)), 0);
}

TEST_F(Events, TextsOfTheMonthsWrittenAsEventsFromTheSettingsPage) {
    writeSettings(kW, kH);
    // January 2003 on disk: a text in the cell of the 6th.
    auto textAt = [](int year, int month, int day, const char* text) {
        const CellRect c = cellOf(year, month, day);
        ScribbleObject o;
        o.kind = ObjectKind::Text;
        o.points = {toPointValue(c.left + 5, c.top + 25, kW, kH)};
        o.text.face = "MS PGothic";
        o.text.size = 9;
        o.text.lines = {text};
        return o;
    };
    start();
    writeScribbleObject(textAt(2003, 1, 6, "Shinnenkai"));
    ASSERT_TRUE(SaveScribbleLog(monthFile(2003, 1)));
    ResetScribbleLog();
    // December 2002, shown and not saved yet: a text in the cell of the 24th.
    writeScribbleObject(textAt(2002, 12, 24, "Party"));

    const QString out = m_dir.filePath(QStringLiteral("texts.ics"));
    dialogs.saveFileAnswers = {out};
    QTimer::singleShot(0, [this] {
        TPropertyForm& f = m_windows->propertyForm();
        auto* to = f.findChild<QDateEdit*>(QStringLiteral("edTextsTo"));
        EXPECT_EQ(f.findChild<QDateEdit*>(QStringLiteral("edTextsFrom"))->date(), QDate(2002, 12, 1));
        to->setDate(QDate(2003, 1, 1));
        f.findChild<QPushButton*>(QStringLiteral("btnTextsIcs"))->click();
        f.reject();
    });
    handle([&] { form().btnPropertyClick(); });

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].second.contains(QStringLiteral("2 件"))) << dialogs.messages[0].second.toStdString();
    const auto cal = IcsCalendar::fromText(readFile(out), "UTC");
    std::vector<std::string> days;
    for (const IcsDayEntry& e : cal->entriesBetween(QDate(2002, 12, 1), QDate(2003, 1, 31)))
        days.push_back(QStringLiteral("%1 %2").arg(e.day.toString(Qt::ISODate), e.summary).toStdString());
    EXPECT_EQ(days, (std::vector<std::string>{"2002-12-24 Party", "2003-01-06 Shinnenkai"}));
}

}  // namespace
}  // namespace tv::test
