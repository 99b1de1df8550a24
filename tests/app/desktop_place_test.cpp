// The program on every desktop, on a wide screen: what is kept of the window's place where the
// window system reports places and where it does not (Wayland), the first start with the shipped
// settings (the palette beside the window), and tool windows that leave the page's middle and the
// palette free.
#include "app_fixture.h"

#include "app/history_window.h"
#include "app/search_panel.h"
#include "dialogs/desktop_place.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "scribble/gml.h"
#include "settings/profile_file.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace tv::test {
namespace {

TEST(PlaceRule, PositionsAreKeptWhereThePlatformReportsNone) {
    const StoredPlace stored{120, 80, 700, 500, 0};
    struct Case {
        const char* name;
        bool platformPlaces;
        WindowNow now;
        StoredPlace kept;
    };
    const Case cases[] = {
        {"X11, normal", true, {0, true, QPoint(300, 200), QSize(900, 650), false}, {300, 200, 900, 650, 0}},
        {"Wayland, normal: the size only", false, {0, true, QPoint(0, 0), QSize(900, 650), false}, {120, 80, 900, 650, 0}},
        {"Wayland, weston's frame offset", false, {0, true, QPoint(-3, -30), QSize(700, 500), false}, {120, 80, 700, 500, 0}},
        {"Wayland, tiled: nothing but the state", false, {0, true, QPoint(0, 0), QSize(960, 1050), true}, {120, 80, 700, 500, 0}},
        {"Wayland, maximised at the close", false, {2, false, {}, {}, false}, {120, 80, 700, 500, 2}},
        {"X11, maximised at the close", true, {2, false, {}, {}, false}, {120, 80, 700, 500, 2}},
        {"X11, maximised with its normal place", true, {2, true, QPoint(40, 50), QSize(640, 480), false}, {40, 50, 640, 480, 2}},
        {"Wayland, maximised with its normal size", false, {2, true, QPoint(0, 0), QSize(640, 480), false}, {120, 80, 640, 480, 2}},
    };
    for (const Case& c : cases) {
        const StoredPlace kept = placeToStore(stored, c.now, c.platformPlaces);
        EXPECT_EQ(kept, c.kept) << c.name << ": " << kept.left << "," << kept.top << " " << kept.width << "x"
                                << kept.height << " state " << kept.state;
    }
}

TEST(PlaceRule, OnlyWaylandLeavesThePlacesToTheCompositor) {
    for (const char* name : {"wayland", "wayland-egl", "wayland-brcm"})
        EXPECT_FALSE(platformPlacesWindows(QString::fromLatin1(name))) << name;
    for (const char* name : {"xcb", "offscreen", "minimal", "eglfs"})
        EXPECT_TRUE(platformPlacesWindows(QString::fromLatin1(name))) << name;
}

TEST(ToolWindowPlace, NeverOverThePagesMiddleNorThePalette) {
    struct Case {
        const char* name;
        QRect screen, main, palette;
        QSize tool;
        QPoint expected;  // (-1, -1): any place that keeps the rule
    };
    const QSize tool(320, 360);
    const Case cases[] = {
        {"room on the right", QRect(0, 0, 1920, 1080), QRect(0, 64, 851, 640), QRect(), tool, QPoint(851, 124)},
        {"the palette on the right: beyond it", QRect(0, 0, 1920, 1080), QRect(0, 64, 851, 640), QRect(851, 96, 147, 420),
         tool, QPoint(998, 124)},
        {"the window on the right: on its left", QRect(0, 0, 1920, 1080), QRect(1000, 64, 851, 640), QRect(), tool,
         QPoint(680, 124)},
        {"no room beside: at the page's edge", QRect(0, 0, 1280, 900), QRect(0, 0, 1280, 870), QRect(), tool,
         QPoint(-1, -1)},
        {"no room beside, the palette inside", QRect(0, 0, 1280, 900), QRect(0, 0, 1280, 870), QRect(1120, 30, 147, 420),
         tool, QPoint(-1, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect page = c.main.adjusted(4, 57, -4, -23);
        const QPoint at = toolWindowPlace(c.main, page, c.palette, c.tool, c.screen);
        const QRect placed(at, c.tool);
        if (c.expected != QPoint(-1, -1)) {
            EXPECT_EQ(at, c.expected);
        }
        EXPECT_TRUE(c.screen.contains(placed));
        EXPECT_FALSE(placed.intersects(pageMiddle(page)));
        EXPECT_FALSE(!c.palette.isEmpty() && placed.intersects(c.palette));
    }
    // Where no place keeps the rule (a tool window larger than the screen's room), it stays on the screen.
    const QRect tiny(0, 0, 400, 300);
    EXPECT_TRUE(tiny.contains(QRect(toolWindowPlace(tiny, tiny.adjusted(0, 40, 0, -20), QRect(), QSize(300, 250), tiny),
                                    QSize(300, 250))));
}

class WideDesktop : public AppFixture {
protected:
    // The settings file the build ships: the default style and no window place.
    void writeShippedSettings() {
        QFile::remove(iniPath());
        ASSERT_EQ(QProcess::execute(QStringLiteral(TV_DEFAULTINI_PROGRAM), {iniPath()}), 0);
        ProfileFile ini;
        ASSERT_TRUE(ini.load(iniPath()));
        ASSERT_EQ(ini.get("Form", "left2", "none"), "none");
    }
    TWriteForm& palette() { return m_windows->palette(); }
    QRect pageOnScreen() { return QRect(page().mapToGlobal(QPoint(0, 0)), page().size()); }
};

TEST_F(WideDesktop, AtTheFirstStartWithTheShippedSettingsThePaletteOpensBesideTheWindow) {
    ASSERT_GE(QGuiApplication::primaryScreen()->availableGeometry().width(), 1600) << "runs on the wide test screen";
    writeShippedSettings();
    start();
    scribbleOn();
    ASSERT_TRUE(palette().isVisible());
    EXPECT_FALSE(palette().frameGeometry().intersects(form().frameGeometry()))
        << palette().x() << "," << palette().y() << " beside " << form().x() << "," << form().y() << " "
        << form().width() << "x" << form().height();
    EXPECT_TRUE(form().screen()->availableGeometry().contains(palette().frameGeometry()));
    // Its place is kept at the close and used at the next start.
    const QPoint place = palette().pos();
    stop();
    ProfileFile ini;
    ASSERT_TRUE(ini.load(iniPath()));
    EXPECT_EQ(ini.get("Form", "left2", ""), std::to_string(place.x()));
    start();
    scribbleOn();
    EXPECT_EQ(palette().pos(), place);
}

TEST_F(WideDesktop, ToolWindowsOpenOffThePagesMiddleAndThePalette) {
    writeShippedSettings();
    start();
    scribbleOn();
    const QRect paletteFrame = palette().frameGeometry();

    form().findChild<QToolButton*>(QStringLiteral("btnFind"))->click();
    SearchPanel* search = form().searchPanel();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(search->isVisible());
    const QRect searchFrame = search->frameGeometry();
    EXPECT_FALSE(searchFrame.intersects(pageMiddle(pageOnScreen())));
    EXPECT_FALSE(searchFrame.intersects(paletteFrame))
        << searchFrame.x() << "," << searchFrame.y() << " palette " << paletteFrame.x() << "," << paletteFrame.y();
    EXPECT_TRUE(form().screen()->availableGeometry().contains(searchFrame));
    search->close();

    QRect historyFrame;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            historyFrame = modal->frameGeometry();
            modal->close();
        }
    });
    form().findChild<QToolButton*>(QStringLiteral("btnHistory"))->click();
    ASSERT_TRUE(historyFrame.isValid());
    EXPECT_FALSE(historyFrame.intersects(pageMiddle(pageOnScreen())));
    EXPECT_FALSE(historyFrame.intersects(paletteFrame));
}

// A right click follows what the user sees: a palette the window system hid while scribbling is on
// (minimised on its own, or on another workspace) is shown by the click, not closed unseen; a palette
// in sight is closed by it.
TEST_F(WideDesktop, ARightClickShowsAHiddenPaletteAndClosesAShownOne) {
    writeShippedSettings();
    start();
    scribbleOn();
    ASSERT_TRUE(palette().isVisible());
    palette().hide();
    click(200, 200, Qt::RightButton);
    EXPECT_TRUE(palette().isVisible());
    EXPECT_TRUE(drawing().ScribbleMode);
    click(200, 200, Qt::RightButton);
    EXPECT_FALSE(palette().isVisible());
    EXPECT_FALSE(drawing().ScribbleMode);
    click(200, 200, Qt::RightButton);
    EXPECT_TRUE(palette().isVisible());
    EXPECT_TRUE(drawing().ScribbleMode);
}

}  // namespace
}  // namespace tv::test
