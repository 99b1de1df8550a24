#include "app_fixture.h"

#include "app/data_folder_lock.h"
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
    ASSERT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("データが不正で処理できません")});
    QTest::keyClick(&form(), Qt::Key_PageDown);
    EXPECT_EQ(readFile(monthFile(2002, 12) + QStringLiteral(".refused")), old);
    EXPECT_EQ(readFile(monthFile(2002, 12)), QByteArray("Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\n"));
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
    {
        AppWindows second(StartOptions{programFile(), QDate(2002, 12, 10)});
        EXPECT_TRUE(second.main().refused());
        ASSERT_FALSE(dialogs.messages.empty());
        EXPECT_TRUE(dialogs.messages.back().second.contains(QStringLiteral("使用中")));
    }
    EXPECT_EQ(readFile(iniPath()), ini);
    EXPECT_FALSE(QFile::exists(monthFile(2002, 12)));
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
    writeFile(dataFolder() + DataFolderLock::lockFileName(),
              QByteArray::number(pid > 0 ? pid : 999999) + "\ntovimarelsky\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    start();
    EXPECT_FALSE(form().refused());
}

}  // namespace
}  // namespace tv::test
