// Saves keep the content they replace once, unchanged saves keep nothing, versions never collide,
// a copy stands in where links are impossible, and a restore can be undone.
#include "history/versions.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv::test {
namespace {

// Checks how saving a month file keeps what it replaces, using real files in temporary folders.
// Most tests go through save(), which writes the month and insists that both the write and the
// keeping of a version went well, then compare the version contents, newest first, with the
// expected list. Tests that expect a failure, or want no version, call writeMonthFile directly and
// look at the MonthWrite it returns. The disk-full test stands apart from the fixture, with a
// small disk of its own and a version clock it steers itself.
class VersionsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // An unopenable file gives a marker text, so it cannot pass for an empty one and shows up
    // plainly in a failed comparison.
    static QByteArray readBytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    // The contents of the month's versions, newest first.
    std::vector<QByteArray> versionContents() const {
        std::vector<QByteArray> contents;
        for (const MonthVersion& v : listVersions(month)) contents.push_back(readBytes(v.path));
        return contents;
    }
    // An ASSERT leaves only this helper, not the calling test. Since it also requires that no
    // version failed, tests that block the versions folder cannot use it for that save.
    void save(const QByteArray& bytes) {
        const MonthWrite w = writeMonthFile(month, bytes);
        ASSERT_TRUE(w.written) << w.error.toStdString();
        ASSERT_FALSE(w.versionFailed);
        ASSERT_EQ(readBytes(month), bytes);
    }

    QTemporaryDir dir;
    // Members are initialised in the order they are declared, so this must stay below dir, whose
    // path it uses.
    QString month = dir.filePath("MEPO200210.DAT");
};

TEST_F(VersionsTest, EachChangingSaveKeepsTheReplacedContentOnce) {
    using List = std::vector<QByteArray>;
    save("A");
    EXPECT_EQ(versionContents(), List{}) << "a new file replaces nothing";
    save("B");
    EXPECT_EQ(versionContents(), List{"A"});
    save("B");
    EXPECT_EQ(versionContents(), List{"A"}) << "an unchanged save keeps nothing";
    save("CC");
    save("DD");  // same length, other bytes
    // CC's save kept B and DD's save kept CC. DD is the month's present content, so it is not in
    // the list. A comparison by length alone would have missed CC.
    EXPECT_EQ(versionContents(), (List{"CC", "B", "A"}));
    EXPECT_TRUE(versionsFolder(month).startsWith(dir.path() + "/.versions/MEPO200210/"));
    for (const MonthVersion& v : listVersions(month)) {
        EXPECT_TRUE(QFileInfo(v.path).fileName().startsWith("MEPO200210-")) << v.path.toStdString();
        EXPECT_TRUE(v.path.endsWith(".DAT"));
    }
}

TEST_F(VersionsTest, SavesWithoutVersionsKeepNothing) {
    save("A");
    const MonthWrite w = writeMonthFile(month, "B", KeepVersion::No);
    EXPECT_TRUE(w.written);
    EXPECT_TRUE(w.version.isEmpty());
    EXPECT_TRUE(listVersions(month).empty());
}

TEST_F(VersionsTest, VersionsKeptInTheSameMillisecondSortAndDoNotCollide) {
    save("first");
    // Both versions get this one time, so their names can differ only in the sequence part.
    const QDateTime when = QDateTime::currentDateTimeUtc();
    const QString a = keepVersionOf(month, when);
    // Written without a version of its own; otherwise a third entry would join the two made by
    // hand.
    ASSERT_TRUE(writeMonthFile(month, "second", KeepVersion::No).written);
    const QString b = keepVersionOf(month, when);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_LT(QFileInfo(a).fileName(), QFileInfo(b).fileName()) << "the second takes the next sequence";
    const std::vector<MonthVersion> listed = listVersions(month);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].path, b);
    EXPECT_EQ(readBytes(listed[0].path), "second");
    EXPECT_EQ(readBytes(listed[1].path), "first");
}

TEST_F(VersionsTest, AVersionIsAFileOfItsOwnOnceTheMonthIsReplaced) {
    save("old");
    save("new");
    const std::vector<MonthVersion> listed = listVersions(month);
    ASSERT_EQ(listed.size(), 1u);
    struct stat version {}, current {};
    ASSERT_EQ(stat(QFile::encodeName(listed[0].path).constData(), &version), 0);
    ASSERT_EQ(stat(QFile::encodeName(month).constData(), &current), 0);
    // A save must put a new file in the month's place. If it wrote into the old one, a linked
    // version would share the same bytes and turn into "new" as well.
    EXPECT_NE(version.st_ino, current.st_ino);
    EXPECT_EQ(version.st_nlink, 1u) << "the link is the old file's only name now";
}

// A versions folder on another file system cannot take a link: the version is a copy there.
TEST_F(VersionsTest, WhereLinksAreImpossibleAWholeCopyIsKept) {
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable()) GTEST_SKIP() << "no second file system to link across";
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/versions-XXXXXX"));
    ASSERT_TRUE(elsewhere.isValid());
    // The link is made before the first save, so everything written below .versions lands on the
    // other file system.
    ASSERT_TRUE(QFile::link(elsewhere.path(), dir.filePath(".versions")));
    save("old");
    save("new");
    save("newer");
    EXPECT_EQ(versionContents(), (std::vector<QByteArray>{"new", "old"}));
    // Hidden files are counted too, because a leftover whose name starts with a dot would
    // otherwise go unseen.
    EXPECT_EQ(QDir(versionsFolder(month)).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary copy is left behind";
}

TEST_F(VersionsTest, ARestoreKeepsWhatItReplacesAndCanBeUndone) {
    save("monday");
    save("tuesday");
    // Taken while monday is the only version; after the restore, front() is tuesday.
    const QString monday = listVersions(month).front().path;
    MonthWrite w = restoreVersion(month, monday);
    ASSERT_TRUE(w.written);
    EXPECT_EQ(readBytes(month), "monday");
    // Restoring does not use up the version: monday stays in the list below the tuesday that was
    // just replaced.
    EXPECT_EQ(versionContents(), (std::vector<QByteArray>{"tuesday", "monday"}));
    EXPECT_EQ(w.version, listVersions(month).front().path) << "the restore names the version it kept";

    // Undone: the version the restore kept goes back in its turn.
    w = restoreVersion(month, w.version);
    ASSERT_TRUE(w.written);
    EXPECT_EQ(readBytes(month), "tuesday");
    // Monday appears twice because the undo replaced it again. A version is kept for each
    // replacement, even when an older one holds the same bytes.
    EXPECT_EQ(versionContents(), (std::vector<QByteArray>{"monday", "tuesday", "monday"}));
}

TEST_F(VersionsTest, ARestoreOfAMissingVersionChangesNothing) {
    save("kept");
    const MonthWrite w = restoreVersion(month, dir.filePath(".versions/MEPO200210/gone.DAT"));
    EXPECT_FALSE(w.written);
    EXPECT_FALSE(w.error.isEmpty());
    EXPECT_EQ(readBytes(month), "kept");
    // The restore has to fail before it keeps the present content, or a version of "kept" would be
    // listed here.
    EXPECT_TRUE(listVersions(month).empty());
}

TEST_F(VersionsTest, AFailedSaveKeepsNoVersionAndTheOldFile) {
    // A plain file used as a folder makes the write fail for every user, root included, which
    // permission bits would not.
    const QString notAFolder = dir.filePath("plain");
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString inside = notAFolder + "/MEPO200210.DAT";
    const MonthWrite w = writeMonthFile(inside, "x");
    EXPECT_FALSE(w.written);
    EXPECT_TRUE(w.version.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(".versions")));
}

TEST_F(VersionsTest, OtherFilesInTheFolderAreNotListed) {
    save("a");
    save("b");
    ASSERT_TRUE(QDir().mkpath(versionsFolder(month)));
    // The second name belongs to a longer month name that begins with this one: "MEPO2002101-"
    // passes a test for "MEPO200210" but not one for "MEPO200210-".
    for (const char* name : {"MEPO200210-notatime-00.DAT", "MEPO2002101-20260101-000000-000-00.DAT", "notes.txt",
                             ".keep-abc123"}) {
        QFile other(versionsFolder(month) + name);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(versionContents(), std::vector<QByteArray>{"a"});
}

// A versions folder that is a file, or that may not be read, is named, never taken for a month
// without versions; the saves still write the month.
TEST_F(VersionsTest, AVersionsFolderThatCannotBeReadIsNamed) {
    struct Case {
        const char* what;
        QString blocked;  // the path named
        bool asFolder;    // a folder that may not be read, rather than a file
    } cases[] = {
        {".versions is a file", dir.filePath(".versions"), false},
        {"the month's folder is a file", dir.filePath(".versions/MEPO200210"), false},
        {"the month's folder may not be read", dir.filePath(".versions/MEPO200210"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asFolder && geteuid() == 0) continue;  // root reads folders whatever their bits say
        // Each case starts from nothing. The last one may have left .versions as a file or as a
        // folder, hence both removals. The month goes too, because saving over the old "b" would
        // keep a version and create the very folder the case wants to block.
        QDir(dir.filePath(".versions")).removeRecursively();
        QFile::remove(dir.filePath(".versions"));
        QFile::remove(month);
        save("a");
        // Makes only the parent, so that the blocked path itself is still free for the file or
        // folder below.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.blocked).path()));
        if (c.asFolder) {
            ASSERT_TRUE(QDir().mkpath(c.blocked));
            QFile::setPermissions(c.blocked, QFileDevice::WriteOwner);
        } else {
            QFile blocker(c.blocked);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        const VersionListing listing = readVersions(month);
        EXPECT_TRUE(listing.versions.empty());
        EXPECT_TRUE(listing.problem.contains(QDir::toNativeSeparators(c.blocked))) << listing.problem.toStdString();
        EXPECT_TRUE(listing.problem.contains(c.asFolder ? QStringLiteral("権限") : QStringLiteral("ファイルになっている")))
            << listing.problem.toStdString();
        // The month is written although its old content could not be kept; versionFailed is what
        // tells the caller.
        const MonthWrite w = writeMonthFile(month, "b");
        EXPECT_TRUE(w.written);
        EXPECT_TRUE(w.versionFailed);
        EXPECT_EQ(readBytes(month), "b");
        // Without these rights back, the folder could not be opened for removal by a user other
        // than root.
        if (c.asFolder) QFile::setPermissions(c.blocked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QDir(dir.filePath(".versions")).removeRecursively();
    QFile::remove(dir.filePath(".versions"));
    EXPECT_TRUE(readVersions(month).problem.isEmpty()) << "no versions folder yet is no problem";
}

// A data folder on a small file system that fills up. Versions of two months take most of it: a save
// that finds no room removes the oldest versions beyond each month's newest few and is written; a
// save too large for any room that could be made fails, names the full disk, and leaves the file and
// the newest versions as they were; a read-only file system is named as such.
TEST(FullDisk, OldVersionsMakeRoomAndTheNewestFewStay) {
    SmallDisk disk(400);
    if (!disk.isValid()) GTEST_SKIP() << disk.why().toStdString();
    const QString june = disk.path() + "/MEPO202606.DAT", july = disk.path() + "/MEPO202607.DAT";
    const auto bytes = [](char c, int kilobytes) { return QByteArray(kilobytes * 1024, c); };
    const auto versionsOf = [](const QString& month) { return static_cast<int>(listVersions(month).size()); };
    QDateTime clock = QDateTime::currentDateTimeUtc();
    // Every reading moves the clock on a minute, so no two versions share a time and all of june's
    // are older than july's.
    setVersionClock([&clock] { return clock = clock.addSecs(60); });
    for (char c : {'a', 'b', 'c', 'd', 'e', 'f'}) ASSERT_TRUE(writeMonthFile(june, bytes(c, 30)).written);
    for (char c : {'a', 'b', 'c', 'd', 'e'}) ASSERT_TRUE(writeMonthFile(july, bytes(c, 30)).written);
    // The first save of a month replaces nothing, so six saves leave five versions and five leave
    // four.
    ASSERT_EQ(versionsOf(june), 5);
    ASSERT_EQ(versionsOf(july), 4);
    // 10 KB is too little for the 30 KB save that follows, so it must make room first.
    ASSERT_TRUE(disk.fillLeaving(10 * 1024));

    MonthWrite w = writeMonthFile(june, bytes('N', 30));
    EXPECT_TRUE(w.written) << w.error.toStdString();
    EXPECT_EQ(w.versionsRemovedForRoom, 2) << "june's two oldest, kept before any of july's";
    EXPECT_FALSE(w.versionFailed);
    // Five versions, less the two removed, plus the one this save kept: 5 - 2 + 1 = 4.
    EXPECT_EQ(versionsOf(june), 4);
    EXPECT_EQ(versionsOf(july), 4);
    QFile file(june);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes('N', 30));
    file.close();

    ASSERT_TRUE(disk.fillLeaving(0));
    // Each month has four versions and may lose one. That frees about 60 KB, far short of 200, so
    // the save fails after the removals, and no version of july's present content is added.
    w = writeMonthFile(july, bytes('M', 200));
    EXPECT_FALSE(w.written);
    EXPECT_EQ(w.trouble, WriteTrouble::NoSpace);
    EXPECT_EQ(w.versionsRemovedForRoom, 2) << "one of june's and one of july's, beyond their newest three";
    EXPECT_EQ(versionsOf(june), kKeepWhenFull);
    EXPECT_EQ(versionsOf(july), kKeepWhenFull);
    file.setFileName(july);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes('e', 30)) << "the file as it was";
    file.close();
    EXPECT_EQ(QDir(disk.path()).entryList({"MEPO*.DAT.*"}, QDir::Files | QDir::Hidden), QStringList{})
        << "no temporary file left";

    // With room again, the next failure can only come from the read-only state, not from a full
    // disk.
    disk.unfill();
    ASSERT_TRUE(disk.setReadOnly(true));
    w = writeMonthFile(july, bytes('R', 1));
    EXPECT_FALSE(w.written);
    EXPECT_EQ(w.trouble, WriteTrouble::ReadOnly);
    EXPECT_TRUE(disk.setReadOnly(false));
    setVersionClock({});
}

}  // namespace
}  // namespace tv::test
