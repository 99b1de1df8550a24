#include "app_fixture.h"

#include "common/cp932.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "palette/tool.h"
#include "scribble/gml.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QToolButton>
#include <functional>
#include <QLabel>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QTest>

namespace tv::test {
namespace {

class TextEntry : public AppFixture {
protected:
    void SetUp() override { writeSettings(800, 600); }
    // Opens the text box by a drag from `from` to `to` (picture points) and types `text`.
    void openBox(QPoint from, QPoint to) {
        setTool(Tool::Text);
        drag(from, to);
        ASSERT_TRUE(form().InputMemo()->isVisible());
    }
    void key(int k) { QTest::keyClick(&form(), static_cast<Qt::Key>(k)); }
    // Leaving the box for another control of the window commits it.
    void leaveBox() {
        form().sedYY()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

using Lines = std::vector<std::string>;

TEST_F(TextEntry, BoxFollowsTheDragAndCommitRecordsTheTextObject) {
    start();
    scribbleOn();
    drawing().DrawColor = 16711680;  // blue
    QFont font(QString::fromUtf8("ＭＳ Ｐゴシック"));
    font.setPointSize(9);
    font.setBold(true);
    form().setTextFont(font);
    openBox(QPoint(50, 100), QPoint(250, 160));
    EXPECT_EQ(form().InputMemo()->geometry(), QRect(50, 127, 200, 60));  // window point = picture point + 27
    EXPECT_TRUE(form().bvlSize->isVisible());
    EXPECT_EQ(form().bvlSize->pos(), QPoint(50 + 200 - 5, 127 + 60 - 5));
    EXPECT_EQ(form().bvlWidth->pos(), QPoint(245, 127 + (60 - 10) / 2));
    EXPECT_EQ(logLines().size(), 3u);  // nothing recorded until the box is left
    form().InputMemo()->insertPlainText(QString::fromUtf8("会議"));  // typed through an input method
    const QImage before = pageImage();
    leaveBox();
    EXPECT_EQ(objectLines(), (Lines{"B", "16711680", "6500000_17000000", toCp932(QString::fromUtf8("ＭＳ Ｐゴシック")), "9",
                                     "bold", "-", "-", "-", toCp932(QString::fromUtf8("会議")), "!!"}));
    // Drawn with its top-left corner at picture point (52, 102), in blue, inside the box.
    const QImage after = pageImage();
    QRect inked;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (after.pixel(x, y) != before.pixel(x, y)) inked |= QRect(x, y, 1, 1);
    ASSERT_FALSE(inked.isEmpty());
    EXPECT_GE(inked.left(), 52);
    EXPECT_LE(inked.left(), 56);
    EXPECT_GE(inked.top(), 102);
    EXPECT_LE(inked.bottom(), 102 + 60);
    // The palette's gauge shows what the window tells it: one object is far below its limits.
    EXPECT_EQ(gml().ObjectCount, 1);
    EXPECT_TRUE(m_windows->palette().lblMem->isHidden());
}

// Closing the palette draws the layers that lie over the scribbles first and then commits the text
// being typed, which therefore lies over the frame lines (a replay later puts the lines over it).
TEST_F(TextEntry, ClosingThePaletteCommitsTheTextOverTheOnTopLayers) {
    writeSettings(800, 600, {QStringLiteral("CalLineOnTop=1")});
    start();
    scribbleOn();
    drawing().DrawColor = 0x0000FF;  // red
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSize(48);
    form().setTextFont(font);
    openBox(QPoint(60, 150), QPoint(560, 330));
    form().InputMemo()->insertPlainText(QString::fromUtf8("■■■■"));
    QTest::mouseClick(m_windows->palette().findChild<QWidget*>(QStringLiteral("btnClose")), Qt::LeftButton);
    ASSERT_FALSE(m_windows->palette().isVisible());
    ASSERT_EQ(gml().ObjectCount, 1);
    const QImage closed = pageImage();
    key(Qt::Key_PageDown);
    key(Qt::Key_PageUp);  // the month again: its file replayed, the on-top lines drawn over it
    const QImage replayed = pageImage();
    const QRgb red = 0xFF0000, silver = 0xC0C0C0;
    int textOverLine = 0, lineOverTextOnClose = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const QRgb c = closed.pixel(x, y) & 0xFFFFFF, r = replayed.pixel(x, y) & 0xFFFFFF;
            if (c == red && r == silver) ++textOverLine;
            if (c == silver && r == red) ++lineOverTextOnClose;
        }
    EXPECT_GT(textOverLine, 20);
    EXPECT_EQ(lineOverTextOnClose, 0);
}

// The font dialog's colour is the colour the text box shows typed text in.
TEST_F(TextEntry, TextBoxTakesTheFontDialogsColour) {
    start();
    scribbleOn();
    dialogs.fontAnswers.push_back(QFont(QStringLiteral("IPAGothic"), 12));
    dialogs.textColorAnswers.push_back(QColor(0, 128, 0));
    QTest::mouseClick(m_windows->palette().findChild<QWidget*>(QStringLiteral("FontSetting")), Qt::LeftButton);
    EXPECT_EQ(form().InputMemo()->palette().color(QPalette::Text), QColor(0, 128, 0));
    EXPECT_EQ(form().InputMemo()->font().family(), QStringLiteral("IPAGothic"));
}

TEST_F(TextEntry, LineBreaksBecomeSeveralLogLines) {
    start();
    scribbleOn();
    openBox(QPoint(100, 100), QPoint(300, 200));
    form().InputMemo()->setPlainText(QStringLiteral("ab\ncd"));
    leaveBox();
    const auto lines = objectLines();
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), (Lines{"ab", "cd", "!!"}));
    UndoLastObject();
    EXPECT_EQ(logLines().size(), 3u);
}

// What the commit draws is what the month shows when it is drawn again from its file: every
// character kept, each line under the one before.
TEST_F(TextEntry, EveryCharacterAndLineComesBackWhenTheMonthIsShownAgain) {
    start();
    scribbleOn();
    drawing().DrawColor = 0x0000FF;
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSize(14);
    form().setTextFont(font);
    openBox(QPoint(40, 60), QPoint(500, 300));
    const QString text = QString::fromUtf8("Café €5 ① 한글\n〜 𠮷 👍🏽\n&#x41; &#x1F600;");
    form().InputMemo()->setPlainText(text);
    const QImage before = pageImage();
    leaveBox();
    const QImage committed = pageImage();
    const auto lines = objectLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
              (Lines{"Caf&#xE9; &#x20AC;5 \x87\x40 &#xD55C;&#xAE00;", "&#x301C; &#x20BB7; &#x1F44D;&#x1F3FD;",
                     "&#x41; &#x26;#x1F600;", "!!"}));
    // Three lines drawn, one under the other: ink in three bands of rows.
    int bands = 0;
    bool inked = false;
    for (int y = 60; y < 300; ++y) {
        bool row = false;
        for (int x = 40; x < 500 && !row; ++x) row = committed.pixel(x, y) != before.pixel(x, y);
        if (row && !inked) ++bands;
        inked = row;
    }
    EXPECT_EQ(bands, 3);
    key(Qt::Key_PageDown);
    key(Qt::Key_PageUp);
    EXPECT_EQ(pageImage(), committed);
    stop();
    start();
    ASSERT_EQ(gml().ObjectCount, 1);
    EXPECT_EQ(pageImage(), committed);
}

TEST_F(TextEntry, SizeHandleKeepsAtLeastEightPixels) {
    start();
    scribbleOn();
    openBox(QPoint(100, 100), QPoint(300, 200));
    QWidget* size = form().bvlSize;
    QTest::mousePress(size, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(-900, -900), size->mapToGlobal(QPointF(-900, -900)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(size, &move);
    QTest::mouseRelease(size, Qt::LeftButton, {}, QPoint(-900, -900));
    EXPECT_EQ(form().InputMemo()->size(), QSize(8, 8));
    EXPECT_EQ(form().InputMemo()->pos(), QPoint(100, 127));
    EXPECT_TRUE(form().bvlPos->isVisible());
}

TEST_F(TextEntry, EmptyBoxRecordsNothingAndANewClickCommitsTheOldBox) {
    start();
    scribbleOn();
    openBox(QPoint(100, 100), QPoint(300, 200));
    leaveBox();
    EXPECT_EQ(logLines().size(), 3u);
    openBox(QPoint(100, 100), QPoint(300, 200));
    QTest::keyClicks(form().InputMemo(), QStringLiteral("one"));
    openBox(QPoint(400, 300), QPoint(500, 400));  // the first box is committed when the second opens
    EXPECT_EQ(gml().ObjectCount, 1);
    EXPECT_TRUE(form().InputMemo()->toPlainText().isEmpty());
}

// The box keeps its text after the commit, and the focus can come back to it (a click into it, or
// the control holding the focus hidden). Leaving it again must not draw and record the same text a
// second time, in that month or in the month shown by then; a text edited after the commit is new
// and is recorded.
TEST_F(TextEntry, ACommittedTextIsRecordedOnceWhereverTheFocusGoesAfter) {
    struct Case {
        const char* name;
        std::function<void()> after;  // what happens once the focus is back in the committed box
        int expectedDecember, expectedJanuary;
    };
    const Case cases[] = {
        {"left again", [this] { leaveBox(); }, 1, 0},
        {"PageDown, then a tool chosen", [this] {
             key(Qt::Key_PageDown);
             setTool(Tool::Pen);
         }, 1, 0},
        {"the next month button, then the palette closed", [this] {
             form().btnNext->click();
             m_windows->palette().close();
         }, 1, 0},
        {"an edit, then left", [this] {
             QTest::keyClicks(form().InputMemo(), QStringLiteral("x"));
             leaveBox();
         }, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(dataFolder()).entryList({QStringLiteral("MEPO*")}, QDir::Files))
            QFile::remove(dataFolder() + name);
        start();
        scribbleOn();
        QApplication::setActiveWindow(&form());
        form().pnlPickYM()->show();  // the year box, where the focus goes on leaving, is shown
        openBox(QPoint(100, 100), QPoint(300, 200));
        QTest::keyClicks(form().InputMemo(), QStringLiteral("one"));
        leaveBox();
        ASSERT_EQ(gml().ObjectCount, 1);
        QApplication::setActiveWindow(&form());
        form().InputMemo()->setFocus(Qt::MouseFocusReason);  // back into the box
        QApplication::processEvents();
        ASSERT_TRUE(form().InputMemo()->hasFocus());
        c.after();
        QApplication::processEvents();
        stop();
        const auto objectsIn = [this](int month) {
            const QByteArray bytes = readFile(monthFile(month / 100, month % 100));
            return bytes.isEmpty() ? 0 : static_cast<int>(bytes.count("\r\n!!\r\n")) - 1;
        };
        EXPECT_EQ(objectsIn(200212), c.expectedDecember);
        EXPECT_EQ(objectsIn(200301), c.expectedJanuary);
    }
}

}  // namespace
}  // namespace tv::test
