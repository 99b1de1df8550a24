// The main window's command keys: undo and redo, print, close, today's month, and the text box and
// the year box keeping their keys while they are typed in.
#include "app_fixture.h"

#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "print/prtset_form.h"
#include "scribble/gml.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace tv::test {
namespace {

class Keys : public AppFixture {
protected:
    void SetUp() override { writeSettings(700, 500); }

    // A key as the user types it: it reaches the control with the focus, or the window.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != &form()) target = &form();
        QTest::keyClick(target, k, mods);
    }
    // A filled box from (x, y), 40 x 30 pixels, in its own colour.
    void box(int x, int y, int color) {
        drawing().DrawColor = color;
        drag(QPoint(x, y), QPoint(x + 40, y + 30));
    }
    QDate shown() { return form().currentDate(); }

    // Three boxes drawn one after another, with the page and the log after each.
    struct Stage {
        QImage page;
        std::vector<std::string> lines;
    };
    std::vector<Stage> drawThree() {
        std::vector<Stage> stages{{pageImage(), logLines()}};
        const int colors[] = {0x0000FF, 0x00FF00, 0xFF0000};
        for (int i = 0; i < 3; ++i) {
            box(100 + 60 * i, 200, colors[i]);
            stages.push_back({pageImage(), logLines()});
        }
        return stages;
    }
};

TEST_F(Keys, UndoAndRedoWalkBackAndForthThroughSeveralObjects) {
    start();
    scribbleOn();
    setTool(Tool::FilledBox);
    const std::vector<Stage> stages = drawThree();
    ASSERT_NE(stages[3].page, stages[2].page);

    // Each step: the key, and the stage the page and the log must be at afterwards.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        size_t stage;
    };
    const Step steps[] = {
        {Qt::Key_Z, Qt::ControlModifier, 2},
        {Qt::Key_Z, Qt::ControlModifier, 1},
        {Qt::Key_Z, Qt::ControlModifier, 0},
        {Qt::Key_Z, Qt::ControlModifier, 0},  // nothing left to undo
        {Qt::Key_Y, Qt::ControlModifier, 1},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Qt::Key_Z, Qt::ControlModifier, 1},
        {Qt::Key_Y, Qt::ControlModifier, 2},
        {Qt::Key_Y, Qt::ControlModifier, 3},
        {Qt::Key_Y, Qt::ControlModifier, 3},  // nothing left to redo
        {Qt::Key_Z, Qt::NoModifier, 3},       // a plain Z is no command
        {Qt::Key_Y, Qt::AltModifier, 3},
    };
    int n = 0;
    for (const Step& s : steps) {
        key(s.key, s.mods);
        EXPECT_EQ(logLines(), stages[s.stage].lines) << "step " << n;
        EXPECT_EQ(gml().ObjectCount, static_cast<int>(s.stage)) << "step " << n;
        EXPECT_EQ(pageImage(), stages[s.stage].page) << "step " << n;
        ++n;
    }
}

TEST_F(Keys, UndoWithThePaletteClosedDrawsTheLayersOverTheScribblesAgain) {
    writeSettings(700, 500, {QStringLiteral("CalLineOnTop=1")});
    start();
    scribbleOn();
    setTool(Tool::FilledBox);
    const std::vector<Stage> stages = drawThree();
    QTest::mouseClick(&page(), Qt::RightButton, {}, QPoint(5, 5));  // palette closed: frames over the boxes
    ASSERT_FALSE(drawing().ScribbleMode);
    const QImage covered = pageImage();
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(pageImage(), covered);
    EXPECT_EQ(logLines(), stages[3].lines);
}

TEST_F(Keys, ANewObjectOrAMonthChangeEndsTheRedo) {
    struct Case {
        const char* what;
        std::function<void()> step;
        bool redoKept;
        int objectsSaved;  // in the month's file at the end
    };
    const Case cases[] = {
        {"new object", [this] { box(300, 300, 0x00FFFF); }, false, 2},
        {"next and previous month", [this] { key(Qt::Key_PageDown); key(Qt::Key_PageUp); }, false, 1},
        {"today's month", [this] { key(Qt::Key_PageDown); key(Qt::Key_Home); }, false, 1},
        // A redraw of the same month keeps what can be redone.
        {"window resized", [this] { form().resize(form().width() - 40, form().height() - 20); }, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(monthFile(2002, 12));
        start();
        scribbleOn();
        setTool(Tool::FilledBox);
        const std::vector<Stage> stages = drawThree();
        key(Qt::Key_Z, Qt::ControlModifier);
        key(Qt::Key_Z, Qt::ControlModifier);
        c.step();
        ASSERT_EQ(shown().month(), 12);
        const std::vector<std::string> before = logLines();
        key(Qt::Key_Y, Qt::ControlModifier);
        if (c.redoKept) {
            EXPECT_EQ(logLines(), stages[2].lines);
        } else {
            EXPECT_EQ(logLines(), before);
        }
        stop();
        // The month's file holds what is in the log: the header's "!!" and one per object.
        EXPECT_EQ(readFile(monthFile(2002, 12)).count("\r\n!!\r\n"), 1 + c.objectsSaved);
    }
}

TEST_F(Keys, PrintCloseAndTodayKeys) {
    start(QDate(2002, 12, 10));
    scribbleOn();
    setTool(Tool::FilledBox);
    box(100, 100, 0x0000FF);

    // Ctrl+P opens the print dialog; it is closed again from inside its event loop.
    bool printShown = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        printShown = modal == &m_windows->printForm();
        if (modal) modal->close();
    });
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(printShown);

    key(Qt::Key_PageDown);
    key(Qt::Key_PageDown);
    ASSERT_EQ(shown(), QDate(2003, 2, 1));
    key(Qt::Key_Home);
    EXPECT_EQ(shown(), QDate(2002, 12, 1));
    EXPECT_EQ(form().sedYY()->value(), 2002);
    EXPECT_EQ(form().cmbMM()->currentIndex(), 11);

    // Ctrl+Q closes the window, which saves the month.
    ASSERT_TRUE(form().isVisible());
    key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(readFile(monthFile(2002, 12)).count("\r\n!!\r\n"), 2);
}

TEST_F(Keys, ControlsBeingTypedInKeepTheirKeys) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {{Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Y, Qt::ControlModifier},
                          {Qt::Key_Home, Qt::NoModifier}, {Qt::Key_Q, Qt::ControlModifier},
                          {Qt::Key_P, Qt::ControlModifier}};
    start(QDate(2002, 12, 10));
    scribbleOn();
    setTool(Tool::FilledBox);
    box(100, 100, 0x0000FF);
    key(Qt::Key_PageDown);
    box(100, 100, 0x0000FF);

    // The text box open and typed in.
    setTool(Tool::Text);
    drag(QPoint(300, 300), QPoint(400, 360));
    ASSERT_TRUE(form().InputMemo()->hasFocus());
    QTest::keyClicks(form().InputMemo(), QStringLiteral("abc"));
    for (const Case& c : cases) key(c.key, c.mods);
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(shown(), QDate(2003, 1, 1));
    EXPECT_EQ(gml().ObjectCount, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The year box of the month picker.
    form().hideTextBox();
    ASSERT_EQ(gml().ObjectCount, 2);  // the text was committed
    QTest::mouseClick(form().btnCalChg, Qt::LeftButton);
    form().sedYY()->setFocus();
    ASSERT_TRUE(form().sedYY()->hasFocus());
    for (const Case& c : cases) key(c.key, c.mods);
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(shown(), QDate(2003, 1, 1));
    EXPECT_EQ(gml().ObjectCount, 2);

    // Focus elsewhere: the keys work again.
    form().sedYY()->clearFocus();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gml().ObjectCount, 1);
}

TEST_F(Keys, HintsNameTheKeys) {
    start();
    const std::pair<QWidget*, QString> hints[] = {
        {form().btnClose, QStringLiteral("終了 [Ctrl+Q]")},
        {form().btnPrint, QStringLiteral("イメージの印刷 [Ctrl+P]")},
        {form().btnPrev, QStringLiteral("前月へ移動 [PageUp]")},
        {form().btnNow(), QStringLiteral("本日へ移動 [Home]")},
        {m_windows->palette().findChild<QWidget*>(QStringLiteral("SpeedButton7")), QStringLiteral("元に戻す [Ctrl+Z]")},
    };
    for (const auto& [widget, hint] : hints) {
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->toolTip(), hint) << widget->objectName().toStdString();
    }
}

}  // namespace
}  // namespace tv::test
