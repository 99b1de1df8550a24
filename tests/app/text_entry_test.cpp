#include "app_fixture.h"

#include "common/cp932.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "scribble/gml.h"

#include <QApplication>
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
        ASSERT_TRUE(form().InputMemo->isVisible());
    }
    // Leaving the box for another control of the window commits it.
    void leaveBox() {
        form().sedYY->setFocus(Qt::TabFocusReason);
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
    EXPECT_EQ(form().InputMemo->geometry(), QRect(50, 127, 200, 60));  // window point = picture point + 27
    EXPECT_TRUE(form().bvlSize->isVisible());
    EXPECT_EQ(form().bvlSize->pos(), QPoint(50 + 200 - 5, 127 + 60 - 5));
    EXPECT_EQ(form().bvlWidth->pos(), QPoint(245, 127 + (60 - 10) / 2));
    EXPECT_EQ(logLines().size(), 3u);  // nothing recorded until the box is left
    form().InputMemo->insertPlainText(QString::fromUtf8("会議"));  // typed through an input method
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
    EXPECT_EQ(m_windows->palette().lblMem->text(), QStringLiteral("mem:1"));
}

TEST_F(TextEntry, LineBreaksBecomeSeveralLogLines) {
    start();
    scribbleOn();
    openBox(QPoint(100, 100), QPoint(300, 200));
    form().InputMemo->setPlainText(QStringLiteral("ab\ncd"));
    leaveBox();
    const auto lines = objectLines();
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), (Lines{"ab", "cd", "!!"}));
    UndoLastObject();
    EXPECT_EQ(logLines().size(), 3u);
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
    EXPECT_EQ(form().InputMemo->size(), QSize(8, 8));
    EXPECT_EQ(form().InputMemo->pos(), QPoint(100, 127));
    EXPECT_TRUE(form().bvlPos->isVisible());
}

TEST_F(TextEntry, EmptyBoxRecordsNothingAndANewClickCommitsTheOldBox) {
    start();
    scribbleOn();
    openBox(QPoint(100, 100), QPoint(300, 200));
    leaveBox();
    EXPECT_EQ(logLines().size(), 3u);
    openBox(QPoint(100, 100), QPoint(300, 200));
    QTest::keyClicks(form().InputMemo, QStringLiteral("one"));
    openBox(QPoint(400, 300), QPoint(500, 400));  // the first box is committed when the second opens
    EXPECT_EQ(gml().ObjectCount, 1);
    EXPECT_TRUE(form().InputMemo->toPlainText().isEmpty());
}

}  // namespace
}  // namespace tv::test
