// Two copies of the program, as on two machines, on two folders that a sync service copies back and
// forth: each case says what they do, and the month must hold every object once, in the stated
// order, with a conflict copy only where no merge can keep both sides.
#include "sync_copy.h"

#include "support/scripted_dialogs.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace tv::test {
namespace {

class SyncedSave : public ::testing::Test {
protected:
    SyncedSave() : home(dir.filePath(QStringLiteral("home"))), work(dir.filePath(QStringLiteral("work"))) {}
    // Both start from a month of `ids`, synced to both folders.
    void startWith(const Ids& ids) {
        home.load();
        for (int id : ids) home.add(id);
        ASSERT_TRUE(home.save().ok);
        syncFile(home, work);
        home.load();
        work.load();
    }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    SyncCopy home, work;
};

struct Case {
    const char* name;
    Ids start;
    std::function<void(SyncCopy& home, SyncCopy& work)> run;
    Ids month;           // the month in both folders at the end
    int conflictCopies;  // in the folder that saved last
};

TEST_F(SyncedSave, TwoMachinesKeepEveryObjectOnce) {
    const Case cases[] = {
        {"both add", {1},
         [](SyncCopy& h, SyncCopy& w) {
             h.add(2);
             w.add(3);
             ASSERT_TRUE(h.save().ok);
             syncFile(h, w);
             ASSERT_TRUE(w.save().merged);
         },
         {1, 2, 3}, 0},
        {"one undoes", {1, 2},
         [](SyncCopy& h, SyncCopy& w) {
             h.undo();
             ASSERT_TRUE(h.save().ok);
             syncFile(h, w);
             w.add(3);
             ASSERT_TRUE(w.save().merged);
         },
         {1, 3}, 0},
        {"one clears", {1, 2},
         [](SyncCopy& h, SyncCopy& w) {
             h.clear();
             h.add(4);
             ASSERT_TRUE(h.save().ok);
             syncFile(h, w);
             w.add(3);
             ASSERT_TRUE(w.save().merged);
         },
         {4, 3}, 0},
        {"both save in the same second", {1},
         [](SyncCopy& h, SyncCopy& w) {
             // The file arrives in the same second as the other side saves: same time, same length
             // (the objects differ only in their numbers), told apart by its content.
             h.add(2);
             w.add(3);
             ASSERT_TRUE(h.save().ok);
             syncFile(h, w);
             const QDateTime arrived = QFileInfo(w.file()).lastModified();
             ASSERT_TRUE(w.save().merged);
             ASSERT_LE(arrived.secsTo(QFileInfo(w.file()).lastModified()), 1);
         },
         {1, 2, 3}, 0},
        {"one side's file is refused", {1},
         [](SyncCopy& h, SyncCopy& w) {
             QFile bad(h.file());
             ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
             bad.write("damaged\r\n");
             bad.close();
             syncFile(h, w);
             w.add(3);
             const MonthSync s = w.save();
             ASSERT_FALSE(s.keptAside.isEmpty());
         },
         {1, 3}, 1},
        {"the limit is reached", {},
         [](SyncCopy& h, SyncCopy& w) {
             for (int i = 0; i < 1000; ++i) h.add(1000 + i);
             ASSERT_TRUE(h.save().ok);
             syncFile(h, w);
             w.load();
             for (int i = 0; i < 15; ++i) h.add(3000 + i);
             for (int i = 0; i < 15; ++i) w.add(4000 + i);
             ASSERT_TRUE(h.save().ok);
             syncFile(h, w);
             // 1030 objects together, more than a month holds: the other side's version is kept
             // beside the file, and this side's is the month.
             const MonthSync s = w.save();
             ASSERT_FALSE(s.merged);
             ASSERT_FALSE(s.keptAside.isEmpty());
         },
         {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& folder : {home.folder(), work.folder()}) {
            QDir d(folder);
            for (const QString& f : d.entryList(QDir::Files)) d.remove(f);
        }
        dialogs.messages.clear();
        startWith(c.start);
        c.run(home, work);
        syncFile(work, home);
        home.follow();
        Ids expected = c.month;
        if (std::string(c.name) == "the limit is reached") {
            for (int i = 0; i < 1000; ++i) expected.push_back(1000 + i);
            for (int i = 0; i < 15; ++i) expected.push_back(4000 + i);
        }
        EXPECT_EQ(fileIds(work.file()), expected);
        EXPECT_EQ(fileIds(home.file()), expected);
        EXPECT_EQ(work.log(), expected);
        EXPECT_EQ(home.log(), expected);
        EXPECT_EQ(conflictCopies(work.folder()), c.conflictCopies);
        EXPECT_EQ(static_cast<int>(dialogs.messages.size()), c.conflictCopies);
    }
}

TEST_F(SyncedSave, NothingIsWrittenWhenNothingChanged) {
    // A month that never held an object gets no file.
    home.load();
    EXPECT_FALSE(home.save().written);
    EXPECT_FALSE(QFile::exists(home.file()));
    // A month whose log is what its file holds is not written again: the file keeps its time.
    home.add(1);
    ASSERT_TRUE(home.save().written);
    const QDateTime written = QFileInfo(home.file()).lastModified();
    QThread::msleep(20);
    home.load();
    const MonthSync again = home.save();
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.written);
    EXPECT_EQ(QFileInfo(home.file()).lastModified(), written);
    // A change drawn and undone again is no change either.
    home.add(2);
    home.undo();
    EXPECT_FALSE(home.save().written);
    // Emptied by hand: the file is written, now holding no object.
    home.clear();
    EXPECT_TRUE(home.save().written);
    EXPECT_EQ(fileIds(home.file()), Ids{});
}

TEST_F(SyncedSave, FollowingTheDiskTakesChangesAndIgnoresTouches) {
    startWith({1});
    // Touched elsewhere, same content: nothing happens.
    {
        QFile f(work.file());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime));
    }
    MonthSync s = work.follow();
    EXPECT_FALSE(s.changedElsewhere);
    EXPECT_FALSE(s.logReplaced);
    // Changed elsewhere, nothing unsaved here: the log becomes the file's, nothing is written.
    home.add(2);
    ASSERT_TRUE(home.save().ok);
    syncFile(home, work);
    s = work.follow();
    EXPECT_TRUE(s.logReplaced);
    EXPECT_FALSE(s.written);
    EXPECT_EQ(work.log(), (Ids{1, 2}));
    // With something unsaved here, the merge is written at once.
    home.add(3);
    ASSERT_TRUE(home.save().ok);
    syncFile(home, work);
    work.add(4);
    s = work.follow();
    EXPECT_TRUE(s.logReplaced);
    EXPECT_TRUE(s.written);
    EXPECT_EQ(fileIds(work.file()), (Ids{1, 2, 3, 4}));
}

}  // namespace
}  // namespace tv::test
