#include "app_fixture.h"
#include "app/status_bar.h"
#include "dialogs/window_place.h"

#include "common/cp932.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "render/cal_wrt.h"
#include "scribble/gml.h"
#include "settings/gui/property_form.h"
#include "settings/ini_main.h"
#include "settings/profile_file.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QLabel>
#include <QToolButton>

namespace tv::test {
namespace {

class Startup : public AppFixture {};

TEST_F(Startup, MainWindowShowsItsControls) {
    writeSettings(800, 600);
    start();
    EXPECT_EQ(form().windowTitle(), QStringLiteral("ふわりもこぺったろぉ"));
    EXPECT_EQ(form().CalPanelVersion->text(), QStringLiteral("Tovimarelsky  V 1.3    "));
    EXPECT_FALSE(form().CalPanelClock->text().isEmpty());
    EXPECT_EQ(form().btnPrev->toolTip(), QStringLiteral("前月へ移動 [PageUp]"));
    EXPECT_EQ(form().btnNext->toolTip(), QStringLiteral("次月へ移動 [PageDown]"));
    EXPECT_EQ(form().btnSetting->text(), QStringLiteral("書きなぐり"));
    EXPECT_EQ(page().clientWidth(), 800);
    EXPECT_EQ(page().clientHeight(), 600);
    EXPECT_EQ(page().cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(drawing().ScribbleMode);
    // The log holds its header, and the clean page copy was taken at the picture's size.
    EXPECT_EQ(logLines(), (std::vector<std::string>{kLogTitle, "#2", "!!"}));
    EXPECT_EQ(form().cleanPage().runs.size(), QSize(800, 600));
    EXPECT_EQ(form().cleanPage().eraserWidth, 800 / 24);
    EXPECT_EQ(form().cleanPage().eraserHeight, 600 / 24);
}

TEST_F(Startup, CloseButtonShowsItsCaptionBesideItsPicture) {
    writeSettings(800, 600);
    start();
    EXPECT_EQ(form().btnClose->text(), QStringLiteral("終了"));
    EXPECT_EQ(form().btnClose->toolTip(), QStringLiteral("終了 [Ctrl+Q]"));
    EXPECT_EQ(form().btnClose->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_FALSE(form().btnClose->icon().isNull());
    EXPECT_GE(form().btnClose->width(),
              form().btnClose->fontMetrics().horizontalAdvance(QStringLiteral("終了")) + form().btnClose->iconSize().width());
    QTest::mouseClick(form().btnClose, Qt::LeftButton);
    EXPECT_FALSE(form().isVisible());
}

// The clock: the system's short date and long time format; the time zone that Qt's long formats
// add is left out (quoted text keeps its letters).
TEST(Clock, LongTimeFormatWithoutTheTimeZone) {
    const std::pair<const char*, const char*> formats[] = {
        {"HH:mm:ss t", "HH:mm:ss"}, {"h:mm:ss AP t", "h:mm:ss AP"}, {"H時mm分ss秒 t", "H時mm分ss秒"},
        {"t HH:mm:ss", "HH:mm:ss"}, {"HH:mm:ss", "HH:mm:ss"}, {"HH 'at' mm tt", "HH 'at' mm"},
    };
    for (const auto& [format, kept] : formats) {
        EXPECT_EQ(StatusBar::withoutTimeZone(QString::fromUtf8(format)), QString::fromUtf8(kept)) << format;
    }
    const QDateTime when(QDate(2002, 12, 10), QTime(7, 5, 9));
    EXPECT_EQ(StatusBar::clockText(QLocale(QLocale::Japanese, QLocale::Japan), when), QStringLiteral("2002/12/10 7時05分09秒"));
    EXPECT_EQ(StatusBar::clockText(QLocale(QLocale::English, QLocale::UnitedStates), when), QStringLiteral("12/10/02 7:05:09 AM"));
    EXPECT_EQ(StatusBar::clockText(QLocale(QLocale::German, QLocale::Germany), when), QStringLiteral("10.12.02 07:05:09"));
}

// A note in the status bar stands for its own time: a second note said while the first is shown
// is not put back to the first's text when the first's time runs out, and the version comes back
// once the last note's time is over.
TEST(StatusBarNotes, TheLastNoteStandsForItsOwnTime) {
    QWidget window;
    StatusBar bar(&window);
    const QString version = bar.version()->text();
    bar.say(QStringLiteral("一つ目"), 100);
    bar.say(QStringLiteral("二つ目"), 600, QStringLiteral("詳しく"));
    QTest::qWait(250);
    EXPECT_TRUE(bar.version()->text().startsWith(QStringLiteral("二つ目")));
    EXPECT_EQ(bar.version()->toolTip(), QStringLiteral("詳しく"));
    QTest::qWait(600);
    EXPECT_EQ(bar.version()->text(), version);
}

// Saved window places that lie on no screen (a monitor that is gone) come back onto the primary
// screen; places on a screen, also partly beyond its edge, are kept.
TEST_F(Startup, ScribbleModeMakesThePaletteWithTheStoredToolColourAndSize) {
    // The program makes the palette after its first frame; a window whose palette has not been made
    // yet makes it when scribble mode starts, and the palette's start restores what was stored.
    writeSettings(400, 300);
    writeFile(iniPath(), readFile(iniPath()) + "[Palette]\r\nmode=4\r\npensize=3\r\ncolor=255\r\n");
    start();
    EXPECT_EQ(drawing().DrawTool, Tool::Pen);  // nothing of the palette is in effect yet
    scribbleOn();
    EXPECT_TRUE(m_windows->palette().isVisible());
    EXPECT_EQ(drawing().DrawTool, Tool::Box);
    EXPECT_EQ(drawing().PenSize, 3);
    EXPECT_EQ(drawing().DrawColor, 255);
    stop();
}

TEST_F(Startup, WindowsSavedOnNoScreenOpenOnThePrimaryScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Beyond the right and bottom edge: the window's right or bottom edge meets the area's.
    constexpr int kFarEdge = -1;
    struct Case { QPoint main, palette; QPoint mainAt, paletteAt; };
    const Case cases[] = {
        {{10, 10}, {30, 40}, {10, 10}, {30, 40}},
        {{-300, 10}, {screen.right() - 60, 40}, {-300, 10}, {screen.right() - 60, 40}},  // partly on it
        {{-1200, 30}, {-900, -400}, {area.left(), 30}, {area.left(), area.top()}},
        {{screen.right() + 500, screen.bottom() + 500}, {5000, 50}, {kFarEdge, kFarEdge}, {kFarEdge, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("main %1,%2 palette %3,%4").arg(c.main.x()).arg(c.main.y()).arg(c.palette.x()).arg(c.palette.y()).toStdString());
        writeSettings(400, 300);
        {
            ProfileFile ini;
            ASSERT_TRUE(ini.load(iniPath()));
            ini.set("Form", "left", std::to_string(c.main.x()));
            ini.set("Form", "top", std::to_string(c.main.y()));
            ini.set("Form", "left2", std::to_string(c.palette.x()));
            ini.set("Form", "top2", std::to_string(c.palette.y()));
            ASSERT_TRUE(ini.save(iniPath()));
        }
        start();
        auto expected = [&](QPoint at, const QWidget& w) {
            if (at.x() == kFarEdge) at.setX(area.right() + 1 - w.width());
            if (at.y() == kFarEdge) at.setY(area.bottom() + 1 - w.height());
            return at;
        };
        EXPECT_EQ(form().pos(), expected(c.mainAt, form()));
        EXPECT_EQ(m_windows->palette().pos(), expected(c.paletteAt, m_windows->palette()));
        stop();
    }
}

TEST_F(Startup, DataFolderIsTheStoredOneOrCalendarBesideTheProgram) {
    QTemporaryDir other;
    writeSettings(400, 300, {QStringLiteral("DataFolder=") + other.path()});
    start();
    EXPECT_EQ(form().dataFolder(), other.path() + QLatin1Char('/'));
    EXPECT_EQ(form().currentDataFile(), other.path() + QStringLiteral("/MEPO200212.DAT"));
    stop();

    // A chosen folder that is away: asked once (No: this run uses the default folder), and the
    // settings file keeps the choice.
    writeSettings(400, 300, {QStringLiteral("DataFolder=/no/such/folder")});
    start();
    EXPECT_EQ(form().dataFolder(), dataFolder());
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_TRUE(dialogs.confirmations[0].contains(QStringLiteral("/no/such/folder")));
    stop();
    ProfileFile ini;
    ASSERT_TRUE(ini.load(iniPath()));
    EXPECT_EQ(ini.get("Style", "DataFolder", ""), "/no/such/folder");

    // Plugged in before trying again: the chosen folder is used.
    QTemporaryDir later;
    const QString away = later.path() + QStringLiteral("/stick");
    writeSettings(400, 300, {QStringLiteral("DataFolder=") + away});
    dialogs.confirmations.clear();
    dialogs.whileOpen.push_back([&] { QDir().mkpath(away); });
    dialogs.confirmAnswers.push_back(true);
    start();
    EXPECT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_EQ(form().dataFolder(), away + QLatin1Char('/'));
    stop();

    // Empty or relative (to the settings file's folder): resolved at the start, and the settings file
    // keeps it as it was given after the window's run.
    for (const QString& given : {QString(), QStringLiteral("calendar"), QStringLiteral("./calendar/")}) {
        SCOPED_TRACE(given.toStdString());
        writeSettings(400, 300, {QStringLiteral("DataFolder=") + given});
        dialogs.confirmations.clear();
        start();
        EXPECT_EQ(form().dataFolder(), dataFolder());
        EXPECT_TRUE(dialogs.confirmations.isEmpty());
        stop();
        ProfileFile written;
        ASSERT_TRUE(written.load(iniPath()));
        EXPECT_EQ(written.get("Style", "DataFolder", "?"), given.toStdString());
    }
}

// The first run without a settings file leaves one with all keys and saves its month: beside the
// program when its data folder is there (portable use), else in the user's XDG folders, and then
// nothing is made beside the program.
TEST_F(Startup, FirstRunWithoutSettingsLeavesAFileWithAllKeys) {
    const QString home = m_dir.filePath(QStringLiteral("home"));
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME"), savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
    struct FirstRun {
        const char* name;
        bool dataFolderBeside;
        QString settingsFile;
        QString dataFolder;
    };
    const FirstRun cases[] = {
        {"portable", true, iniPath(), dataFolder()},
        {"installed", false, home + QStringLiteral("/config/tovimarelsky/tovimarelsky.ini"),
         home + QStringLiteral("/data/tovimarelsky/calendar/")},
    };
    for (const FirstRun& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataFolder()).removeRecursively();
        QFile::remove(iniPath());
        QDir(home).removeRecursively();
        if (c.dataFolderBeside) QDir().mkpath(dataFolder());
        start();
        // The window as the shipped settings give it: 841 x 594, fitted into the screen with its frame.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(area.contains(QRect(form().pos(), form().size() + QSize(0, 32))));
        EXPECT_GE(form().width(), std::min(841, area.width() - 16));
        EXPECT_EQ(form().dataFolder(), c.dataFolder);
        stop();
        ProfileFile ini;
        ASSERT_TRUE(ini.load(c.settingsFile));
        int keys = 0;
        for (const std::string& line : ini.lines()) keys += line.find('=') != std::string::npos;
        EXPECT_EQ(keys, 98);
        // Nothing was drawn: the month has no file.
        EXPECT_FALSE(QFile::exists(c.dataFolder + QStringLiteral("MEPO200212.DAT")));
        EXPECT_EQ(QFileInfo::exists(iniPath()), c.dataFolderBeside);
        EXPECT_EQ(QFileInfo::exists(dataFolder()), c.dataFolderBeside);
        EXPECT_TRUE(dialogs.messages.empty());
    }
    qputenv("XDG_CONFIG_HOME", savedConfig);
    qputenv("XDG_DATA_HOME", savedData);
}

// Neither beside the program nor in the user's folders can anything be written: one message, no
// window, and no file changed.
TEST_F(Startup, NoWritablePlaceIsOneMessageAndNothingChanges) {
    const QString home = m_dir.filePath(QStringLiteral("home"));
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME"), savedData = qgetenv("XDG_DATA_HOME");
    // Plain files where the folders must go block them, for root too.
    QDir(dataFolder()).removeRecursively();
    writeFile(dataFolder().chopped(1), "not a folder");
    writeFile(home, "not a folder");
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
    QMap<QString, QByteArray> before;
    for (const QFileInfo& f : QDir(m_dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) before[f.fileName()] = readFile(f.filePath());

    start();
    EXPECT_TRUE(form().refused());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].second.contains(QStringLiteral("設定とデータを保存できる場所がありません")))
        << dialogs.messages[0].second.toStdString();
    stop();
    m_windows.reset();
    QMap<QString, QByteArray> after;
    for (const QFileInfo& f : QDir(m_dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) after[f.fileName()] = readFile(f.filePath());
    EXPECT_EQ(after, before);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    qputenv("XDG_DATA_HOME", savedData);
}

TEST_F(Startup, MonthFileIsReplayedUnderTheOnTopLayers) {
    // A filled black box over the whole of day 1; the day numbers are set to lie over the scribbles.
    writeSettings(700, 600, {QStringLiteral("CalNumOnTop=1"), QStringLiteral("CalNumNormalColor1=255"),
                             QStringLiteral("UseCalNumSatColor1=1"), QStringLiteral("CalNumSatColor1=255"),
                             QStringLiteral("UseCalNumSunColor1=1"), QStringLiteral("CalNumSunColor1=255")});
    writeFile(monthFile(2002, 12),
              "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\nE\r\n0\r\n1\r\n0_15000000\r\n100000000_85000000\r\n!!\r\n");
    start();
    EXPECT_EQ(gml().ObjectCount, 1);
    const QImage img = pageImage();
    int red = 0, black = 0;
    for (int y = 100; y < 600; ++y)
        for (int x = 0; x < 700; ++x) {
            const QRgb p = img.pixel(x, y) & 0xFFFFFF;
            red += p == 0xFF0000;
            black += p == 0;
        }
    EXPECT_GT(black, 200000);
    EXPECT_GT(red, 50);  // day numbers in red drawn over the black box
}

TEST_F(Startup, BadInputStartsAndSaysWhatIsWrong) {
    QByteArray junk;
    for (int i = 0; i < 3000; ++i) junk.append(static_cast<char>((i * 131) & 0xFF));
    writeFile(iniPath(), junk);
    writeFile(dataFolder() + QStringLiteral("1_STUMP.BMP"), "this is no picture");
    QImage stamp(10, 8, QImage::Format_RGB32);
    stamp.fill(Qt::white);
    stamp.setPixel(4, 4, qRgb(255, 0, 0));
    ASSERT_TRUE(stamp.save(dataFolder() + QStringLiteral("3_STUMP.BMP"), "BMP"));
    start();
    EXPECT_TRUE(form().isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].second.contains(QStringLiteral("1_STUMP.BMP")));
    // The good stamp loaded with its mask; the bad one left its slot empty.
    EXPECT_TRUE(gml().StampPictures[1].isNull());
    ASSERT_FALSE(gml().StampMasks[3].isNull());
    EXPECT_EQ(gml().StampMasks[3].pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(gml().StampMasks[3].pixel(4, 4) & 0xFFFFFF, 0u);
    EXPECT_EQ(logLines().size(), 3u);
}

TEST_F(Startup, ClosingMaximisedKeepsTheLastNormalPlace) {
    writeSettings(500, 400);
    start();
    form().setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    stop();
    ProfileFile ini;
    ASSERT_TRUE(ini.load(iniPath()));
    EXPECT_EQ(ini.get("Form", "state", ""), "2");
    EXPECT_EQ(ini.get("Form", "width", ""), "500");
    EXPECT_EQ(ini.get("Form", "height", ""), std::to_string(400 + 27 + 19));
    EXPECT_EQ(ini.get("Form", "left", ""), "10");
}

// A holiday line with a malformed year column is named once, at the start; no month change
// says it again, and the months draw their day cells.
TEST_F(Startup, MalformedHolidayLineIsNamedOnceAtTheStart) {
    writeSettings(400, 300);
    {
        ProfileFile ini;
        ASSERT_TRUE(ini.load(iniPath()));
        ini.set("Style", "UseHolyday", "1");
        ASSERT_TRUE(ini.save(iniPath()));
    }
    writeFile(dataFolder() + QStringLiteral("holiday.txt"), "0101x999    bad\r\n1103        ok\r\n");
    start();
    ASSERT_EQ(form().iniMain()->UseHolyday, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].second.contains(QStringLiteral("x999")));
    for (int i = 0; i < 3; ++i) QTest::keyClick(&form(), Qt::Key_PageDown);
    for (int i = 0; i < 3; ++i) QTest::keyClick(&form(), Qt::Key_PageUp);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// The settings dialog opened while the window is maximised, cancelled or confirmed, keeps the
// normal place: the window comes back to 500 wide, not to the screen's size. The standard size
// button counts only with OK.
TEST_F(Startup, SettingsOpenedWhileMaximisedKeepTheNormalPlace) {
    struct Case {
        const char* name;
        bool standardSize;
        bool ok;
        int width, height;  // stored in the file at the end
    } cases[] = {
        {"cancelled", false, false, 500, 446},
        {"confirmed", false, true, 500, 446},
        {"standard size, cancelled", true, false, 500, 446},
        {"standard size, confirmed", true, true, 841, 594},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(500, 400);
        start();
        form().setWindowState(Qt::WindowMaximized);
        QApplication::processEvents();
        ASSERT_GT(form().width(), 500);
        QTimer::singleShot(0, [&] {
            TPropertyForm& settings = m_windows->propertyForm();
            if (c.standardSize) settings.btnOrgSizeClick(nullptr);
            if (c.ok) settings.btnOKClick(nullptr);
            else settings.reject();
        });
        handle([&] { form().btnPropertyClick(); });
        QApplication::processEvents();
        if (!(c.standardSize && c.ok)) {
            EXPECT_TRUE(form().windowState().testFlag(Qt::WindowMaximized));
        }
        stop();  // closed maximised: the place stored before the dialog stands
        ProfileFile ini;
        ASSERT_TRUE(ini.load(iniPath()));
        if (c.standardSize && c.ok) {
            // The standard size, as far as the screen holds it.
            EXPECT_GT(std::stoi(ini.get("Form", "width", "0")), 700);
            EXPECT_GT(std::stoi(ini.get("Form", "height", "0")), 500);
        } else {
            EXPECT_EQ(ini.get("Form", "width", ""), std::to_string(c.width));
            EXPECT_EQ(ini.get("Form", "height", ""), std::to_string(c.height));
        }
    }
}

// The first window's standard size, larger than the screen (841 x 594 at 200 % on a 1600 x 1200
// screen; here the test screen is narrower than 841), opens fitted into the screen's available area.
TEST_F(Startup, FirstWindowLargerThanTheScreenOpensFittedIntoIt) {
    writeFile(iniPath(), "[Style]\r\nYMAreaSize=12\r\n");  // as the shipped file: no window place
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(area.width(), 841) << "the test needs a screen narrower than the standard window";
    start();
    QApplication::processEvents();
    // The frame counts: a title bar above the window and its borders lie on the screen as well.
    EXPECT_TRUE(area.contains(QRect(form().pos(), form().size() + QSize(0, 32))))
        << form().x() << "," << form().y() << " " << form().width() << "x" << form().height() << " in " << area.x()
        << "," << area.y() << " " << area.width() << "x" << area.height();
    EXPECT_LT(form().width(), area.width());
    EXPECT_GE(form().width(), area.width() - 16);
}

}  // namespace
}  // namespace tv::test
