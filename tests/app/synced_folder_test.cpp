// The window on a data folder that other machines share: it follows changes of the month shown,
// writes a month only when its content changes, lets a later start on this machine bring it
// forward, and is never shut out by another machine's presence or a lock left in the folder.
#include "app_fixture.h"
#include "page_check.h"

#include "scribble/gml.h"
#include "history/versions.h"
#include "month/month_document.h"
#include "sync/data_folder_lock.h"
#include "sync/object_record.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QThread>

namespace tv::test::synced_folder {
namespace {

const QByteArray kHeader("Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\n");
// A short pen stroke of that colour, each colour at a place of its own.
QByteArray dot(int color) {
    const QByteArray at = QByteArray::number(10000000 + color % 1000 * 50000);
    return "A\r\n" + QByteArray::number(color) + "\r\n3\r\n" + at + "_" + at + "\r\n5000000_5000000\r\n!!\r\n";
}

class SyncedFolder : public AppFixture {
protected:
    void SetUp() override { writeSettings(640, 480); }
    void startFast() { startWithDelay(100); }
};

TEST_F(SyncedFolder, TheMonthShownFollowsItsFileWithinThreeSeconds) {
    writeFile(monthFile(2002, 12), kHeader + dot(255));
    startFast();
    ASSERT_EQ(gml().ObjectCount, 1);
    const QImage before = pageImage();

    // Touched elsewhere, same content: nothing happens.
    const quint64 revision = gml().Revision;
    {
        QFile f(monthFile(2002, 12));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime));
    }
    QTest::qWait(2500);
    EXPECT_EQ(gml().Revision, revision);

    // Another machine adds an object: shown within 3 s, without a message and without a write here.
    const QByteArray theirs = kHeader + dot(255) + dot(65280);
    QElapsedTimer clock;
    clock.start();
    writeFile(monthFile(2002, 12), theirs);
    ASSERT_TRUE(waitFor([] { return gml().ObjectCount == 2; }, 3000));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_NE(pageImage(), before);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(readFile(monthFile(2002, 12)), theirs);

    // With a stroke drawn here and not saved yet, their next object is merged in and written.
    scribbleOn();
    click(40, 60);
    writeFile(monthFile(2002, 12), theirs + dot(16711680));
    ASSERT_TRUE(waitFor([] { return gml().ObjectCount == 4; }, 3000));
    ASSERT_TRUE(waitFor([&] { return readFile(monthFile(2002, 12)).count("!!") == 5; }, 3000));
    const QByteArray merged = readFile(monthFile(2002, 12));
    EXPECT_TRUE(merged.startsWith(theirs + dot(16711680)));  // theirs first, then the one drawn here
    EXPECT_TRUE(QDir(dataFolder()).entryList({QStringLiteral("*.conflict-*")}).isEmpty());
}

TEST_F(SyncedFolder, ConflictCopiesAreTakenInAndSaid) {
    // Left by a sync engine: one of the month shown before the start, one of another month.
    writeFile(monthFile(2002, 12), kHeader + dot(255));
    writeFile(dataFolder() + "MEPO200212.sync-conflict-20021201-101010-ABCDEFG.DAT", kHeader + dot(255) + dot(65280));
    writeFile(monthFile(2003, 1), kHeader + dot(1));
    writeFile(dataFolder() + "MEPO200301 (conflicted copy 2002-12-01 101010).DAT", kHeader + dot(2));
    startFast();
    EXPECT_EQ(gml().ObjectCount, 2);
    EXPECT_TRUE(form().CalPanelVersion->text().contains(QStringLiteral("同期の競合コピーを取り込みました")));
    EXPECT_TRUE(form().CalPanelVersion->text().contains(QStringLiteral("MEPO200301 (conflicted copy")));
    EXPECT_EQ(readFile(monthFile(2002, 12)), kHeader + dot(255) + dot(65280));
    EXPECT_EQ(readFile(monthFile(2003, 1)), kHeader + dot(1) + dot(2));
    EXPECT_TRUE(QDir(dataFolder()).entryList({"MEPO*conflict*"}, QDir::Files).isEmpty());
    const QImage before = pageImage();

    // One that arrives while the month is shown: on the page within 3 s.
    writeFile(dataFolder() + "MEPO200212_conflict-20021201-101011.DAT", kHeader + dot(255) + dot(16711680));
    ASSERT_TRUE(waitFor([] { return gml().ObjectCount == 3; }, 3000));
    EXPECT_NE(pageImage(), before);
    EXPECT_TRUE(form().CalPanelVersion->text().contains(QStringLiteral("MEPO200212_conflict-20021201-101011.DAT")));

    // One of a month not shown that arrives while the program runs: taken in a moment later, and said.
    const QString later = QStringLiteral("MEPO200301.sync-conflict-20021201-101012-ABCDEFG.DAT");
    writeFile(dataFolder() + later, kHeader + dot(1) + dot(3));
    ASSERT_TRUE(waitFor([&] { return !QFile::exists(dataFolder() + later); }, 5000));
    EXPECT_EQ(readFile(monthFile(2003, 1)), kHeader + dot(1) + dot(2) + dot(3));
    ASSERT_TRUE(waitFor([&] { return form().CalPanelVersion->text().contains(later); }, 2000));
    EXPECT_EQ(gml().ObjectCount, 3);  // the month shown is as it was
    EXPECT_TRUE(dialogs.messages.empty());
    stop();
    EXPECT_EQ(readFile(monthFile(2002, 12)), kHeader + dot(255) + dot(65280) + dot(16711680));
    EXPECT_TRUE(QDir(dataFolder()).entryList({"MEPO*conflict*"}, QDir::Files).isEmpty());
}

TEST_F(SyncedFolder, ARestoreBringsBackWhatAnUndoRemovedForGood) {
    // The month document alone, as the window drives it: a stroke drawn and saved, undone and
    // saved (recorded as removed), then a version holding it restored.
    MonthDocument doc(dataFolder());
    doc.show(QDate(2002, 12, 1));
    auto draw = [](int color) {
        for (const std::string& line : {std::string("A"), std::to_string(color), std::string("1"),
                                         std::string("1000_1000"), std::string("0_0")})
            AddLogLine(line);
        EndScribbleObject();
    };
    draw(255);
    ASSERT_TRUE(doc.save().ok);
    draw(65280);
    ASSERT_TRUE(doc.save().ok);
    doc.undo();
    ASSERT_TRUE(doc.save().ok);
    ASSERT_EQ(objectsOf(doc.lines()).size(), 1u);
    const std::vector<MonthVersion> versions = listVersions(monthFile(2002, 12));
    ASSERT_FALSE(versions.empty());
    ASSERT_TRUE(doc.restore(versions.front().path).ok);  // the month with both strokes
    EXPECT_EQ(objectsOf(doc.lines()).size(), 2u);
    // Saving and following the disk keep it: the restore is recorded as this machine's doing.
    ASSERT_TRUE(doc.save().ok);
    doc.markDiskChanged();
    doc.followDisk();
    EXPECT_EQ(objectsOf(doc.lines()).size(), 2u);
    EXPECT_EQ(readFile(monthFile(2002, 12)).count("!!"), 3);
    EXPECT_TRUE(QFile::exists(objectRecordPath(monthFile(2002, 12), DataFolderLock::thisMachine())));
}

TEST_F(SyncedFolder, MonthsAreWrittenOnlyWhenTheirContentChanges) {
    writeFile(monthFile(2002, 12), kHeader + dot(255));
    QFile f(monthFile(2002, 12));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    startFast();
    QTest::keyClick(&form(), Qt::Key_PageDown);
    QTest::keyClick(&form(), Qt::Key_PageDown);
    QTest::keyClick(&form(), Qt::Key_PageUp);
    QTest::keyClick(&form(), Qt::Key_PageUp);
    form().resize(form().size() + QSize(20, 10));
    QApplication::processEvents();
    stop();
    EXPECT_EQ(QFileInfo(monthFile(2002, 12)).lastModified(), old);
    EXPECT_FALSE(QFile::exists(monthFile(2003, 1)));
    EXPECT_FALSE(QFile::exists(monthFile(2003, 2)));
}

TEST_F(SyncedFolder, AnotherMachinesPresenceIsNamedOnceAndShutsNobodyOut) {
    // The presence of the copy on machine "laptop-at-work", refreshed a minute ago and synced along,
    // and the lock an older copy of the program left in the folder, empty.
    const QString theirs = DataFolderLock::machineFolder(dataFolder(), QStringLiteral("laptop0123")) +
                           DataFolderLock::presenceFileName();
    QDir().mkpath(QFileInfo(theirs).path());
    writeFile(theirs, "tovimarelsky presence\nhost=laptop-at-work\npid=4242\ntime=" +
                          QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODateWithMs).toLatin1() + "\n");
    writeFile(dataFolder() + QStringLiteral(".tovimarelsky.lock"), "");
    start();
    EXPECT_FALSE(form().refused());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(form().CalPanelVersion->text().contains(QStringLiteral("laptop-at-work")));
    scribbleOn();
    click(40, 60);
    stop();
    EXPECT_EQ(readFile(monthFile(2002, 12)).count("!!"), 2);
    // The other machine's presence is left to it.
    EXPECT_TRUE(readFile(theirs).contains("laptop-at-work"));
}

TEST_F(SyncedFolder, ASecondStartOnThisMachineBringsTheWindowForwardAndEnds) {
    // The program itself, started a second time beside its settings and data folder.
    const QString program = programFile();
    ASSERT_TRUE(QFile::copy(QStringLiteral(TV_PROGRAM_FILE), program));
    start();
    form().showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(form().isMinimized());

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (second.state() != QProcess::NotRunning && clock.elapsed() < 20000) QTest::qWait(20);
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second start did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    QTest::qWait(50);
    EXPECT_FALSE(form().isMinimized());
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
    // It wrote nothing: no settings of its own over this window's.
    EXPECT_FALSE(QString::fromLocal8Bit(second.readAllStandardError()).contains(QStringLiteral("使用中")));
}

}  // namespace
}  // namespace tv::test::synced_folder
