// Where the program finds its settings file and its data folder.
#include "settings/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tv::test {
namespace {

// An empty file is enough, since the tests here need only its presence.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(AppPaths, SettingsFileBesideTheProgramIsNamedAfterIt) {
    QTemporaryDir dir;
    // The name follows the program's: a suffix is replaced and a bare name gets .ini added, so
    // my.calendar leads to my.ini.
    const struct {
        const char* program;
        const char* settings;
    } cases[] = {
        {"tovimarelsky", "tovimarelsky.ini"},
        {"tovimarelsky.exe", "tovimarelsky.ini"},
        {"my.calendar", "my.ini"},
    };
    for (const auto& c : cases) {
        // The cases share one folder. In the last one tovimarelsky.ini still lies there, and only
        // the file named after the program may be picked.
        touch(dir.filePath(QString::fromLatin1(c.settings)));  // the program is set up beside itself
        // The callback gets the path of the settings file and returns the DataFolder stored in it;
        // an empty answer means that none was chosen.
        QString askedWith;
        const AppPaths paths =
            resolveAppPaths(dir.filePath(QString::fromLatin1(c.program)), PlaceUse::ReadOnly, [&](const QString& file) {
                askedWith = file;
                return QString();
            });
        EXPECT_EQ(paths.settingsFile, dir.filePath(QString::fromLatin1(c.settings))) << c.program;
        // The DataFolder setting is read from the same file.
        EXPECT_EQ(askedWith, paths.settingsFile) << c.program;
        EXPECT_TRUE(paths.error.isEmpty());
    }
}

TEST(AppPaths, DataFolderIsTheStoredOneWhenItExistsElseTheResolvedCalendar) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("tovimarelsky"));
    touch(dir.filePath(QStringLiteral("tovimarelsky.ini")));
    const QString defaultFolder = dir.filePath(QStringLiteral("calendar")) + QLatin1Char('/');
    const QString own = dir.filePath(QStringLiteral("my data"));
    ASSERT_TRUE(QDir().mkpath(own));
    const QString file = dir.filePath(QStringLiteral("a file"));
    touch(file);
    const struct {
        QString stored;
        QString folder;
        bool isDefault;
    } cases[] = {
        {own, own + QLatin1Char('/'), false},
        {own + QLatin1Char('/'), own + QLatin1Char('/'), false},
        {QString(), defaultFolder, true},
        {dir.filePath(QStringLiteral("gone")), defaultFolder, true},
        {file, defaultFolder, true},  // a file is no folder
        // Relative: from the settings file's folder, not from the working folder.
        {QStringLiteral("my data"), own + QLatin1Char('/'), false},
        {QStringLiteral("./my data/"), own + QLatin1Char('/'), false},
        {QStringLiteral("gone"), defaultFolder, true},
    };
    for (const auto& c : cases) {
        // Each case hands its stored text straight to the resolver, so the settings file itself
        // can stay empty.
        const AppPaths paths = resolveAppPaths(program, PlaceUse::ReadOnly, [&](const QString&) { return c.stored; });
        EXPECT_EQ(paths.dataFolder, c.folder) << c.stored.toStdString();
        EXPECT_EQ(paths.dataFolderIsDefault, c.isDefault) << c.stored.toStdString();
        // chosenFolder keeps the user's choice as an absolute path even when it cannot be used:
        // for "gone" it names that folder while dataFolder falls back to calendar. It is empty
        // only when nothing was stored.
        if (c.stored.isEmpty()) EXPECT_TRUE(paths.chosenFolder.isEmpty());
        else EXPECT_TRUE(QDir::isAbsolutePath(paths.chosenFolder)) << paths.chosenFolder.toStdString();
    }
    // The default folder is only named, not made.
    EXPECT_FALSE(QFileInfo::exists(defaultFolder));
}

// A program folder that holds neither place sends both to the user's folders.
TEST(AppPaths, NothingBesideTheProgramMeansTheUsersFolders) {
    QTemporaryDir dir;
    // The user's folders differ between machines, so the expected paths are asked for at run time.
    const Places user = userPlaces();
    const AppPaths paths =
        resolveAppPaths(dir.filePath(QStringLiteral("tovimarelsky")), PlaceUse::Write, [](const QString&) { return QString(); });
    EXPECT_TRUE(paths.error.isEmpty()) << paths.error.toStdString();
    EXPECT_EQ(paths.settingsFile, user.settingsFile);
    // userPlaces() names the folder without the closing slash that dataFolder carries.
    EXPECT_EQ(paths.dataFolder, user.dataFolder + QLatin1Char('/'));
    EXPECT_TRUE(paths.dataFolderIsDefault);
    // Asking with PlaceUse::Write must not put a settings file beside the program.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("tovimarelsky.ini"))));
}

}  // namespace
}  // namespace tv::test
