// A tablet on the page: the stylus draws with the palette's tool and erases with its eraser end; a
// hand touching the screen while the stylus is near draws nothing.
#include "app_fixture.h"

#include "palette/drawing_state.h"
#include "render/cal_wrt.h"
#include "scribble/gml.h"

#include <QApplication>
#include <QPointingDevice>
#include <QTabletEvent>
#include <algorithm>

namespace tv::test {
namespace {

using Lines = std::vector<std::string>;
using PointerType = QPointingDevice::PointerType;
using DeviceType = QInputDevice::DeviceType;

// Fixture that feeds synthetic stylus, touch and mouse events to the page through
// QApplication::sendEvent, which delivers them before it returns, so a test can read the log and
// the picture straight after a stroke. The 800 by 600 setting is what the recorded positions in
// the tests are worked out from.
class Tablet : public AppFixture {
protected:
    void SetUp() override { writeSettings(800, 600); }

    // The devices live with the test: Qt's device registry must not outlive the application.
    const QPointingDevice m_pen{QStringLiteral("stylus"), 9001, DeviceType::Stylus, PointerType::Pen,
                                QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3};
    // A device of its own, because Qt's tablet event takes its pointer type from the device it
    // names; the eraser end cannot be set on the event alone.
    const QPointingDevice m_eraser{QStringLiteral("stylus eraser"), 9002, DeviceType::Stylus, PointerType::Eraser,
                                   QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3};
    const QPointingDevice m_puck{QStringLiteral("puck"), 9003, DeviceType::Puck, PointerType::Cursor,
                                 QInputDevice::Capability::Position, 1, 3};
    const QPointingDevice m_touch{QStringLiteral("touch screen"), 9004, DeviceType::TouchScreen, PointerType::Finger,
                                  QInputDevice::Capability::Position, 10, 0};
    // Returns a reference to a member, so the address an event or a table of cases takes from it
    // stays valid for the whole test. An end other than Eraser or Cursor gets the pen.
    const QPointingDevice& stylus(PointerType end) const {
        return end == PointerType::Eraser ? m_eraser : end == PointerType::Cursor ? m_puck : m_pen;
    }
    const QPointingDevice& touchScreen() const { return m_touch; }

    // A move names no button as its cause, while press and release name the left one; `held` is
    // the state after the event, hence none on release. The pressure stays at 0.6.
    void tablet(QEvent::Type type, const QPointingDevice& device, QPoint at, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        QTabletEvent e(type, &device, at, page().mapToGlobal(QPointF(at)), 0.6, 0, 0, 0, 0, 0, Qt::NoModifier,
                       button, held);
        QApplication::sendEvent(&page(), &e);
    }
    // A stroke with the stylus: pressed, moved in four steps, lifted.
    void stylusStroke(PointerType end, QPoint from, QPoint to) {
        const QPointingDevice& device = stylus(end);
        tablet(QEvent::TabletPress, device, from, Qt::LeftButton);
        // Multiplying before dividing makes the fourth step land exactly on `to`: from (100,60) to
        // (300,160) the moves go to (150,85), (200,110), (250,135) and (300,160).
        for (int i = 1; i <= 4; ++i) tablet(QEvent::TabletMove, device, from + (to - from) * i / 4, Qt::LeftButton);
        tablet(QEvent::TabletRelease, device, to, Qt::NoButton);
    }
    // Goes to the application object, not to the page, as Qt itself delivers proximity events.
    void proximity(QEvent::Type type) {
        QTabletEvent e(type, &stylus(PointerType::Pen), QPointF(), QPointF(), 0, 0, 0, 0, 0, 0, Qt::NoModifier,
                       Qt::NoButton, Qt::NoButton);
        QApplication::sendEvent(qApp, &e);
    }
    // A press, moves and release as the mouse events of the given source and device.
    void mouseDrag(const QPointingDevice& device, Qt::MouseEventSource source, QPoint from, QPoint to) {
        // Source and device are set separately, so a case can pair the primary pointer with a
        // source that marks the event as made by the system from a touch.
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent e(type, at, at, page().mapToGlobal(QPointF(at)), button, held, Qt::NoModifier, source, &device);
            QApplication::sendEvent(&page(), &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i) send(QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
};

TEST_F(Tablet, TheEraserEndErasesWhateverToolIsChosen) {
    struct Case {
        Tool tool;
        PointerType end;
        const char* kind;
    };
    // The eraser end must win over both a pen and a shape tool, the Eraser tool must work with the
    // pen end, and a puck must draw like a pen.
    const Case cases[] = {
        {Tool::Pen, PointerType::Pen, "A"},       {Tool::Pen, PointerType::Eraser, "I"},
        {Tool::FilledBox, PointerType::Eraser, "I"}, {Tool::Eraser, PointerType::Pen, "I"},
        {Tool::Pen, PointerType::Cursor, "A"},
    };
    start();
    scribbleOn();
    drawing().PenSize = 3;
    drawing().DrawColor = 255;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tool ") + std::to_string(static_cast<int>(c.tool)) + " end " +
                     std::to_string(static_cast<int>(c.end)));
        ResetScribbleLog();
        setTool(c.tool);
        // Positions are in hundred-millionths of the page: x 100 of 800 is 12500000 and y 60 of
        // 600 is 10000000. Later points are offsets, so each step of (50,25) gives
        // 6250000_4166667.
        stylusStroke(c.end, QPoint(100, 60), QPoint(300, 160));
        // The positions are recorded as a mouse drag records them; the kind follows the end, and the
        // eraser records no release point.
        Lines expected{c.kind, "255", "3", "12500000_10000000", "6250000_4166667", "6250000_4166667",
                       "6250000_4166667", "6250000_4166667"};
        // The release is at the last move's position, so its offset is zero.
        if (std::string(c.kind) == "A") expected.push_back("0_0");
        expected.push_back("!!");
        EXPECT_EQ(objectLines(), expected);
        // The tool chosen in the palette stays.
        EXPECT_EQ(drawing().DrawTool, c.tool);
    }
}

TEST_F(Tablet, TheEraserEndRestoresTheCleanPageAndTheMouseDrawsWithTheToolAfterwards) {
    start();
    scribbleOn();
    setTool(Tool::FilledBox);
    drawing().DrawColor = 0xFF0000;
    drag(QPoint(100, 100), QPoint(400, 300));
    const QImage clean = form().cleanPage().picture();
    const QPoint inside(250, 200);
    // Guards the check after the erasing: if the box had not changed this pixel, that check would
    // pass with nothing erased.
    ASSERT_NE(pageImage().pixel(inside), clean.pixel(inside));

    setTool(Tool::Pen);
    // The second of the four moves lands on (250,200), the pixel tested.
    stylusStroke(PointerType::Eraser, QPoint(150, 200), QPoint(350, 200));
    EXPECT_EQ(pageImage().pixel(inside), clean.pixel(inside));
    EXPECT_EQ(objectLines()[6], "I");

    // The next press with the mouse draws with the pen again.
    click(500, 400);
    const Lines lines = objectLines();
    // Had the eraser end stayed in force for the mouse, the click would be recorded as "I" and
    // this count would be 0.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "A"), 1);
    EXPECT_EQ(gml().ObjectCount, 3);
}

TEST_F(Tablet, TouchesAreIgnoredWhileTheStylusIsNear) {
    struct Case {
        const char* what;
        bool stylusNear;
        const QPointingDevice* device;
        Qt::MouseEventSource source;
        bool draws;
    };
    const Case cases[] = {
        {"touch, stylus near", true, &touchScreen(), Qt::MouseEventSynthesizedByQt, false},
        {"system touch emulation, stylus near", true, QPointingDevice::primaryPointingDevice(),
         Qt::MouseEventSynthesizedBySystem, false},
        {"the mouse, stylus near", true, QPointingDevice::primaryPointingDevice(), Qt::MouseEventNotSynthesized, true},
        {"touch, stylus away", false, &touchScreen(), Qt::MouseEventSynthesizedByQt, true},
        {"system touch emulation, stylus away", false, QPointingDevice::primaryPointingDevice(),
         Qt::MouseEventSynthesizedBySystem, true},
    };
    start();
    scribbleOn();
    int y = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScribbleLog();
        const QImage before = pageImage();
        proximity(c.stylusNear ? QEvent::TabletEnterProximity : QEvent::TabletLeaveProximity);
        mouseDrag(*c.device, c.source, QPoint(200, y), QPoint(300, y + 40));  // a place of its own
        // Strokes are 40 high and start 80 apart, from 100 to 420, so none covers an earlier one
        // and a drawn stroke must change the picture.
        y += 80;
        EXPECT_EQ(gml().ObjectCount, c.draws ? 1 : 0);
        EXPECT_EQ(pageImage() != before, c.draws);
        // Ends the nearness set by this case, so it does not carry over into what follows.
        proximity(QEvent::TabletLeaveProximity);
    }
}

TEST_F(Tablet, TheSystemsMouseCopyOfAStylusStrokeIsNotDrawnTwice) {
    start();
    scribbleOn();
    const QPointingDevice& pen = stylus(PointerType::Pen);
    tablet(QEvent::TabletPress, pen, QPoint(100, 100), Qt::LeftButton);
    // The copy comes complete with its own release while the stylus is still down; that release
    // must not end the stroke. No proximity event is sent here, so the stylus press itself has to
    // be enough to keep the copy out.
    mouseDrag(*QPointingDevice::primaryPointingDevice(), Qt::MouseEventSynthesizedBySystem, QPoint(100, 100),
              QPoint(200, 150));
    tablet(QEvent::TabletMove, pen, QPoint(200, 150), Qt::LeftButton);
    tablet(QEvent::TabletRelease, pen, QPoint(200, 150), Qt::NoButton);
    // One offset of (100,50), which is 12500000_8333333, then the release: a copied move taken in
    // would add offsets, and a copied press a second object.
    EXPECT_EQ(objectLines(), (Lines{"A", "0", "1", "12500000_16666667", "12500000_8333333", "0_0", "!!"}));
}

}  // namespace
}  // namespace tv::test
