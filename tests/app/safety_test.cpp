// What the user wrote survives texts that look like the record's own separator, a full log, and a
// close whose save fails.
#include "app_fixture.h"
#include "page_check.h"

#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "scribble/gml.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace tv::test {
namespace {

using Lines = std::vector<std::string>;

const QString kFullLog = QStringLiteral("スイマセン...　内部メモリの制限を越えたためこれ以上かけません。");

class Safety : public AppFixture {
protected:
    void SetUp() override {
        writeSettings(800, 600, {QStringLiteral("YobiOnTop=0"), QStringLiteral("YobiLineOnTop=0"),
                                 QStringLiteral("CalNumOnTop=0"), QStringLiteral("CalLineOnTop=0")});
    }
    void typeText(QPoint from, QPoint to, const QString& text) {
        // The palette, shown last, may have taken the activation; typing happens in the main window.
        QApplication::setActiveWindow(&form());
        setTool(Tool::Text);
        drag(from, to);
        ASSERT_TRUE(form().InputMemo()->isVisible());
        form().InputMemo()->insertPlainText(text);
    }
    void leaveBox() {
        form().sedYY()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // A month file of `objects` pen dots.
    QByteArray fileOfDots(int objects) {
        QByteArray bytes("Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\n");
        for (int i = 0; i < objects; ++i)
            bytes += "A\r\n0\r\n1\r\n" + QByteArray::number(1000000 + i * 50000) + "_50000000\r\n0_0\r\n!!\r\n";
        return bytes;
    }
};

TEST_F(Safety, TextLinesReadingLikeTheSeparatorStayInsideTheirObject) {
    struct Case {
        const char* name;
        QString typed;
        Lines stored;  // the text's lines as the record holds them
    };
    const Case cases[] = {
        {"a middle line", QStringLiteral("a\n!!\nC"), {"a", "!! ", "C"}},
        {"the first line", QStringLiteral("!!\nD\n0"), {"!! ", "D", "0"}},
        {"the last line", QStringLiteral("x\n!!"), {"x", "!! "}},
        {"the only line", QStringLiteral("!!"), {"!! "}},
        {"lines that only look alike stay as typed", QStringLiteral("!!!\n !!\n!! x"), {"!!!", " !!", "!! x"}},
    };
    start();
    scribbleOn();
    click(30, 30);
    int drawn = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lines before = logLines();
        typeText(QPoint(100, 100), QPoint(300, 200), c.typed);
        leaveBox();
        setTool(Tool::Pen);
        click(30 + 10 * drawn, 500);  // a dot after the text
        drawn += 2;
        EXPECT_EQ(gml().ObjectCount, drawn);
        const Lines all = logLines();
        const Lines added(all.begin() + static_cast<long>(before.size()), all.end());
        ASSERT_GE(added.size(), 10u + c.stored.size());
        EXPECT_EQ(Lines(added.begin() + 9, added.begin() + 9 + static_cast<long>(c.stored.size())), c.stored);
        EXPECT_EQ(added[9 + c.stored.size()], "!!");

        // Replayed, the objects are exactly those drawn, nothing more; the page shows the same.
        const FreshPage fresh = composeFresh(storeOf(all), QDate(2002, 12, 1), QSize(800, 600));
        EXPECT_TRUE(fresh.error.isEmpty()) << fresh.error.toStdString();
        EXPECT_EQ(fresh.objects, drawn);
    }
    // Undo takes whole objects: the dot, then the whole text with its lines.
    QTest::keyClick(&m_windows->palette(), Qt::Key_Backspace);
    QTest::keyClick(&m_windows->palette(), Qt::Key_Backspace);
    EXPECT_EQ(gml().ObjectCount, drawn - 2);
    const Lines all = logLines();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all.back(), "!!");
    EXPECT_EQ(all[all.size() - 2], "0_0");  // the end of the dot before the last text
    // What is saved loads and replays as it was drawn.
    QTest::keyClick(&form(), Qt::Key_PageDown);
    QTest::keyClick(&form(), Qt::Key_PageUp);
    EXPECT_EQ(logLines(), all);
    EXPECT_EQ(gml().ObjectCount, drawn - 2);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Safety, TextTypedBeforeAMonthChangeLandsInItsOwnMonth) {
    // January is full: the text typed on December may not go there, nor be lost.
    writeFile(monthFile(2003, 1), fileOfDots(kMaxObjects));
    const QByteArray january = readFile(monthFile(2003, 1));
    start();
    scribbleOn();
    typeText(QPoint(100, 100), QPoint(300, 200), QStringLiteral("keep me"));
    QTest::keyClick(form().InputMemo(), Qt::Key_PageDown);
    ASSERT_EQ(form().currentDate(), QDate(2003, 1, 1));
    // Committed into December before December was saved and left; the box closed with its handles.
    EXPECT_TRUE(readFile(monthFile(2002, 12)).contains("\r\nkeep me\r\n!!\r\n"));
    EXPECT_FALSE(form().InputMemo()->isVisible());
    for (QWidget* handle : {form().bvlPos, form().bvlSize, form().bvlWidth, form().bvlHeight}) EXPECT_FALSE(handle->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
    // Nothing of it reaches January, now or at the close.
    EXPECT_EQ(gml().ObjectCount, kMaxObjects);
    stop();
    EXPECT_EQ(readFile(monthFile(2003, 1)), january);
    EXPECT_EQ(readFile(monthFile(2002, 12)).count("keep me"), 1);
}

// The text committed by the press of a new box fills the log: no new box opens, the full-log
// message is shown, and the drag's release focuses nothing.
TEST_F(Safety, APressWhoseCommitFillsTheLogOpensNoBox) {
    writeFile(monthFile(2002, 12), fileOfDots(kMaxObjects - 1));
    start();
    scribbleOn();
    typeText(QPoint(100, 100), QPoint(300, 200), QStringLiteral("the last one"));
    ASSERT_FALSE(gml().LogFull);
    drag(QPoint(400, 300), QPoint(500, 400));  // the press commits the text, which fills the log
    EXPECT_TRUE(gml().LogFull);
    EXPECT_EQ(gml().ObjectCount, kMaxObjects);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{kFullLog});
    EXPECT_FALSE(form().InputMemo()->isVisible());
    EXPECT_FALSE(form().InputMemo()->hasFocus());
    for (QWidget* h : {form().bvlPos, form().bvlSize, form().bvlWidth, form().bvlHeight}) EXPECT_FALSE(h->isVisible());
}

// A text undone after its commit is no longer on the page: leaving its unchanged box again
// records it anew. While it stands in the log, leaving adds nothing.
TEST_F(Safety, LeavingAnUnchangedBoxAfterItsTextWasUndoneRecordsItAgain) {
    start();
    scribbleOn();
    typeText(QPoint(100, 100), QPoint(300, 200), QStringLiteral("again"));
    leaveBox();
    ASSERT_EQ(gml().ObjectCount, 1);
    const Lines recorded = objectLines();
    const QImage committed = pageImage();
    QApplication::setActiveWindow(&form());
    form().InputMemo()->setFocus(Qt::MouseFocusReason);
    leaveBox();
    EXPECT_EQ(gml().ObjectCount, 1) << "the text still stands";
    m_windows->palette().SpeedButton7Click();  // the palette's Undo
    ASSERT_EQ(gml().ObjectCount, 0);
    QApplication::setActiveWindow(&form());
    form().InputMemo()->setFocus(Qt::MouseFocusReason);
    leaveBox();
    EXPECT_EQ(gml().ObjectCount, 1);
    EXPECT_EQ(objectLines(), recorded);
    EXPECT_EQ(differingPixels(pageImage(), committed), 0);
}

// A close the user refuses hides the text box with its four handles: none is left floating.
TEST_F(Safety, ARefusedCloseLeavesNoHandleFloating) {
    start();
    scribbleOn();
    typeText(QPoint(100, 100), QPoint(300, 200), QStringLiteral("typed"));
    ASSERT_TRUE(form().bvlSize->isVisible());
    QDir().mkpath(monthFile(2002, 12));  // the save fails, the close is refused
    EXPECT_FALSE(form().close());
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().InputMemo()->isVisible());
    for (QWidget* h : {form().bvlPos, form().bvlSize, form().bvlWidth, form().bvlHeight}) EXPECT_FALSE(h->isVisible());
    QDir().rmdir(monthFile(2002, 12));
}

TEST_F(Safety, CloseWithAFailedSaveAsksAndNoKeepsEverything) {
    start();
    scribbleOn();
    click(100, 100);
    click(200, 150);
    const QImage page = pageImage();
    QDir().mkpath(monthFile(2002, 12));  // a folder where the month file belongs: the save fails
    EXPECT_FALSE(form().close());         // no answer given: No
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_TRUE(dialogs.confirmations[0].contains(QStringLiteral("終了しますか")));
    EXPECT_EQ(dialogs.confirmDefaults.back(), DefaultAnswer::No);
    EXPECT_TRUE(dialogs.messages[0].second.startsWith(QStringLiteral("ファイルの保存に失敗しました。")));
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(form().currentDate(), QDate(2002, 12, 10));
    EXPECT_EQ(gml().ObjectCount, 2);
    EXPECT_EQ(differingPixels(pageImage(), page), 0);
    // The window still works: one more dot, and a close that now succeeds saves all three.
    click(300, 200);
    QDir().rmdir(monthFile(2002, 12));
    EXPECT_TRUE(form().close());
    EXPECT_EQ(dialogs.confirmations.size(), 1);
    bool ok = false;
    const ScribbleLines saved = readMonthLines(monthFile(2002, 12), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), std::string("A")), 3);
}

TEST_F(Safety, CloseWithAFailedSaveAnsweredYesQuits) {
    start();
    scribbleOn();
    click(100, 100);
    QDir().mkpath(monthFile(2002, 12));
    dialogs.confirmAnswers.push_back(true);
    EXPECT_TRUE(form().close());
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(dialogs.confirmations.size(), 1);
}

}  // namespace
}  // namespace tv::test
