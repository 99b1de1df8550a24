// Where the settings file and the data folder are found: beside the program when it is set up there
// and writable, else in the user's XDG folders, filled from the shared data at the first start without
// overwriting anything; the reader's variant writes nothing.
#include "settings/user_places.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tv::test {
namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = it.fileInfo().isDir() ? QByteArray("<dir>") : readFile(path);
    }
    return files;
}

// An installed program: prefix/bin, and the shared data where the install puts it; the user's XDG
// folders in the same temporary folder.
class UserPlacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        bin = root.filePath(QStringLiteral("prefix/bin"));
        ASSERT_TRUE(QDir().mkpath(bin));
        shared = QDir::cleanPath(bin + QStringLiteral("/" TV_SHARED_DATA_RELATIVE));
        ASSERT_TRUE(writeFile(shared + QStringLiteral("/tovimarelsky.ini"), "[Style]\r\nUseHolyday=1\r\n"));
        ASSERT_TRUE(writeFile(shared + QStringLiteral("/calendar/holiday.txt"), "shipped holidays\r\n"));
        ASSERT_TRUE(writeFile(shared + QStringLiteral("/calendar/0_STUMP.BMP"), "BM shipped stamp"));
        // Installed files are often read-only; the user's copies must not be.
        QFile::setPermissions(shared + QStringLiteral("/tovimarelsky.ini"), QFile::ReadOwner | QFile::ReadOther);
        home = root.filePath(QStringLiteral("home"));
        setEnv("XDG_CONFIG_HOME", home + QStringLiteral("/config"));
        setEnv("XDG_DATA_HOME", home + QStringLiteral("/data"));
        beside = {bin + QStringLiteral("/tovimarelsky.ini"), bin + QStringLiteral("/calendar")};
        user = {home + QStringLiteral("/config/tovimarelsky/tovimarelsky.ini"), home + QStringLiteral("/data/tovimarelsky/calendar")};
    }
    void TearDown() override {
        for (auto it = savedEnv.begin(); it != savedEnv.end(); ++it) {
            if (it.value().isNull()) qunsetenv(it.key().constData());
            else qputenv(it.key().constData(), it.value());
        }
        QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void setEnv(const char* name, const QString& value) {
        if (!savedEnv.contains(name)) savedEnv[name] = qgetenv(name);
        qputenv(name, value.toLocal8Bit());
    }

    QTemporaryDir root;
    QString bin, shared, home;
    Places beside, user;
    QMap<QByteArray, QByteArray> savedEnv;
};

enum class Beside { Nothing, DataFolder, SettingsFile, DataFolderIsAFile, ReadOnlyProgramFolder };
enum class Wins { Beside, User, Shared };

struct PlaceCase {
    const char* name;
    Beside beside;
    PlaceUse use;
    Wins settings;
    Wins data;
};

const PlaceCase kPlaceCases[] = {
    {"installed, nothing beside: the user's folders", Beside::Nothing, PlaceUse::Write, Wins::User, Wins::User},
    {"portable data folder", Beside::DataFolder, PlaceUse::Write, Wins::Beside, Wins::Beside},
    {"portable settings file alone", Beside::SettingsFile, PlaceUse::Write, Wins::Beside, Wins::Beside},
    {"a file where the data folder belongs", Beside::DataFolderIsAFile, PlaceUse::Write, Wins::User, Wins::User},
    {"program folder cannot be written", Beside::ReadOnlyProgramFolder, PlaceUse::Write, Wins::User, Wins::User},
    {"reader, first start not made: the shared data", Beside::Nothing, PlaceUse::ReadOnly, Wins::Shared, Wins::Shared},
    {"reader, portable", Beside::DataFolder, PlaceUse::ReadOnly, Wins::Beside, Wins::Beside},
    {"reader, blocked beside", Beside::DataFolderIsAFile, PlaceUse::ReadOnly, Wins::Shared, Wins::Shared},
};

TEST_F(UserPlacesTest, WhichPlaceWins) {
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        QDir(bin).removeRecursively();
        QDir(home).removeRecursively();
        QDir().mkpath(bin);
        switch (c.beside) {
        case Beside::Nothing: break;
        case Beside::DataFolder: QDir().mkpath(beside.dataFolder); break;
        case Beside::SettingsFile: ASSERT_TRUE(writeFile(beside.settingsFile, "[Form]\r\n")); break;
        case Beside::DataFolderIsAFile: ASSERT_TRUE(writeFile(beside.dataFolder, "not a folder")); break;
        case Beside::ReadOnlyProgramFolder:
            if (::geteuid() == 0) continue;  // permissions do not bind root; the blocking file above stands in
            QDir().mkpath(beside.dataFolder);
            QFile::setPermissions(beside.dataFolder, QFile::ReadOwner | QFile::ExeOwner);
            QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner);
            break;
        }
        setEnv("XDG_CONFIG_HOME", home + QStringLiteral("/config"));
        setEnv("XDG_DATA_HOME", home + QStringLiteral("/data"));
        const auto besideBefore = snapshot(bin);

        const ResolvedPlaces r = resolvePlaces(beside, bin, c.use);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        const auto expect = [&](Wins wins, const QString& besidePath, const QString& userPath, const QString& sharedPath) {
            return wins == Wins::Beside ? besidePath : wins == Wins::User ? userPath : sharedPath;
        };
        EXPECT_EQ(r.places.settingsFile.toStdString(),
                  expect(c.settings, beside.settingsFile, user.settingsFile, shared + QStringLiteral("/tovimarelsky.ini")).toStdString());
        EXPECT_EQ(r.places.dataFolder.toStdString(),
                  expect(c.data, beside.dataFolder, user.dataFolder, shared + QStringLiteral("/calendar")).toStdString());
        EXPECT_EQ(r.beside, c.settings == Wins::Beside);
        // The resolver never writes beside the program; it writes the user's folders only when it
        // chose them for writing.
        EXPECT_EQ(snapshot(bin), besideBefore);
        EXPECT_EQ(QFileInfo::exists(home), c.use == PlaceUse::Write && c.settings == Wins::User);
        QFile::setPermissions(beside.dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// The first start copies the shared settings and data as the user's own, writable files.
TEST_F(UserPlacesTest, FirstStartFillsTheUserPlacesFromTheSharedData) {
    const ResolvedPlaces r = resolvePlaces(beside, bin, PlaceUse::Write);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(readFile(user.settingsFile), QByteArray("[Style]\r\nUseHolyday=1\r\n"));
    // By the mode bits: root may write any file, the user may not.
    EXPECT_TRUE(QFileInfo(user.settingsFile).permissions().testFlag(QFile::WriteOwner));
    const QMap<QString, QByteArray> shipped = {{QStringLiteral("holiday.txt"), "shipped holidays\r\n"},
                                               {QStringLiteral("0_STUMP.BMP"), "BM shipped stamp"}};
    EXPECT_EQ(snapshot(user.dataFolder), shipped);
    EXPECT_TRUE(QFileInfo(user.dataFolder + QStringLiteral("/holiday.txt")).permissions().testFlag(QFile::WriteOwner));
    // Nothing but the data folder itself is left in its parent (no filling folder).
    EXPECT_EQ(QDir(QFileInfo(user.dataFolder).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("calendar")});
}

// Later starts keep what the user has: the settings, the month files, a changed holiday list, and a
// stamp the user removed stays removed.
TEST_F(UserPlacesTest, LaterStartsOverwriteNothing) {
    ASSERT_TRUE(writeFile(user.settingsFile, "[Form]\r\nleft=7\r\n"));
    ASSERT_TRUE(writeFile(user.dataFolder + QStringLiteral("/holiday.txt"), "my holidays\r\n"));
    ASSERT_TRUE(writeFile(user.dataFolder + QStringLiteral("/MEPO202612.DAT"), "#2\r\n"));
    const auto before = snapshot(home);
    const ResolvedPlaces r = resolvePlaces(beside, bin, PlaceUse::Write);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(snapshot(home), before);

    // A missing settings file alone is copied again; the data folder is left as it is.
    QFile::remove(user.settingsFile);
    resolvePlaces(beside, bin, PlaceUse::Write);
    EXPECT_EQ(readFile(user.settingsFile), QByteArray("[Style]\r\nUseHolyday=1\r\n"));
    EXPECT_FALSE(QFileInfo::exists(user.dataFolder + QStringLiteral("/0_STUMP.BMP")));
}

// Without shared data (a program copied on its own) the folders are made empty.
TEST_F(UserPlacesTest, NoSharedDataMakesEmptyPlaces) {
    ASSERT_TRUE(QDir(root.filePath(QStringLiteral("prefix/share"))).removeRecursively());
    const ResolvedPlaces r = resolvePlaces(beside, bin, PlaceUse::Write);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo(user.dataFolder).isDir());
    EXPECT_TRUE(snapshot(user.dataFolder).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(user.settingsFile));
    EXPECT_TRUE(QFileInfo(QFileInfo(user.settingsFile).absolutePath()).isDir());
}

// Neither beside the program nor in the user's folders: one message naming both places, and nothing
// is changed anywhere. A plain file where a folder must go blocks it, for root too.
TEST_F(UserPlacesTest, NoWritablePlaceIsOneMessageAndChangesNothing) {
    struct Blocked {
        const char* name;
        QString blocker;  // a plain file put where a folder must be made
        QString named;    // the place the message names
    };
    const Blocked cases[] = {
        {"config folder", home + QStringLiteral("/config"), home + QStringLiteral("/config/tovimarelsky")},
        {"data folder", home + QStringLiteral("/data/tovimarelsky"), user.dataFolder},
    };
    for (const Blocked& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home).removeRecursively();
        ASSERT_TRUE(writeFile(c.blocker, "a file, not a folder"));
        ASSERT_TRUE(writeFile(beside.dataFolder, "a file, not a folder"));
        const auto besideBefore = snapshot(bin);
        const auto sharedBefore = snapshot(shared);

        const ResolvedPlaces r = resolvePlaces(beside, bin, PlaceUse::Write);
        EXPECT_TRUE(r.error.contains(QStringLiteral("設定とデータを保存できる場所がありません"))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(bin)) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(c.named)) << r.error.toStdString();
        EXPECT_EQ(readFile(c.blocker), QByteArray("a file, not a folder"));
        EXPECT_EQ(snapshot(bin), besideBefore);
        EXPECT_EQ(snapshot(shared), sharedBefore);
    }
}

}  // namespace
}  // namespace tv::test
