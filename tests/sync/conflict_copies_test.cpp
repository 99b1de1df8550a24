// The conflict copies sync engines leave beside a month file: recognised by each engine's names,
// their objects taken into the month, and the copies moved among the month's versions.
#include "sync_copy.h"

#include "history/versions.h"
#include "support/scripted_dialogs.h"
#include "sync/conflict_copies.h"
#include "sync/conflict_copy_watch.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

namespace tv::test {
namespace {

// A conflict copy of MEPO200212.DAT as each engine names it.
const char* const kEngineNames[] = {
    "MEPO200212.sync-conflict-20261218-083012-ABCDEFG.DAT",            // Syncthing
    "MEPO200212 (conflicted copy 2026-12-18 083012).DAT",              // Nextcloud
    "MEPO200212_conflict-20261218-083012.DAT",                         // ownCloud
    "MEPO200212 (laptop-at-work's conflicted copy 2026-12-18).DAT",    // Dropbox
    "MEPO200212 (laptop-at-work's conflicted copy 2026-12-18 (1)).DAT",
};

TEST(ConflictCopies, EachEnginesNamesAndOnlyThem) {
    for (const char* name : kEngineNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(monthOfConflictCopy(QString::fromUtf8(name)), QStringLiteral("MEPO200212.DAT"));
    }
    const char* const others[] = {
        "MEPO200212.DAT",
        "MEPO200212.DAT.conflict-20261218-083012",  // kept aside by the program itself
        "MEPO200212.DAT.refused",
        "MEPO200212.DAT.AbC123",                    // a save's temporary file
        "MEPO2002.sync-conflict-20261218-083012-ABCDEFG.DAT",
        "NOTE200212.sync-conflict-20261218-083012-ABCDEFG.DAT",
        "MEPO200212 (copy).DAT",
        "MEPO200212.sync-conflict-20261218-083012-ABCDEFG.DAT.tmp",
    };
    for (const char* name : others) EXPECT_EQ(monthOfConflictCopy(QString::fromUtf8(name)), QString()) << name;
}

class TakenIn : public ::testing::Test {
protected:
    TakenIn() : home(dir.filePath(QStringLiteral("home"))), work(dir.filePath(QStringLiteral("work"))) {}
    // A month file holding `ids`, made by a copy of the program elsewhere, put in home's folder as `to`.
    void monthOf(const Ids& ids, const QString& to) {
        SyncCopy maker(dir.filePath(QStringLiteral("maker")));
        QFile::remove(maker.file());
        maker.load();
        for (int id : ids) maker.add(id);
        ASSERT_TRUE(maker.save().ok);
        QFile::remove(home.folder() + QLatin1Char('/') + to);
        ASSERT_TRUE(QFile::copy(maker.file(), home.folder() + QLatin1Char('/') + to));
    }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    SyncCopy home, work;
};

// Both machines save the month before either saw the other's save; the engine keeps work's file
// under the month's name on home and renames home's as its conflict copy. Home then follows the
// disk: its own object 2 is not lost.
TEST_F(TakenIn, ASavedObjectSurvivesTheEngineKeepingTheOtherFile) {
    for (const char* copyName : kEngineNames) {
        SCOPED_TRACE(copyName);
        QFile::remove(home.file());
        QFile::remove(work.file());
        QDir(versionsFolder(home.file())).removeRecursively();
        home.load();
        home.add(1);
        ASSERT_TRUE(home.save().ok);
        syncFile(home, work);
        work.load();
        home.add(2);
        work.add(3);
        ASSERT_TRUE(home.save().ok);
        ASSERT_TRUE(work.save().ok);
        const QString copy = home.folder() + QLatin1Char('/') + QString::fromUtf8(copyName);
        ASSERT_TRUE(QFile::rename(home.file(), copy));
        ASSERT_TRUE(QFile::copy(work.file(), home.file()));

        const MonthSync result = home.follow();
        EXPECT_EQ(result.conflictCopies, QStringList{QString::fromUtf8(copyName)});
        EXPECT_TRUE(result.logReplaced);
        Ids log = home.log();
        std::sort(log.begin(), log.end());
        EXPECT_EQ(log, (Ids{1, 2, 3}));
        EXPECT_EQ(fileIds(home.file()), home.log());
        // The copy went among the month's versions, whole.
        EXPECT_FALSE(QFile::exists(copy));
        bool kept = false;
        for (const MonthVersion& v : listVersions(home.file())) kept = kept || fileIds(v.path) == (Ids{1, 2});
        EXPECT_TRUE(kept);
        // The next look finds nothing more to do.
        EXPECT_TRUE(home.follow().conflictCopies.isEmpty());
        EXPECT_FALSE(home.follow().written);
    }
}

TEST_F(TakenIn, ACopyWithNothingNewIsMovedAndOneThatIsNoMonthStays) {
    home.load();
    home.add(1);
    home.add(2);
    ASSERT_TRUE(home.save().ok);
    const QString same = home.folder() + QStringLiteral("/MEPO200212.sync-conflict-20261218-083012-ABCDEFG.DAT");
    const QString garbled = home.folder() + QStringLiteral("/MEPO200212 (conflicted copy 2026-12-18 083013).DAT");
    ASSERT_TRUE(QFile::copy(home.file(), same));
    {
        QFile f(garbled);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a month\r\n");
    }
    const QByteArray before = [&] {
        QFile f(home.file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const MonthSync result = home.save();
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.written);  // nothing new: the month file stays as it was
    EXPECT_EQ(result.conflictCopies, QStringList{QFileInfo(same).fileName()});
    EXPECT_FALSE(QFile::exists(same));
    EXPECT_TRUE(QFile::exists(garbled));
    EXPECT_EQ(home.log(), (Ids{1, 2}));
    QFile f(home.file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(TakenIn, OtherMonthsOfTheFolderAtTheStart) {
    monthOf({5}, QStringLiteral("MEPO200301.DAT"));
    monthOf({5, 6, 6}, QStringLiteral("MEPO200301.sync-conflict-20261218-083012-ABCDEFG.DAT"));
    monthOf({7}, QStringLiteral("MEPO200302 (conflicted copy 2026-12-18 083012).DAT"));  // no month file
    monthOf({1}, QStringLiteral("MEPO200212.DAT"));
    monthOf({1, 9}, QStringLiteral("MEPO200212_conflict-20261218-083012.DAT"));  // the month shown
    const QString folder = home.folder() + QLatin1Char('/');

    QStringList taken = takeInConflictCopiesOfFolder(folder, folder + QStringLiteral("MEPO200212.DAT"));
    taken.sort();
    EXPECT_EQ(taken, (QStringList{QStringLiteral("MEPO200301.sync-conflict-20261218-083012-ABCDEFG.DAT"),
                                  QStringLiteral("MEPO200302 (conflicted copy 2026-12-18 083012).DAT")}));
    EXPECT_EQ(fileIds(folder + QStringLiteral("MEPO200301.DAT")), (Ids{5, 6, 6}));
    EXPECT_EQ(fileIds(folder + QStringLiteral("MEPO200302.DAT")), (Ids{7}));
    EXPECT_EQ(listVersions(folder + QStringLiteral("MEPO200301.DAT")).size(), 2u);  // the copy, and the file it replaced
    EXPECT_EQ(fileIds(folder + QStringLiteral("MEPO200212.DAT")), (Ids{1}));  // left to the month shown
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("MEPO200212_conflict-20261218-083012.DAT")));
}

// While the program runs, a copy of a month no window shows is taken in a moment after it appears,
// on a thread of the watch's own; the month shown keeps its copies for its document, until another
// month is shown.
TEST_F(TakenIn, OtherMonthsWhenTheFolderChanges) {
    const QString folder = home.folder() + QLatin1Char('/');
    monthOf({5}, QStringLiteral("MEPO200301.DAT"));
    monthOf({1}, QStringLiteral("MEPO200212.DAT"));
    ConflictCopyWatch watch(folder, 100, 60000);
    watch.setShownFile(folder + QStringLiteral("MEPO200212.DAT"));
    QSignalSpy taken(&watch, &ConflictCopyWatch::taken);
    QTest::qWait(300);
    EXPECT_EQ(taken.count(), 0);  // the month files' own writes leave nothing to take in

    const QString other = QStringLiteral("MEPO200301.sync-conflict-20261218-083012-ABCDEFG.DAT");
    const QString shown = QStringLiteral("MEPO200212_conflict-20261218-083012.DAT");
    monthOf({5, 6}, other);
    monthOf({1, 9}, shown);
    ASSERT_TRUE(taken.wait(5000));
    EXPECT_EQ(taken.front().front().toStringList(), QStringList{other});
    EXPECT_EQ(fileIds(folder + QStringLiteral("MEPO200301.DAT")), (Ids{5, 6}));
    EXPECT_FALSE(QFile::exists(folder + other));
    EXPECT_EQ(listVersions(folder + QStringLiteral("MEPO200301.DAT")).size(), 2u);  // the copy, and the file it replaced
    EXPECT_EQ(fileIds(folder + QStringLiteral("MEPO200212.DAT")), (Ids{1}));
    EXPECT_TRUE(QFile::exists(folder + shown));

    // Another month shown: the copy of the one shown before is taken in at the next change.
    watch.setShownFile(folder + QStringLiteral("MEPO200301.DAT"));
    monthOf({5, 6, 7}, QStringLiteral("MEPO200301 (conflicted copy 2026-12-18 083013).DAT"));
    ASSERT_TRUE(taken.wait(5000));
    EXPECT_EQ(taken.back().front().toStringList(), QStringList{shown});
    EXPECT_EQ(fileIds(folder + QStringLiteral("MEPO200212.DAT")), (Ids{1, 9}));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("MEPO200301 (conflicted copy 2026-12-18 083013).DAT")));
}

}  // namespace
}  // namespace tv::test
