/*
 * Drives the running program with mouse and key events on an 800 x 600 page and checks two results
 * of each gesture: the lines it adds to the month's log and the pixels it leaves on the page.
 * Points are logged as fractions of the page size times 100,000,000, so the expected strings
 * depend on the page size set before the start. Scribble mode has to be on before a tool draws.
 * Several tests compare the page with an image taken before the gesture, or with one redrawn after
 * leaving the month and coming back, because the live drawing and the replay of the log must
 * agree.
 */
#include "app_fixture.h"

#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "render/cal_wrt.h"
#include "scribble/gml.h"
#include "common/numbers.h"
#include "surface/bitmap.h"

#include <QApplication>
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolButton>
#include <QTest>

namespace tv::test {
namespace {

class Drawing : public AppFixture {
protected:
    // Only writes the settings and leaves start() to each test, so a test can first place a stamp
    // file or choose another page size.
    void SetUp() override {
        writeSettings(800, 600);
    }
};

using Lines = std::vector<std::string>;

TEST_F(Drawing, PenClickRecordsItsPointAndRelease) {
    start();
    scribbleOn();
    EXPECT_EQ(page().cursor().shape(), Qt::CrossCursor);
    click(100, 50);
    // 100 / 800 gives 12500000 and 50 / 600 gives 8333333. The closing 0_0 is the release, logged
    // as a displacement of nothing.
    EXPECT_EQ(objectLines(), (Lines{"A", "0", "1", "12500000_8333333", "0_0", "!!"}));
    EXPECT_EQ(gml().ObjectCount, 1);
}

// A stroke passing back through its start keeps that point; only a move onto the point recorded
// last is left out. The window then shows what a redraw of the month shows.
TEST_F(Drawing, PenStrokeRecordsEveryMoveButOneOntoTheLastPoint) {
    start();
    scribbleOn();
    m_windows->palette().btnPenSize1Click(3);
    QTest::mousePress(&page(), Qt::LeftButton, {}, QPoint(100, 50));
    for (QPoint p : {QPoint(110, 55), QPoint(110, 55), QPoint(100, 50), QPoint(100, 90), QPoint(120, 50)}) {
        // Each move is sent directly with the left button held, so the repeated point (110, 55)
        // reaches the page as an event of its own.
        QMouseEvent move(QEvent::MouseMove, p, page().mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&page(), &move);
    }
    QTest::mouseRelease(&page(), Qt::LeftButton, {}, QPoint(120, 50));
    // After the first point come displacements from the point before: 10 / 800 is 1250000, and the
    // last move, 20 right and 40 up, is 2500000_-6666667. The second (110, 55) has no line.
    EXPECT_EQ(objectLines(), (Lines{"A", "0", "3", "12500000_8333333", "1250000_833333", "-1250000_-833333",
                                    "0_6666667", "2500000_-6666667", "0_0", "!!"}));
    EXPECT_EQ(pageImage().pixel(105, 52) & 0xFFFFFF, 0u);
    // (100, 70) is inked only if the return to (100, 50) was kept; a line straight from (110, 55)
    // to (100, 90) would pass to its right.
    EXPECT_EQ(pageImage().pixel(100, 70) & 0xFFFFFF, 0u);
    const QImage drawn = pageImage();
    QTest::keyClick(&form(), Qt::Key_PageDown);
    QTest::keyClick(&form(), Qt::Key_PageUp);
    EXPECT_EQ(pageImage(), drawn);
}

TEST_F(Drawing, BoxDraggedBackwardsRecordsCornerAndDisplacement) {
    start();
    scribbleOn();
    setTool(Tool::Box);
    drag(QPoint(300, 200), QPoint(100, 100));
    // The displacement keeps its sign, -200 / 800 and -100 / 600, and the corner stays where the
    // press was, not at the box's top left.
    EXPECT_EQ(objectLines(), (Lines{"D", "0", "1", "37500000_33333333", "-25000000_-16666667", "!!"}));
}

TEST_F(Drawing, RubberBandPreviewsLeaveOnlyTheFinalShape) {
    const struct { Tool tool; int size; } cases[] = {{Tool::FilledBox, 1}, {Tool::Line, 3}, {Tool::Circle, 2}, {Tool::FilledCircle, 5}};
    start();
    scribbleOn();
    for (const auto& c : cases) {
        setTool(c.tool);
        m_windows->palette().btnPenSize1Click(c.size);
        drawing().DrawColor = 0x0000FF;
        // Taken anew for each tool, since the shapes of earlier rounds stay on the page.
        const QImage before = pageImage();
        drag(QPoint(420, 380), QPoint(250, 200), 9);
        const QImage after = pageImage();
        // The same final shape drawn on the page as it was before the drag.
        QImage expected = before.copy();
        {
            Surface s(&expected);
            s.setPen({0x0000FF, c.size, PenMode::Copy});
            // An outline tool needs the clear brush, or the expected shape would be filled inside.
            if (c.tool == Tool::FilledBox || c.tool == Tool::FilledCircle) s.setBrushColor(0x0000FF);
            else s.setBrushStyle(BrushStyle::Clear);
            if (c.tool == Tool::Line) {
                s.moveTo(420, 380);
                s.lineTo(250, 200);
            } else if (c.tool == Tool::FilledBox) {
                s.rectangle(420, 380, 250, 200);
            } else {
                s.ellipse(420, 380, 250, 200);
            }
        }
        int diff = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) diff += (after.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(diff, 0) << "tool " << storedValue(c.tool);
        EXPECT_NE(after, before);
    }
}

TEST_F(Drawing, StampIsScaledToThePageAndTransparentAroundItsFigure) {
    // A 64 x 48 stamp: white background, a solid blue block inside.
    QImage stamp(64, 48, QImage::Format_RGB32);
    stamp.fill(Qt::white);
    for (int y = 8; y < 40; ++y)
        for (int x = 8; x < 56; ++x) stamp.setPixel(x, y, qRgb(0, 0, 255));
    ASSERT_TRUE(stamp.save(dataFolder() + QStringLiteral("0_STUMP.BMP"), "BMP"));
    // The stamp scales with the page, its own size belonging to 841 x 594: at 1000 x 700, 64 *
    // 1000 / 841 is about 76 and 48 * 700 / 594 about 57.
    const struct { int w, h; QSize drawn; } cases[] = {{841, 594, {64, 48}}, {420, 297, {32, 24}}, {1000, 700, {76, 57}}};
    for (const auto& c : cases) {
        // Without this the month saved in the round before could bring its stamp back, and the log
        // would hold more than one object.
        QFile::remove(monthFile(2002, 12));
        writeSettings(c.w, c.h);
        start();
        ASSERT_EQ(page().clientWidth(), c.w);
        scribbleOn();
        setTool(Tool::Stamp);
        const QImage before = pageImage();
        drag(QPoint(40, 50), QPoint(100, 120));
        const QImage after = pageImage();
        // The release point is logged, not the press, and it becomes the stamp's top left corner.
        const std::string point = std::to_string(roundToInt(100.0 / c.w * 1e8)) + "_" + std::to_string(roundToInt(120.0 / c.h * 1e8));
        EXPECT_EQ(objectLines(), (Lines{"H", "0", point, "!!"}));
        // Blue covers the scaled inner block; the white margin shows the page unchanged.
        QRect blue;
        int changedOutside = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // Any pixel that changed without becoming pure blue counts as a fault, so this
                // also catches blended edges and traces of the drag.
                if ((after.pixel(x, y) & 0xFFFFFF) == 0x0000FF) blue |= QRect(x, y, 1, 1);
                else if (after.pixel(x, y) != before.pixel(x, y)) ++changedOutside;
            }
        EXPECT_EQ(changedOutside, 0) << c.w;
        const QRect full(100, 120, c.drawn.width(), c.drawn.height());
        EXPECT_TRUE(full.contains(blue)) << c.w;
        // The block is 48 of the stamp's 64 columns, so 57 of 76 are expected; the 2 pixels allow
        // for rounding in the scaling.
        EXPECT_NEAR(blue.width(), c.drawn.width() * 48 / 64, 2) << c.w;
        stop();
    }
}

TEST_F(Drawing, StampChosenFromTheMenuIsRecordedWithItsSlot) {
    start();
    scribbleOn();
    setTool(Tool::Stamp);
    const QList<QAction*> items = m_windows->palette().mnuStump->actions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[4]->text(), QStringLiteral("完"));
    items[4]->trigger();
    EXPECT_EQ(drawing().StampIndex, 4);
    click(400, 300);
    EXPECT_EQ(objectLines(), (Lines{"H", "4", "50000000_50000000", "!!"}));
}

TEST_F(Drawing, EraserClickRecordsOnePointAndErasesNothing) {
    start();
    scribbleOn();
    setTool(Tool::Pen);
    drag(QPoint(200, 200), QPoint(300, 300));
    setTool(Tool::Eraser);
    const QImage before = pageImage();
    click(250, 250);
    EXPECT_EQ(pageImage(), before);
    const auto lines = objectLines();
    // Only the last five lines are compared because the pen stroke comes first in the log. Unlike
    // a pen click, an eraser click logs no 0_0.
    EXPECT_EQ(Lines(lines.end() - 5, lines.end()), (Lines{"I", "0", "1", "31250000_41666667", "!!"}));
    // Moving restores the clean page under the square.
    drag(QPoint(250, 250), QPoint(260, 260), 2);
    // (255, 255) lies on the diagonal pen stroke, so it matches the clean page only once the ink
    // is gone.
    EXPECT_EQ(pageImage().pixel(255, 255), form().cleanPage().picture().pixel(255, 255));
}

// The replay erases nothing for a click, so the window must leave nothing either, at every pen size.
TEST_F(Drawing, EraserClickLeavesNothingAtAnyPenSize) {
    start();
    scribbleOn();
    setTool(Tool::Eraser);
    drawing().DrawColor = 0x0000FF;
    for (int size = 1; size <= 5; ++size) {
        SCOPED_TRACE(size);
        m_windows->palette().btnPenSize1Click(size);
        const QImage before = pageImage();
        // The click moves 20 pixels right with each size, so every size is tried on a new spot.
        click(300 + 20 * size, 250);
        EXPECT_EQ(pageImage(), before);
        const auto lines = objectLines();
        // Counted from the end: the end mark, the point, then the width.
        EXPECT_EQ(lines[lines.size() - 3], std::to_string(size)) << "the width is recorded";
    }
}

TEST_F(Drawing, NothingIsDrawnOutsideScribbleModeAndRightClicksToggleIt) {
    start();
    const QImage before = pageImage();
    drag(QPoint(100, 100), QPoint(200, 200));
    EXPECT_EQ(pageImage(), before);
    // The log of an empty month already has three lines, so the drag added none.
    EXPECT_EQ(logLines().size(), 3u);
    click(10, 10, Qt::RightButton);
    EXPECT_TRUE(drawing().ScribbleMode);
    EXPECT_TRUE(m_windows->palette().isVisible());
    EXPECT_TRUE(form().btnSetting->isChecked());
    click(10, 10, Qt::RightButton);
    EXPECT_FALSE(drawing().ScribbleMode);
    EXPECT_FALSE(m_windows->palette().isVisible());
    EXPECT_EQ(page().cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Drawing, FullLogRefusesTheNextObjectWithItsMessage) {
    start();
    scribbleOn();
    // Fills the log directly, without drawing, up to one object short of the limit.
    for (int i = 0; i < 1022; ++i) {
        AddLogLine("Z");
        EndScribbleObject();
    }
    EXPECT_FALSE(gml().LogFull);
    click(10, 10);  // the 1023rd object
    EXPECT_TRUE(gml().LogFull);
    // The object that fills the log is still accepted silently; the message comes with the next
    // attempt, which must leave the log's length as it was.
    EXPECT_TRUE(dialogs.messages.empty());
    const size_t lines = logLines().size();
    click(20, 20);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].second, QStringLiteral("スイマセン...　内部メモリの制限を越えたためこれ以上かけません。"));
    EXPECT_EQ(logLines().size(), lines);
    // The right click still turns scribble mode off.
    click(10, 10, Qt::RightButton);
    EXPECT_FALSE(drawing().ScribbleMode);
}

}  // namespace
}  // namespace tv::test
