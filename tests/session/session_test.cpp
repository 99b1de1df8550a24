// The start-up session: what it resolves and loads, and that its end undoes every binding.
#include "session/session.h"

#include "common/cp932.h"
#include "render/cal_wrt.h"
#include "scribble/gml.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tv::test {
namespace {

// Each test gets a new fixture and so an empty folder that stands for the program's own. The state
// behind calWrt() and gml() is shared by the whole process, so what a session binds there can
// reach later tests.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString program() const { return dir.filePath(QStringLiteral("tovimarelsky")); }
    // Replaces what the file held. f closes at the end of the scope, so the bytes are on disk when
    // this returns.
    void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(SessionTest, DefaultDataFolderIsMadeOnlyWhenAskedAndNeverStored) {
    // An empty settings file is enough to keep the session in this folder. Without one, the user's
    // own folders would be used and the paths below would not match.
    write(dir.filePath(QStringLiteral("tovimarelsky.ini")), "");  // set up beside the program
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        const QString calendar = dir.filePath(QStringLiteral("calendar"));
        // Each pass starts without the folder, so isDir() below tells what this session did and
        // not what an earlier pass left.
        QDir(calendar).removeRecursively();
        SessionOptions o;
        o.programFile = program();
        o.saveSettings = false;
        o.keepDefaultDataFolder = keep;
        Session session(std::move(o));
        session.loadSettings();
        EXPECT_EQ(session.settingsFile(), dir.filePath(QStringLiteral("tovimarelsky.ini")));
        EXPECT_EQ(session.dataFolder(), calendar + QLatin1Char('/'));
        EXPECT_EQ(QFileInfo(calendar).isDir(), keep);
        // The resolved default is not copied into the settings, so an empty setting goes on
        // meaning the calendar folder beside the program.
        EXPECT_EQ(session.settings().DataFolder, std::string());
        EXPECT_EQ(session.monthFile(2002, 9), calendar + QStringLiteral("/MEPO200209.DAT"));
    }
}

// DataFolder as the user gave it, empty or relative (to the settings file's folder), stays so in the
// settings file after a run that writes it; the program folder copied elsewhere with `cp -a` then
// uses its own data, not the original's, whatever the working folder is.
TEST_F(SessionTest, AnEmptyOrRelativeDataFolderStaysAsGivenAndACopyUsesItsOwn) {
    const struct {
        const char* setting;
        const char* folder;  // the data folder, relative to the program's folder
    } cases[] = {{"", "calendar"}, {"calendar", "calendar"}, {"my data", "my data"}, {"../shared/cal", "../shared/cal"}};
    // The working folder belongs to the whole process, so it is put back after each case for what
    // runs next.
    const QString elsewhere = QDir::currentPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        // The two program folders have different parents, so even ../shared/cal leads to two
        // places: first/shared/cal and second/shared/cal.
        const QString original = root.filePath(QStringLiteral("first/app")), copy = root.filePath(QStringLiteral("second/app"));
        for (const QString& folder : {original, copy}) {
            ASSERT_TRUE(QDir().mkpath(folder + QLatin1Char('/') + QString::fromUtf8(c.folder)));
            write(folder + QStringLiteral("/tovimarelsky.ini"), QByteArray("[Style]\r\nDataFolder=") + c.setting + "\r\n");
        }
        ASSERT_TRUE(QDir::setCurrent(root.path()));  // a working folder that holds neither
        for (const QString& folder : {original, copy}) {
            SessionOptions o;
            o.programFile = folder + QStringLiteral("/tovimarelsky");
            o.keepDefaultDataFolder = true;
            {
                Session session(std::move(o));
                session.loadSettings();
                // cleanPath folds the dots away: first/app/../shared/cal is expected as
                // first/shared/cal/, with the closing slash that dataFolder() carries.
                EXPECT_EQ(session.dataFolder(),
                          QDir::cleanPath(folder + QLatin1Char('/') + QString::fromUtf8(c.folder)) + QLatin1Char('/'));
                EXPECT_TRUE(session.missingChosenFolder().isEmpty());
                ASSERT_TRUE(session.settings().SaveSettings());
            }
            QFile ini(folder + QStringLiteral("/tovimarelsky.ini"));
            ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
            // The line end is part of the match. For the empty setting, DataFolder= alone would
            // also match a line with a path after it.
            EXPECT_TRUE(ini.readAll().contains(QByteArray("DataFolder=") + c.setting + "\r\n"));
        }
        ASSERT_TRUE(QDir::setCurrent(elsewhere));
    }
}

// A data folder whose path holds characters code page 932 lacks, chosen by the user, is found again
// at the next start; the settings file stays code page 932 bytes.
TEST_F(SessionTest, DataFolderWithAnyCharactersIsFoundAgainAtTheNextStart) {
    const QString calendar = dir.filePath(QString::fromUtf8("Café 한 😀/calendar/"));
    ASSERT_TRUE(QDir().mkpath(calendar));
    const QString ini = dir.filePath(QStringLiteral("tovimarelsky.ini"));
    {
        TIni_Main settings;
        settings.SetFileName(ini);
        settings.SetDataFolder(toCp932(QDir::toNativeSeparators(calendar.chopped(1))));
        ASSERT_TRUE(settings.SaveSettings());
    }
    // The second run reads the settings file as the first session left it, so a path spoiled by a
    // whole run shows up here.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        SessionOptions o;
        o.programFile = program();
        o.keepDefaultDataFolder = true;
        Session session(std::move(o));
        session.loadSettings();
        EXPECT_EQ(session.dataFolder(), calendar);
        EXPECT_EQ(fromCp932(session.settings().DataFolder) + QLatin1Char('/'), calendar);
    }
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Each character the code page lacks stands as its hexadecimal code point: é is U+00E9 and is
    // written with E9. The emoji gives one such reference although QString holds it as two units.
    EXPECT_TRUE(text.contains("Caf&#xE9; &#xD55C; &#x1F600;/calendar")) << text.toStdString();
}

TEST_F(SessionTest, GivenFilesWinAndAReadOnlySessionNeverWritesItsSettings) {
    const QString data = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(data));
    const QString ini = dir.filePath(QStringLiteral("other.ini"));
    // DataFolder names a folder that exists, so the folder given in the options has to win over a
    // stored one that would work.
    const QByteArray text = "[Palette]\r\npensize=3\r\n[Style]\r\nDataFolder=" + dir.path().toUtf8() + "\r\n";
    write(ini, text);
    {
        SessionOptions o;
        o.programFile = program();
        o.settingsFile = ini;
        o.dataFolder = data;
        o.saveSettings = false;
        Session session(std::move(o));
        session.loadSettings();
        EXPECT_EQ(session.settings().Palette.pensize, 3);
        EXPECT_EQ(session.dataFolder(), data + QLatin1Char('/'));
        // Gives the session a change it could save. With saveSettings off, its end must drop the 5
        // and leave pensize=3 in the file.
        session.settings().SetPalettePensize(5);
    }
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), text);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("tovimarelsky.ini"))));
}

TEST_F(SessionTest, EndUndoesTheBindingsOfRendererLogAndStamps) {
    const QString data = dir.filePath(QStringLiteral("calendar")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(data));
    // The number at the start of the file name picks the slot: 2_STUMP.BMP is found as
    // StampPictures[2].
    QImage stamp(8, 8, QImage::Format_RGB32);
    stamp.fill(Qt::red);
    ASSERT_TRUE(stamp.save(data + QStringLiteral("2_STUMP.BMP"), "BMP"));
    // The entry gives month and day without a year, so it also answers for 1 January 2003 below.
    write(data + QStringLiteral("holiday.txt"), "0101        New Year\r\n");
    write(dir.filePath(QStringLiteral("tovimarelsky.ini")), "");
    // Declared outside the block because the log keeps a pointer to it: the store has to outlive
    // the session that binds it.
    ScribbleLines store;
    {
        SessionOptions o;
        o.programFile = program();
        o.saveSettings = false;
        o.today = QDate(2002, 10, 3);
        Session session(std::move(o));
        // Settings come first: the options give no data folder, and the holiday file and the stamp
        // lie in the one found here.
        session.loadSettings();
        session.loadHolidays();
        session.loadStamps();
        session.bindRenderer();
        session.bindLog(store);
        // The renderer points at objects inside the session, not at copies. They die with it, so
        // these pointers must be null after the block.
        EXPECT_EQ(calWrt().IniMain, &session.settings());
        EXPECT_EQ(calWrt().HolidayChecker, &session.holidays());
        EXPECT_EQ(calWrt().PictureFolder, data);
        EXPECT_EQ(calWrt().Today, QDate(2002, 10, 3));
        EXPECT_EQ(session.holidays().GetHolidayName(2003, 1, 1), "New Year");
        EXPECT_FALSE(gml().StampPictures[2].isNull());
        EXPECT_EQ(store, (ScribbleLines{kLogTitle, "#2", "!!"}));
        const PageScribbles scribbles = session.scribbles();
        EXPECT_EQ(scribbles.lines, &store);
        EXPECT_EQ(scribbles.stampPictures, &gml().StampPictures);
    }
    EXPECT_EQ(calWrt().IniMain, nullptr);
    EXPECT_EQ(calWrt().HolidayChecker, nullptr);
    EXPECT_EQ(gml().store, nullptr);
    EXPECT_TRUE(gml().StampPictures[2].isNull());
    EXPECT_TRUE(gml().StampMasks[2].isNull());
}

TEST_F(SessionTest, StampsReadButNeverTakenLeaveTheProgramsStampsAlone) {
    // The stamps of the running window's session, then a second session (a copy refused the folder)
    // that reads its folder's stamps and ends without taking them.
    const QString mine = dir.filePath(QStringLiteral("mine"));
    const QString other = dir.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(mine) && QDir().mkpath(other));
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(mine + QStringLiteral("/2_STUMP.BMP"), "BMP"));
    SessionOptions o;
    o.programFile = program();
    o.saveSettings = false;
    o.dataFolder = mine;
    Session first(o);
    // Reading and taking are two steps: readStamps() leaves the program's stamps as they are, and
    // takeStamps() puts the session's in their place.
    first.readStamps();
    first.takeStamps();
    ASSERT_EQ(gml().StampPictures[2].size(), QSize(4, 3));
    {
        o.dataFolder = other;
        Session refused(o);
        refused.readStamps();
        EXPECT_EQ(gml().StampPictures[2].size(), QSize(4, 3));  // read, not yet the program's
    }
    // A session that took its stamps clears them at its end; this one took none. The first session
    // is still alive, so its picture and mask must remain.
    EXPECT_EQ(gml().StampPictures[2].size(), QSize(4, 3));
    EXPECT_FALSE(gml().StampMasks[2].isNull());
}

}  // namespace
}  // namespace tv::test
