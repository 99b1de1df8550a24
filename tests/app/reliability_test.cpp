#include "app_fixture.h"

#include "sync/data_folder_lock.h"
#include "palette/drawing_state.h"
#include "scribble/gml.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

namespace tv::test {
namespace {

class Reliability : public AppFixture {
protected:
    void SetUp() override { writeSettings(600, 400); }
};

TEST_F(Reliability, RefusedMonthFileIsKeptAsideBeforeAnySave) {
    const QByteArray old("Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#3\r\n!!\r\nA\r\n0\r\n1\r\n5_5\r\n!!\r\n");
    writeFile(monthFile(2002, 12), old);
    start();
    // The message names the file and where it was kept.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QString said = dialogs.messages[0].second;
    EXPECT_TRUE(said.startsWith(QStringLiteral("データが不正で処理できません\r\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(monthFile(2002, 12) + QStringLiteral("\r\n"))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(monthFile(2002, 12) + QStringLiteral(".refused"))) << said.toStdString();
    EXPECT_EQ(readFile(monthFile(2002, 12) + QStringLiteral(".refused")), old);
    QTest::keyClick(&form(), Qt::Key_PageDown);
    EXPECT_EQ(readFile(monthFile(2002, 12) + QStringLiteral(".refused")), old);
    EXPECT_FALSE(QFile::exists(monthFile(2002, 12)));  // nothing was drawn since
}

TEST_F(Reliability, ADamagedObjectHidesNothingAfterItAndIsReportedOncePerDisplay) {
    // Two red filled boxes with a line between them whose second point is no number.
    writeFile(monthFile(2002, 12), "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\n"
                                   "E\r\n255\r\n1\r\n10000000_10000000\r\n10000000_10000000\r\n!!\r\n"
                                   "C\r\n0\r\n1\r\n0_0\r\n1_x\r\n!!\r\n"
                                   "E\r\n255\r\n1\r\n60000000_60000000\r\n10000000_10000000\r\n!!\r\n");
    start();
    const QStringList once{QStringLiteral("'x' は整数ではありません")};
    EXPECT_EQ(dialogs.messageTexts(), once);
    const auto redShare = [this](double fx, double fy) {
        const QImage img = pageImage();
        const QRect box(int(img.width() * fx), int(img.height() * fy), img.width() / 10, img.height() / 10);
        int red = 0;
        for (int y = box.top() + 2; y < box.bottom() - 1; ++y)
            for (int x = box.left() + 2; x < box.right() - 1; ++x) red += (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
        return double(red) / ((box.width() - 3) * (box.height() - 3));
    };
    EXPECT_GT(redShare(0.1, 0.1), 0.5);
    EXPECT_GT(redShare(0.6, 0.6), 0.5) << "the box after the damaged object is painted";
    EXPECT_EQ(gml().ObjectCount, 3);

    // Every display reports it once again; nothing is lost when the month is left and saved.
    dialogs.messages.clear();
    QTest::keyClick(&form(), Qt::Key_PageDown);
    QTest::keyClick(&form(), Qt::Key_PageUp);
    EXPECT_EQ(dialogs.messageTexts(), once);
    EXPECT_GT(redShare(0.6, 0.6), 0.5);

    // Undo takes whole objects away, the damaged one as one of them, and never counts below zero.
    for (int expected : {2, 1, 0, 0}) {
        QTest::keyClick(&form(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(gml().ObjectCount, expected);
    }
    EXPECT_LT(redShare(0.6, 0.6), 0.1);
    EXPECT_EQ(objectLines(), std::vector<std::string>{});
}

// A month file of `strokes` pen strokes of 30 points, with a filled box, a line whose second point
// is no number and an eraser stroke among them; large enough to be read ahead of the change to it.
QByteArray bigMonthFile(int strokes, const char* mark = "#2") {
    QByteArray bytes = QByteArray("Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n") + mark + "\r\n!!\r\n";
    quint32 state = 12345;
    const auto next = [&](int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<quint32>(range));
    };
    for (int i = 0; i < strokes; ++i) {
        if (i == strokes / 3) bytes += "E\r\n255\r\n1\r\n20000000_20000000\r\n30000000_30000000\r\n!!\r\n";
        if (i == strokes / 2) bytes += "C\r\n0\r\n1\r\n0_0\r\n1_x\r\n!!\r\n";
        bytes += i == 2 * strokes / 3 ? "I\r\n0\r\n1\r\n" : "A\r\n" + QByteArray::number(next(0x1000000)) + "\r\n" +
                                                              QByteArray::number(2 + next(4)) + "\r\n";
        bytes += QByteArray::number(next(90000000)) + "_" + QByteArray::number(next(90000000)) + "\r\n";
        for (int k = 1; k < 30; ++k)
            bytes += QByteArray::number(next(1600000) - 800000) + "_" + QByteArray::number(next(1600000) - 800000) + "\r\n";
        bytes += "!!\r\n";
    }
    return bytes;
}

TEST_F(Reliability, AMonthReadAheadOfItsChangeShowsAndKeepsWhatItsFileHolds) {
    const QByteArray file = bigMonthFile(300);
    ASSERT_GT(file.size(), 100 * 1024);
    writeFile(monthFile(2003, 1), file);
    start();
    const QStringList once{QStringLiteral("'x' は整数ではありません")};
    QTest::keyClick(&form(), Qt::Key_PageDown);
    ASSERT_EQ(form().currentDate(), QDate(2003, 1, 1));
    EXPECT_EQ(dialogs.messageTexts(), once);
    EXPECT_EQ(gml().ObjectCount, 302);
    const QImage readAhead = pageImage();
    // The same month shown again is read and replayed in turn, after its save: the same picture.
    dialogs.messages.clear();
    handle([&] { form().btnSelYMClick(); });
    EXPECT_EQ(dialogs.messageTexts(), once);
    EXPECT_EQ(gml().ObjectCount, 302);
    EXPECT_EQ(pageImage(), readAhead);
    EXPECT_EQ(readFile(monthFile(2003, 1)), file);
    // What was read ahead is what the file is compared with at the next save: another copy's undo
    // of the last object meanwhile is taken in, and the file stays as that copy left it.
    writeFile(monthFile(2003, 1), bigMonthFile(301));
    dialogs.messages.clear();
    QTest::keyClick(&form(), Qt::Key_PageDown);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(QDir(dataFolder()).entryList({QStringLiteral("MEPO200301.DAT.conflict-*")}).isEmpty());
    EXPECT_EQ(readFile(monthFile(2003, 1)), bigMonthFile(301));
}

TEST_F(Reliability, ARefusedMonthFileReadAheadIsKeptAsideAsAnyOther) {
    const QByteArray file = bigMonthFile(300, "#3");
    writeFile(monthFile(2003, 1), file);
    start();
    QTest::keyClick(&form(), Qt::Key_PageDown);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].second.startsWith(QStringLiteral("データが不正で処理できません")));
    EXPECT_TRUE(dialogs.messages[0].second.endsWith(monthFile(2003, 1) + QStringLiteral(".refused")));
    EXPECT_EQ(gml().ObjectCount, 0);
    EXPECT_EQ(readFile(monthFile(2003, 1) + QStringLiteral(".refused")), file);
}

TEST_F(Reliability, TextBeingTypedAtCloseIsSaved) {
    start();
    scribbleOn();
    setTool(Tool::Text);
    drag(QPoint(50, 50), QPoint(200, 120));
    QTest::keyClicks(form().InputMemo(), QStringLiteral("note"));
    stop();
    EXPECT_TRUE(readFile(monthFile(2002, 12)).contains("\r\nnote\r\n!!\r\n"));
}

TEST_F(Reliability, FailedSaveKeepsTheMonthAndItsScribbles) {
    start();
    scribbleOn();
    click(100, 100);
    // The month's file cannot be replaced: a folder stands in its place.
    QDir().mkpath(monthFile(2002, 12));
    QTest::keyClick(&form(), Qt::Key_PageDown);
    EXPECT_EQ(form().currentDate(), QDate(2002, 12, 10));
    EXPECT_EQ(gml().ObjectCount, 1);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.messages[0].second.startsWith(QStringLiteral("ファイルの保存に失敗しました。")));
    // Once the file can be written again, leaving the month saves the stroke.
    QDir().rmdir(monthFile(2002, 12));
    QTest::keyClick(&form(), Qt::Key_PageDown);
    EXPECT_EQ(form().currentDate(), QDate(2003, 1, 1));
    EXPECT_TRUE(readFile(monthFile(2002, 12)).contains("\r\nA\r\n"));
}

TEST_F(Reliability, SecondCopyOnTheSameDataFolderTouchesNothing) {
    start();
    const QByteArray ini = readFile(iniPath());
    // The running copy's save in progress: its temporary file looks just like one a killed save left.
    const QString saving = dataFolder() + QStringLiteral("MEPO200212.DAT.PKbaUt");
    writeFile(saving, "\r\n#2\r\n");
    {
        AppWindows second(StartOptions{programFile(), QDate(2002, 12, 10)});
        EXPECT_TRUE(second.main().refused());
        ASSERT_FALSE(dialogs.messages.empty());
        EXPECT_TRUE(dialogs.messages.back().second.contains(QStringLiteral("使用中")));
    }
    EXPECT_EQ(readFile(iniPath()), ini);
    EXPECT_FALSE(QFile::exists(monthFile(2002, 12)));
    EXPECT_TRUE(QFile::exists(saving));
    stop();
    // With the first copy gone, the folder is free again.
    start();
    EXPECT_FALSE(form().refused());
}

TEST_F(Reliability, LockLeftByACrashedCopyIsTakenOver) {
    // A lock file naming a process that no longer runs.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 pid = gone.processId();
    writeFile(DataFolderLock::localLockPath(dataFolder()),
              QByteArray::number(pid > 0 ? pid : 999999) + "\ntovimarelsky\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    start();
    EXPECT_FALSE(form().refused());
}

}  // namespace
}  // namespace tv::test
