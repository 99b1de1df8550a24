// The program ends in order whatever ends it (SIGTERM, SIGINT, SIGHUP, the end of the desktop
// session), saves the month in the background while it runs, keeps a month file that another copy
// changed, and clears away what a killed save left behind.
#include "app_fixture.h"
#include "page_check.h"

#include "sync/data_folder_lock.h"
#include "app/signal_watch.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "scribble/gml.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <csignal>
#include <functional>

namespace tv::test {
namespace {

using Lines = std::vector<std::string>;

class OrderlyEnd : public AppFixture {
protected:
    void SetUp() override { writeSettings(800, 600); }

    void move(QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, page().mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&page(), &e);
    }
    int objectsInFile(int year, int month) {
        bool ok = false;
        const ScribbleLines lines = readMonthLines(monthFile(year, month), &ok);
        if (!ok) return -1;
        return static_cast<int>(std::count(lines.begin() + 3, lines.end(), std::string("!!")));
    }
    QString lockFile() const { return DataFolderLock::localLockPath(dataFolder()); }
};

// What is in progress when the program is asked to end.
struct Pending {
    const char* name;
    std::function<void()> begin;
    Lines lastObject;  // the last object the month file must hold, without its "!!"
};

TEST_F(OrderlyEnd, SignalsCloseAsTheUserDoes) {
    const int signals_[] = {SIGTERM, SIGINT, SIGHUP};
    const Pending pending[] = {
        {"a pen stroke", [this] {
             QTest::mousePress(&page(), Qt::LeftButton, {}, QPoint(200, 120));
             move(QPoint(280, 180));
         }, {"A", "0", "1", "25000000_20000000", "10000000_10000000", "0_0"}},
        {"a text being typed", [this] {
             setTool(Tool::Text);
             drag(QPoint(100, 100), QPoint(300, 200));
             form().InputMemo()->insertPlainText(QStringLiteral("typed"));
         }, {}},
    };
    for (int sig : signals_) {
        for (const Pending& p : pending) {
            SCOPED_TRACE(std::string(p.name) + " / signal " + std::to_string(sig));
            QFile::remove(monthFile(2002, 12));
            writeSettings(800, 600);
            start();
            SignalWatch watch;
            installOrderlyEnd(*m_windows, watch);
            ASSERT_TRUE(QFile::exists(lockFile()));
            scribbleOn();
            click(40, 60);
            p.begin();
            ::raise(sig);
            ASSERT_TRUE(waitFor([&] { return !form().isVisible(); }));
            EXPECT_TRUE(dialogs.confirmations.isEmpty());
            m_windows.reset();  // the program's end: the settings are written, the lock released

            EXPECT_EQ(objectsInFile(2002, 12), 2);
            bool ok = false;
            const ScribbleLines file = readMonthLines(monthFile(2002, 12), &ok);
            if (!p.lastObject.empty()) {
                ASSERT_GE(file.size(), p.lastObject.size() + 1);
                EXPECT_EQ(Lines(file.end() - static_cast<long>(p.lastObject.size()) - 1, file.end() - 1), p.lastObject);
            } else {
                EXPECT_NE(std::find(file.begin(), file.end(), std::string("typed")), file.end());
            }
            const QByteArray ini = readFile(iniPath());
            EXPECT_TRUE(ini.contains("[Form]") && ini.contains("[Palette]") && ini.contains("[Style]"));
            EXPECT_TRUE(ini.contains("pensize="));
            EXPECT_FALSE(QFile::exists(lockFile()));
        }
    }
}

TEST_F(OrderlyEnd, SignalWithAFailedSaveClosesWithoutAsking) {
    start();
    SignalWatch watch;
    installOrderlyEnd(*m_windows, watch);
    scribbleOn();
    click(40, 60);
    QDir().mkpath(monthFile(2002, 12));
    // Nobody may be there: what the close would say goes to standard error, no box opens.
    ::testing::internal::CaptureStderr();
    ::raise(SIGTERM);
    const bool closed = waitFor([&] { return !form().isVisible(); });
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(dialogs.confirmations.isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_NE(QString::fromStdString(said).indexOf(QStringLiteral("ファイルの保存に失敗しました。")), -1) << said;
}

TEST_F(OrderlyEnd, SessionEndSavesEverythingAndKeepsRunning) {
    start();
    scribbleOn();
    click(40, 60);
    setTool(Tool::Text);
    drag(QPoint(100, 100), QPoint(300, 200));
    form().InputMemo()->insertPlainText(QStringLiteral("typed"));
    EXPECT_FALSE(readFile(iniPath()).contains("[Palette]"));
    EXPECT_TRUE(form().commitSession(true));
    EXPECT_EQ(objectsInFile(2002, 12), 2);
    EXPECT_TRUE(readFile(iniPath()).contains("[Palette]"));
    EXPECT_TRUE(form().isVisible());

    // A month that cannot be saved: asked (No is the preset) when the session allows it; No stays.
    QFile::remove(monthFile(2002, 12));
    QDir().mkpath(monthFile(2002, 12));
    EXPECT_FALSE(form().commitSession(true));
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_EQ(dialogs.confirmDefaults.back(), DefaultAnswer::No);
    EXPECT_TRUE(form().commitSession(false));  // nobody to ask: the session ends
    EXPECT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_EQ(gml().ObjectCount, 2);
}

TEST_F(OrderlyEnd, BackgroundSaveWaitsForTheLogToRest) {
    constexpr int kDelay = 300;
    startWithDelay(kDelay);
    scribbleOn();
    QElapsedTimer clock;
    click(40, 60);
    clock.start();
    ASSERT_TRUE(waitFor([&] { return objectsInFile(2002, 12) == 1; })) << objectsInFile(2002, 12);
    EXPECT_GE(clock.elapsed(), kDelay);

    // Nothing is written while a stroke is being drawn, however long it takes.
    QTest::mousePress(&page(), Qt::LeftButton, {}, QPoint(200, 120));
    move(QPoint(240, 150));
    QTest::qWait(kDelay * 4);
    move(QPoint(280, 180));
    EXPECT_EQ(objectsInFile(2002, 12), 1);
    QTest::mouseRelease(&page(), Qt::LeftButton, {}, QPoint(280, 180));
    ASSERT_TRUE(waitFor([&] { return objectsInFile(2002, 12) == 2; })) << objectsInFile(2002, 12);

    // Nor while a text is being typed; leaving the box commits it and the save follows.
    setTool(Tool::Text);
    drag(QPoint(100, 300), QPoint(300, 400));
    QApplication::setActiveWindow(&form());  // the palette, shown last, may hold the activation
    form().InputMemo()->insertPlainText(QStringLiteral("typed"));
    QTest::qWait(kDelay * 4);
    EXPECT_EQ(objectsInFile(2002, 12), 2);
    form().sedYY()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return objectsInFile(2002, 12) == 3; })) << objectsInFile(2002, 12);
    EXPECT_TRUE(dialogs.messages.empty());

    // Undo and clearing change the log too.
    QTest::keyClick(&m_windows->palette(), Qt::Key_Backspace);
    ASSERT_TRUE(waitFor([&] { return objectsInFile(2002, 12) == 2; })) << objectsInFile(2002, 12);
    dialogs.confirmAnswers.push_back(true);
    form().NClearClick();
    ASSERT_TRUE(waitFor([&] { return objectsInFile(2002, 12) == 0; })) << objectsInFile(2002, 12);

    // A stroke drawn and undone again before the log rests leaves the log as the file holds it:
    // the file is not written again.
    const QDateTime written = QFileInfo(monthFile(2002, 12)).lastModified();
    setTool(Tool::Pen);
    click(60, 80);
    ASSERT_EQ(gml().ObjectCount, 1);
    QTest::keyClick(&m_windows->palette(), Qt::Key_Backspace);
    QTest::qWait(kDelay * 4);
    EXPECT_EQ(QFileInfo(monthFile(2002, 12)).lastModified(), written);
    // Drawn again, it is written.
    click(60, 80);
    ASSERT_TRUE(waitFor([&] { return objectsInFile(2002, 12) == 1; })) << objectsInFile(2002, 12);
}

TEST_F(OrderlyEnd, FailingBackgroundSaveIsReportedOnceUntilASaveSucceeds) {
    constexpr int kDelay = 100;
    startWithDelay(kDelay);
    scribbleOn();
    QDir().mkpath(monthFile(2002, 12));  // the save cannot replace a folder
    const auto failures = [this] {
        int n = 0;
        for (const auto& m : dialogs.messages) n += m.second.startsWith(QStringLiteral("ファイルの保存に失敗しました。"));
        return n;
    };
    click(40, 60);
    ASSERT_TRUE(waitFor([&] { return failures() == 1; })) << failures();
    click(80, 60);
    click(120, 60);
    QTest::qWait(kDelay * 10);  // several more tries
    EXPECT_EQ(failures(), 1);
    // The folder goes: the next try succeeds quietly and saves all three.
    QDir().rmdir(monthFile(2002, 12));
    ASSERT_TRUE(waitFor([&] { return objectsInFile(2002, 12) == 3; })) << objectsInFile(2002, 12);
    EXPECT_EQ(failures(), 1);
    // After a success, a new failure is reported again.
    QFile::remove(monthFile(2002, 12));
    QDir().mkpath(monthFile(2002, 12));
    click(160, 60);
    ASSERT_TRUE(waitFor([&] { return failures() == 2; })) << failures();
    QDir().rmdir(monthFile(2002, 12));
}

TEST_F(OrderlyEnd, MonthFileChangedByAnotherCopyIsMergedOrKeptBesideIt) {
    const QByteArray header("Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\n");
    const QByteArray mine = "A\r\n0\r\n1\r\n1000000_1000000\r\n0_0\r\n!!\r\n";         // at start
    const QByteArray theirs = "A\r\n255\r\n1\r\n50000000_50000000\r\n0_0\r\n!!\r\n";  // added elsewhere
    struct Case {
        const char* name;
        bool existsAtStart;
        std::function<void(const QString&)> elsewhere;  // what another copy does meanwhile
        int objects;                                    // in the month file after this copy's save
        bool keptAside;                                 // the other version beside it, with a message
    };
    const Case cases[] = {
        // Both added: the other copy's object, then the one drawn here, after the common one.
        {"both added", true, [&](const QString& f) { writeFile(f, header + mine + theirs); }, 3, false},
        {"created elsewhere", false, [&](const QString& f) { writeFile(f, header + theirs); }, 2, false},
        // Undone elsewhere: the common object goes, the one drawn here stays.
        {"undone elsewhere", true, [&](const QString& f) { writeFile(f, header); }, 1, false},
        {"changed in place, same length and time", true,
         [&](const QString& f) {
             const QDateTime time = QFileInfo(f).lastModified();
             QByteArray bytes = readFile(f);
             const qsizetype at = bytes.indexOf("1000000_");
             ASSERT_GE(at, 0);
             bytes[at] = '2';
             writeFile(f, bytes);
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
         },
         2, false},
        {"touched, same content", true,
         [&](const QString& f) {
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
         },
         2, false},
        {"removed", true, [&](const QString& f) { QFile::remove(f); }, 2, false},
        // No merge keeps a file this program refuses: it is kept beside, as before.
        {"refused elsewhere", true, [&](const QString& f) { writeFile(f, "not a month file\r\n"); }, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(dataFolder()).entryList({QStringLiteral("MEPO*")}, QDir::Files))
            QFile::remove(dataFolder() + name);
        if (c.existsAtStart) writeFile(monthFile(2002, 12), header + mine);
        dialogs.messages.clear();
        start();
        scribbleOn();
        click(40, 60);
        c.elsewhere(monthFile(2002, 12));
        const QByteArray elsewhere = readFile(monthFile(2002, 12));
        QTest::keyClick(&form(), Qt::Key_PageDown);
        const QStringList aside =
            QDir(dataFolder()).entryList({QStringLiteral("MEPO200212.DAT.conflict-*")}, QDir::Files);
        if (c.keptAside) {
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(readFile(dataFolder() + aside[0]), elsewhere);
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_TRUE(dialogs.messages[0].second.contains(aside[0]));
        } else {
            EXPECT_TRUE(aside.isEmpty());
            EXPECT_TRUE(dialogs.messages.empty());
        }
        EXPECT_EQ(objectsInFile(2002, 12), c.objects);
        // The object drawn here is the file's last.
        EXPECT_TRUE(readFile(monthFile(2002, 12)).endsWith("A\r\n0\r\n1\r\n5000000_10000000\r\n0_0\r\n!!\r\n"))
            << readFile(monthFile(2002, 12)).toStdString();
        // Back on the month: it shows what the file holds, and the next save is no conflict.
        QTest::keyClick(&form(), Qt::Key_PageUp);
        EXPECT_EQ(gml().ObjectCount, c.objects);
        click(80, 60);
        QTest::keyClick(&form(), Qt::Key_PageDown);
        EXPECT_EQ(objectsInFile(2002, 12), c.objects + 1);
        EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("MEPO200212.DAT.conflict-*")}, QDir::Files).size(),
                  c.keptAside ? 1 : 0);
        stop();
    }
}

TEST_F(OrderlyEnd, StartRemovesOnlyWhatKilledSavesLeft) {
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {"MEPO200212.DAT.PKbaUt", true},
        {"MEPO199901.DAT.a1B2c3", true},
        {"MEPO200212.DAT", false},
        {"MEPO200212.DAT.refused", false},
        {"MEPO200212.DAT.conflict-20021210-101010", false},
        {"MEPO200212.DAT.PKbaU", false},
        {"MEPO200212.DAT.PKbaUtx", false},
        {"MEPO200212.DAT.PK-aUt", false},
        {"mepo200212.dat.PKbaUt", false},
        {"MEPO20021.DAT.PKbaUt", false},
        {"MEPO2002x2.DAT.PKbaUt", false},
        {"MEPO200212.DAT.PKbaU\xe9", false},
        {"MEPO200212xDATxPKbaUt", false},
        {"XMEPO200212.DAT.PKbaUt", false},
        {"MEPO200212.BMP.PKbaUt", false},
        {"holiday.txt", false},
    };
    for (const Case& c : cases) writeFile(dataFolder() + QString::fromLatin1(c.name), "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\n");
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QFile::exists(dataFolder() + QString::fromLatin1(c.name)), !c.removed);
    }
}

}  // namespace
}  // namespace tv::test
