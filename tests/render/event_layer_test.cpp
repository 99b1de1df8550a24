// The appointments in the day cells: drawn from a calendar file in its colour under the scribbles,
// as many as fit and then "+n"; a page without events stays exactly as it was.
#include "render_fixture.h"

#include "events/event_calendars.h"

namespace tv::testing {
namespace {

class EventLayerTest : public RenderTest {
protected:
    EventCalendars calendars;
    void TearDown() override { calWrt().Events = nullptr; }

    void useCalendar(const QByteArray& events, int colour) {
        const QString path = dir.filePath(QStringLiteral("cal.ics"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + events + "END:VCALENDAR\r\n");
        f.close();
        EventSettings settings;
        settings.files = {{path, colour, true}};
        calendars.setSettings(settings, "Asia/Tokyo", EventCalendars::Reading::Now);
        calWrt().Events = &calendars;
    }
    static QByteArray allDay(int day, const char* summary) {
        return QByteArray("BEGIN:VEVENT\r\nUID:u") + QByteArray::number(day) + summary + "\r\nDTSTART;VALUE=DATE:202703" +
               QByteArray::number(day).rightJustified(2, '0') + "\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\n";
    }
    // March 2027 starts on a Monday: with weeks from Sunday, day d lies in slot d.
    CellRect cellOf(const QImage& img, int day) const { return gridCell(gridOf(img), day % 7, day / 7); }
};

constexpr int kEventColour = rgbRef(200, 0, 160);
constexpr int kMoreGrey = rgbRef(0x60, 0x60, 0x60);

// Pixels within a few steps of a colour: small text is smoothed at its edges.
int countNear(const QImage& img, const CellRect& r, int ref) {
    const QColor want = rgbFromRef(ref);
    int n = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, img.height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, img.width()); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) < 24 && std::abs(c.green() - want.green()) < 24 &&
                std::abs(c.blue() - want.blue()) < 24)
                ++n;
        }
    return n;
}

TEST_F(EventLayerTest, NoEventsLeaveThePageExactlyAsItWas) {
    cellColoursOn();
    writeHolidays("0321        春分の日\r\n");
    QImage before = blankPage();
    draw(before, 2027, 3, AllLayers, true);
    // A calendar whose events all lie in other months, and one switched off: the same pixels.
    useCalendar(allDay(5, "x").replace("202703", "202704"), kEventColour);
    QImage after = blankPage();
    draw(after, 2027, 3, AllLayers, true);
    EXPECT_EQ(before, after);
    calendars.setSettings(EventSettings{false, {}}, "Asia/Tokyo");
    QImage off = blankPage();
    draw(off, 2027, 3, AllLayers, true);
    EXPECT_EQ(before, off);
}

TEST_F(EventLayerTest, EventDrawnInItsDaysCellInItsColourBelowTheNumber) {
    cellColoursOn();
    useCalendar(allDay(10, "ABCDEF"), kEventColour);
    QImage img = blankPage();
    draw(img, 2027, 3, AllLayers, true);
    const CellRect cell = cellOf(img, 10);
    EXPECT_GT(countNear(img, cell, kEventColour), 20);
    // Nowhere else on the page.
    QImage none = blankPage();
    calWrt().Events = nullptr;
    draw(none, 2027, 3, AllLayers, true);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (at(img, x, y) != at(none, x, y)) {
                ASSERT_TRUE(x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom) << x << "," << y;
            }
    // The number (top-left, 14 points) keeps its pixels: the event lies below it.
    calWrt().Events = &calendars;
    int firstEventRow = -1;
    for (int y = cell.top; y < cell.bottom && firstEventRow < 0; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            if (countNear(img, CellRect{x, y, x + 1, y + 1}, kEventColour)) {
                firstEventRow = y;
                break;
            }
    int lastNumberRow = -1;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            if (at(img, x, y) == kNormalText) lastNumberRow = y;
    EXPECT_GT(firstEventRow, lastNumberRow);
}

TEST_F(EventLayerTest, AsManyAsFitThenHowManyMore) {
    QByteArray many;
    for (int i = 0; i < 12; ++i) many += "BEGIN:VEVENT\r\nUID:m" + QByteArray::number(i) +
                                        "\r\nDTSTART:20270310T0" + QByteArray::number(i % 10) + "0000\r\nSUMMARY:会議\r\nEND:VEVENT\r\n";
    cellColoursOn();
    useCalendar(many + allDay(11, "一件"), kEventColour);
    QImage img = blankPage();
    draw(img, 2027, 3, AllLayers, true);
    EXPECT_GT(countNear(img, cellOf(img, 10), kMoreGrey), 0);   // "+n"
    EXPECT_EQ(countNear(img, cellOf(img, 11), kMoreGrey), 0);   // one event fits whole
    EXPECT_GT(countNear(img, cellOf(img, 11), kEventColour), 0);
}

TEST_F(EventLayerTest, LiesUnderTheScribblesAndTheEraserBringsItBack) {
    useCalendar(allDay(10, "ABCDEF"), kEventColour);
    QImage img = blankPage();
    const CellRect cell = cellOf(img, 10);
    ScribbleLines log;
    session.bindLog(log);
    // A filled black box over the whole cell.
    const int w = img.width(), h = img.height();
    auto unit = [](int v, int size) { return std::to_string(static_cast<long long>(v) * 100000000LL / size); };
    for (const std::string& line : {std::string("E"), std::string("0"), std::string("1"),
                                    unit(cell.left, w) + "_" + unit(cell.top, h),
                                    unit(cell.right - cell.left, w) + "_" + unit(cell.bottom - cell.top, h)})
        AddLogLine(line);
    EndScribbleObject();
    MonthPage request;
    request.year = 2027;
    request.month = 3;
    request.page = img.rect();
    request.scribbles = session.scribbles();
    CleanPage clean;
    request.cleanPage = &clean;
    Surface s(&img);
    ReplayResult found;
    DrawMonthPage(s, request, kWholePage, found);
    s.flush();
    EXPECT_EQ(countNear(img, cell, kEventColour), 0);
    // The clean page the eraser copies from holds the event.
    ASSERT_FALSE(clean.image.isNull() && clean.runs.isNull());
    const QImage restored = clean.image.isNull() ? clean.runs.toImage() : clean.image;
    EXPECT_GT(countNear(restored, cell, kEventColour), 20);
    session.unbindLog();
}

}  // namespace
}  // namespace tv::testing
