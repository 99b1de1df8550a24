// Every kind of save keeps the content it replaces once and an unchanged save keeps nothing; the
// 履歴 window lists the month's versions and makes one the month's content, and that can be undone.
#include "app_fixture.h"

#include "app/history_window.h"
#include "history/versions.h"
#include "scribble/gml.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tv::test {
namespace {

const QByteArray kHeaderBytes = "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\n";
// A month with one red filled box.
const QByteArray kOneBox = kHeaderBytes + "E\r\n255\r\n1\r\n10000000_10000000\r\n10000000_10000000\r\n!!\r\n";

class History : public AppFixture {
protected:
    void SetUp() override { writeSettings(600, 400); }

public:  // for the table of saves
    using AppFixture::form;
    using AppFixture::readFile;
    using AppFixture::stop;
    using AppFixture::startWithDelay;

    QString december() const { return monthFile(2002, 12); }
    std::vector<QByteArray> versionContents() const {
        std::vector<QByteArray> contents;
        for (const MonthVersion& v : listVersions(december())) contents.push_back(readFile(v.path));
        return contents;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&form(), k, mods); }
    // Opens the 履歴 window with Ctrl+H and runs `inside` on it while it is open (it must close it).
    void withHistoryWindow(const std::function<void(HistoryWindow&)>& inside) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<HistoryWindow*>(QApplication::activeModalWidget());
            seen = window != nullptr;
            if (!window) return;
            inside(*window);
            if (window->isVisible()) window->reject();
        });
        key(Qt::Key_H, Qt::ControlModifier);
        ASSERT_TRUE(seen) << "Ctrl+H opened no 履歴 window";
    }
    static void restoreRow(HistoryWindow& window, int row) {
        window.list()->setCurrentRow(row);
        QTest::mouseClick(window.restoreButton(), Qt::LeftButton);
    }
};

struct SaveKind {
    const char* name;
    std::function<void(History&)> save;
};

TEST_F(History, EveryKindOfSaveKeepsTheReplacedContentOnce) {
    const SaveKind kinds[] = {
        {"month change", [](History& t) { t.key(Qt::Key_PageDown); t.key(Qt::Key_PageUp); }},
        {"close", [](History& t) { t.stop(); }},
        {"session end", [](History& t) { ASSERT_TRUE(t.form().commitSession(false)); }},
        {"background save", [](History& t) {
             const QByteArray before = t.readFile(t.december());
             ASSERT_TRUE(waitFor([&] { return t.readFile(t.december()) != before; }));
             QTest::qWait(200);  // any second save would come within this
         }},
        {"opening the 履歴 window", [](History& t) { t.withHistoryWindow([](HistoryWindow&) {}); }},
    };
    for (const SaveKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QDir(dataFolder() + ".versions").removeRecursively();
        writeFile(december(), kOneBox);
        // The background save waits long enough not to come first, except where it is the save.
        const bool background = std::string(kind.name) == "background save";
        const int delay = background ? 50 : 600000;
        startWithDelay(delay);
        scribbleOn();
        click(300, 200);
        ASSERT_EQ(gml().ObjectCount, 2);
        kind.save(*this);
        EXPECT_EQ(versionContents(), std::vector<QByteArray>{kOneBox});
        EXPECT_EQ(readFile(december()).count("\r\n!!\r\n"), 3) << "the month file holds both objects";

        // The same save again, with nothing changed: nothing more is kept.
        if (!m_windows) startWithDelay(delay);
        const QByteArray saved = readFile(december());
        if (background) {
            QTest::qWait(300);
        } else {
            kind.save(*this);
        }
        EXPECT_EQ(readFile(december()), saved);
        EXPECT_EQ(versionContents(), std::vector<QByteArray>{kOneBox});
        stop();
        EXPECT_EQ(versionContents(), std::vector<QByteArray>{kOneBox}) << "closing unchanged keeps nothing";
    }
}

TEST_F(History, TheWindowListsTheVersionsAndARestoreCanBeUndone) {
    writeFile(december(), kOneBox);
    start();
    scribbleOn();
    click(300, 200);  // two objects
    key(Qt::Key_PageDown);
    key(Qt::Key_PageUp);
    const QByteArray twoObjects = readFile(december());
    dialogs.confirmAnswers.push_back(true);
    form().NClearClick();  // cleared by mistake, not yet saved
    ASSERT_EQ(gml().ObjectCount, 0);

    // Opening the window saves the cleared month first, so the two objects are a version too.
    withHistoryWindow([&](HistoryWindow& window) {
        ASSERT_EQ(window.list()->count(), 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.visibleThumbnailsReady(); }, 5000));
        EXPECT_TRUE(window.list()->item(0)->text().contains(QStringLiteral("オブジェクト 2 個")))
            << window.list()->item(0)->text().toStdString();
        EXPECT_TRUE(window.list()->item(1)->text().contains(QStringLiteral("オブジェクト 1 個")));
        EXPECT_FALSE(window.list()->item(0)->icon().isNull());
        EXPECT_EQ(window.list()->currentRow(), 0) << "the newest is shown large at first";
        EXPECT_FALSE(window.preview()->pixmap().isNull());
        EXPECT_TRUE(window.restoreButton()->isEnabled());
        restoreRow(window, 0);
    });
    EXPECT_EQ(readFile(december()), twoObjects);
    EXPECT_EQ(gml().ObjectCount, 2) << "the window shows the restored month";
    EXPECT_EQ(versionContents(), (std::vector<QByteArray>{kHeaderBytes, twoObjects, kOneBox}))
        << "the cleared month became a version before the restore replaced it";
    // The page is the restored month as the page routine draws it.
    const ScribbleLines lines = ReadMonthFile(december()).lines;
    const QImage shown = pageImage();
    EXPECT_EQ(drawVersionPage(2002, 12, shown.size(), &lines, form().scribbles()), shown);
    // The undo of what was drawn before the restore does not apply to the restored content.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gml().ObjectCount, 1);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(gml().ObjectCount, 2);

    // The restore undone: the version it kept (the cleared month) goes back.
    withHistoryWindow([&](HistoryWindow& window) {
        ASSERT_EQ(window.list()->count(), 3);
        EXPECT_TRUE(window.list()->item(0)->text().contains(QStringLiteral("オブジェクト 0 個")));
        restoreRow(window, 0);
    });
    EXPECT_EQ(readFile(december()), kHeaderBytes);
    EXPECT_EQ(gml().ObjectCount, 0);
    EXPECT_EQ(versionContents(), (std::vector<QByteArray>{twoObjects, kHeaderBytes, twoObjects, kOneBox}));
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join("\n").toStdString();
}

// The clock set back thirty days between two saves: the window lists the versions in the order they
// were kept, the newest first, whatever their times say.
TEST_F(History, TheWindowListsInTheOrderKeptNotByTheClock) {
    writeFile(december(), kOneBox);
    QDateTime clock = QDateTime::currentDateTimeUtc();
    setVersionClock([&clock] { return clock; });
    start();
    scribbleOn();
    click(300, 200);
    key(Qt::Key_PageDown);  // one box kept
    key(Qt::Key_PageUp);
    clock = clock.addDays(-30);
    click(320, 220);
    key(Qt::Key_PageDown);  // two objects kept, under the clock set back
    key(Qt::Key_PageUp);
    const QString wrongDay = clock.toLocalTime().toString(QStringLiteral("yyyy/MM/dd"));
    withHistoryWindow([&](HistoryWindow& window) {
        ASSERT_EQ(window.list()->count(), 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.visibleThumbnailsReady(); }, 5000));
        const QString newest = window.list()->item(0)->text();
        EXPECT_TRUE(newest.contains(QStringLiteral("オブジェクト 2 個"))) << newest.toStdString();
        EXPECT_TRUE(newest.startsWith(wrongDay)) << newest.toStdString();
        EXPECT_TRUE(window.list()->item(1)->text().contains(QStringLiteral("オブジェクト 1 個")));
    });
    setVersionClock({});
}

// Three hundred versions: the window lists them all at once, draws the small pages of the rows in view
// (and a few beyond) as they are seen, and keeps a bounded number of them while the list is scrolled
// through; the newest is shown large at once.
TEST_F(History, ManyVersionsAreDrawnAsTheyAreSeenAndKeptBounded) {
    writeFile(december(), kOneBox);
    const QString folder = versionsFolder(december());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-10);
    for (int i = 1; i <= 300; ++i) {
        writeFile(folder + QStringLiteral("MEPO200212-%1-s%2-%3.DAT")
                               .arg(first.addSecs(i).toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                               .arg(i)
                               .arg(thisMachineTag()),
                  i % 2 ? kOneBox : kHeaderBytes);
    }
    start();
    withHistoryWindow([&](HistoryWindow& window) {
        ASSERT_EQ(window.list()->count(), 300);
        EXPECT_TRUE(window.list()->item(0)->text().contains(QStringLiteral("オブジェクト 0 個")))
            << "version 300 (no objects) is the newest, shown large at once";
        EXPECT_FALSE(window.preview()->pixmap().isNull());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.visibleThumbnailsReady(); }, 5000));
        EXPECT_LT(window.thumbnailsDrawn(), 60) << "only the rows in view and a few beyond";
        EXPECT_TRUE(window.list()->item(1)->text().contains(QStringLiteral("オブジェクト 1 個")));
        // Scrolled through to the oldest: drawn as seen, and never more than a bounded number kept.
        for (int row = 0; row < 300; row += 10) {
            window.list()->scrollToItem(window.list()->item(row));
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.visibleThumbnailsReady(); }, 5000)) << row;
            EXPECT_LE(window.thumbnailsKept(), 120);
        }
        window.list()->scrollToItem(window.list()->item(299));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.visibleThumbnailsReady(); }, 5000));
        EXPECT_TRUE(window.list()->item(299)->text().contains(QStringLiteral("オブジェクト 1 個")));
        EXPECT_GT(window.thumbnailsDrawn(), 120);
    });
}

// A versions folder that is a file: the window names it rather than saying there are no versions.
TEST_F(History, AVersionsFolderThatIsAFileIsNamed) {
    writeFile(december(), kOneBox);
    const QString blocked = QFileInfo(december()).path() + QStringLiteral("/.versions");
    writeFile(blocked, "not a folder");
    start();
    withHistoryWindow([&](HistoryWindow& window) {
        EXPECT_EQ(window.list()->count(), 0);
        EXPECT_FALSE(window.restoreButton()->isEnabled());
        EXPECT_TRUE(window.preview()->text().contains(QStringLiteral("版のフォルダがファイルになっている")))
            << window.preview()->text().toStdString();
        EXPECT_TRUE(window.preview()->text().contains(QDir::toNativeSeparators(blocked)));
    });
    EXPECT_EQ(readFile(december()), kOneBox);
}

TEST_F(History, ClosingTheWindowChangesNothing) {
    writeFile(december(), kOneBox);
    start();
    withHistoryWindow([&](HistoryWindow& window) {
        EXPECT_EQ(window.list()->count(), 0);
        EXPECT_FALSE(window.restoreButton()->isEnabled());
    });
    EXPECT_EQ(readFile(december()), kOneBox);
    EXPECT_EQ(gml().ObjectCount, 1);
    EXPECT_TRUE(listVersions(december()).empty());
}

}  // namespace
}  // namespace tv::test
