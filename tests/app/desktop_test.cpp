// The program among the desktop's windows: the palette as a tool window of the main window, the main
// window's keys from the palette, clearing a month that can be undone, and the first start without a
// settings file.
#include "app_fixture.h"
#include "dialogs/window_place.h"

#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "print/prtset_form.h"
#include "scribble/gml.h"
#include "settings/default_style.h"
#include "settings/ini_main.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

namespace tv::test {
namespace {

class Desktop : public AppFixture {
protected:
    TWriteForm& palette() { return m_windows->palette(); }
    void paletteKey(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&palette(), k, mods); }
    void box(int x, int y, int color) {
        drawing().DrawColor = color;
        drag(QPoint(x, y), QPoint(x + 40, y + 30));
    }
    void clearMonth(bool answer) {
        dialogs.confirmAnswers.push_back(answer);
        palette().findChild<QToolButton*>(QStringLiteral("btnClear"))->click();
    }
};

TEST_F(Desktop, ThePaletteIsAToolWindowOfTheMainWindow) {
    writeSettings(600, 400);
    start();
    scribbleOn();
    ASSERT_TRUE(palette().isVisible());
    // Owned by the main window: the window system keeps it above that window and minimises it with it.
    EXPECT_EQ(palette().parentWidget(), &form());
    EXPECT_TRUE(palette().isWindow());
    EXPECT_EQ(palette().windowType(), Qt::Tool);
    ASSERT_NE(palette().windowHandle(), nullptr);
    EXPECT_EQ(palette().windowHandle()->transientParent(), form().windowHandle());
    // Its hints show while the main window is the active one.
    EXPECT_TRUE(palette().testAttribute(Qt::WA_AlwaysShowToolTips));

    // Stays so after its on-top switch changes its window flags.
    palette().findChild<QToolButton*>(QStringLiteral("btnOnTop"))->click();
    EXPECT_EQ(palette().windowHandle()->transientParent(), form().windowHandle());
    EXPECT_TRUE(palette().isVisible());
}

TEST_F(Desktop, AtTheFirstStartThePaletteOpensBesideTheMainWindowNotOverItsButtons) {
    start();  // no settings file
    scribbleOn();
    const QRect buttons(form().TopPanel->mapToGlobal(QPoint(0, 0)), form().TopPanel->size());
    EXPECT_FALSE(palette().frameGeometry().intersects(buttons))
        << "palette " << palette().frameGeometry().x() << "," << palette().frameGeometry().y();
    const QRect screen = form().screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(palette().frameGeometry().topLeft()));

    // A palette place kept in the settings is used as it is.
    stop();
    writeSettings(600, 400);
    writeFile(iniPath(), readFile(iniPath()).replace("[Form]\r\n", "[Form]\r\nleft2=33\r\ntop2=44\r\n"));
    start();
    scribbleOn();
    EXPECT_EQ(palette().pos(), QPoint(33, 44));
}

TEST_F(Desktop, TheMainWindowsKeysWorkFromThePalette) {
    writeSettings(600, 400);
    start(QDate(2002, 12, 10));
    scribbleOn();
    setTool(Tool::FilledBox);
    box(100, 100, 0x0000FF);
    box(200, 100, 0x00FF00);
    const QImage two = pageImage();

    paletteKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gml().ObjectCount, 1);
    paletteKey(Qt::Key_Backspace);
    EXPECT_EQ(gml().ObjectCount, 0);
    paletteKey(Qt::Key_Y, Qt::ControlModifier);
    paletteKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(pageImage(), two);

    paletteKey(Qt::Key_PageDown);
    EXPECT_EQ(form().currentDate(), QDate(2003, 1, 1));
    paletteKey(Qt::Key_PageUp);
    paletteKey(Qt::Key_PageUp);
    EXPECT_EQ(form().currentDate(), QDate(2002, 11, 1));
    paletteKey(Qt::Key_Home);
    EXPECT_EQ(form().currentDate(), QDate(2002, 12, 1));
    EXPECT_EQ(gml().ObjectCount, 2);

    bool printShown = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        printShown = modal == &m_windows->printForm();
        if (modal) modal->close();
    });
    paletteKey(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(printShown);

    paletteKey(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(readFile(monthFile(2002, 12)).count("\r\n!!\r\n"), 3);
}

TEST_F(Desktop, AKeyFromThePaletteWaitsWhileAnotherHandlerAsks) {
    writeSettings(600, 400);
    start(QDate(2002, 12, 10));
    scribbleOn();
    setTool(Tool::FilledBox);
    box(100, 100, 0x0000FF);
    // PageDown pressed on the palette while the clearing's question is open: the month changes only
    // once the question has been answered (No), so the clearing never meets another month.
    QDate duringQuestion;
    dialogs.whileOpen.push_back([&] {
        paletteKey(Qt::Key_PageDown);
        duringQuestion = form().currentDate();
    });
    palette().findChild<QToolButton*>(QStringLiteral("btnClear"))->click();
    EXPECT_EQ(duringQuestion, QDate(2002, 12, 10));
    QApplication::processEvents();
    EXPECT_EQ(form().currentDate(), QDate(2003, 1, 1));
    EXPECT_EQ(readFile(monthFile(2002, 12)).count("\r\n!!\r\n"), 2);
}

TEST_F(Desktop, AClearingAsksWithNoPresetAndIsUndoneAndRedoneUntilTheMonthChanges) {
    writeSettings(600, 400);
    start(QDate(2002, 12, 10));
    const QImage empty = pageImage();
    scribbleOn();
    setTool(Tool::FilledBox);
    box(100, 100, 0x0000FF);
    box(200, 100, 0x00FF00);
    const QImage two = pageImage();
    const std::vector<std::string> twoLines = logLines();

    clearMonth(false);
    ASSERT_EQ(dialogs.confirmDefaults.size(), 1u);
    EXPECT_EQ(dialogs.confirmDefaults.back(), DefaultAnswer::No);
    EXPECT_EQ(pageImage(), two);

    clearMonth(true);
    EXPECT_EQ(pageImage(), empty);
    EXPECT_EQ(gml().ObjectCount, 0);
    // Undo brings every object back, on the page and in the log; redo clears again.
    QTest::keyClick(&form(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pageImage(), two);
    EXPECT_EQ(logLines(), twoLines);
    EXPECT_EQ(gml().ObjectCount, 2);
    QTest::keyClick(&form(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(pageImage(), empty);
    EXPECT_EQ(gml().ObjectCount, 0);

    // The month is saved cleared: it never had a file and holds nothing now, so it gets none. A
    // resize redraws the same month and keeps the clearing undoable.
    form().resize(form().width() - 20, form().height());
    QApplication::processEvents();
    EXPECT_FALSE(QFile::exists(monthFile(2002, 12)));
    QTest::keyClick(&form(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gml().ObjectCount, 2);
    QTest::keyClick(&form(), Qt::Key_Y, Qt::ControlModifier);

    // Another month ends it: back in December nothing comes back.
    QTest::keyClick(&form(), Qt::Key_PageDown);
    QTest::keyClick(&form(), Qt::Key_PageUp);
    QTest::keyClick(&form(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gml().ObjectCount, 0);
    EXPECT_FALSE(QFile::exists(monthFile(2002, 12)));
}

TEST_F(Desktop, TheWheelOverThePageChangesTheMonthANotchAtATime) {
    writeSettings(600, 400);
    // Steps of the wheel (eighths of a degree, up positive), and the months moved by them in all.
    struct Case {
        const char* what;
        std::vector<int> steps;
        int months;
    };
    const Case cases[] = {
        {"one notch up: the month before", {120}, -1},
        {"one notch down: the month after", {-120}, 1},
        {"two notches at once", {-240}, 2},
        {"a pad's small steps short of a notch", {-15, -15, -15, -15, -15, -15, -15}, 0},
        {"a pad's small steps adding up to a notch", {-15, -15, -15, -15, -15, -15, -15, -15}, 1},
        {"a turn back starts afresh", {-90, 30, -90}, 0},
        {"three notches up and one down", {120, 120, 120, -120}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(QDate(2002, 12, 10));
        for (int step : c.steps) {
            QWheelEvent wheel(QPointF(200, 200), page().mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, step),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&page(), &wheel);
        }
        QApplication::processEvents();
        const QDate shown = form().currentDate();
        EXPECT_EQ(shown.year() * 12 + shown.month() - (2002 * 12 + 12), c.months);
        stop();
    }
}

TEST_F(Desktop, TabReachesTheButtonBar) {
    writeSettings(600, 400);
    start(QDate(2002, 12, 10));
    QApplication::setActiveWindow(&form());
    form().mainImg()->setFocus();
    std::vector<QWidget*> reached;
    // Round the chain once: from the page through the buttons and back.
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
        if (reached.back() == form().mainImg()) break;
    }
    EXPECT_EQ(reached.back(), form().mainImg());
    for (QWidget* button : {static_cast<QWidget*>(form().btnClose), static_cast<QWidget*>(form().btnPrint),
                            static_cast<QWidget*>(form().btnPrev), static_cast<QWidget*>(form().btnNext),
                            static_cast<QWidget*>(form().btnCalChg), static_cast<QWidget*>(form().btnProperty),
                            static_cast<QWidget*>(form().btnSetting)})
        EXPECT_NE(std::find(reached.begin(), reached.end(), button), reached.end()) << button->objectName().toStdString();
    // The button with the focus acts on Space.
    form().btnNext->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form().btnNext, Qt::Key_Space);
    EXPECT_EQ(form().currentDate(), QDate(2003, 1, 1));
}

TEST_F(Desktop, ThePickerOpensOnTheYearEnterChoosesAndEscapeCloses) {
    writeSettings(600, 400);
    start(QDate(2002, 12, 10));
    QApplication::setActiveWindow(&form());
    form().btnCalChg->click();
    ASSERT_TRUE(form().pnlPickYM()->isVisible());
    EXPECT_TRUE(form().sedYY()->hasFocus());
    QTest::keyClicks(form().sedYY(), QStringLiteral("2005"));  // over the selected year
    QTest::keyClick(form().sedYY(), Qt::Key_Return);
    EXPECT_EQ(form().currentDate(), QDate(2005, 12, 1));
    EXPECT_FALSE(form().pnlPickYM()->isVisible());

    // Escape closes it and shows nothing else; from the month list too, Enter chooses.
    form().btnCalChg->click();
    form().sedYY()->setValue(2010);
    QTest::keyClick(form().sedYY(), Qt::Key_Escape);
    EXPECT_FALSE(form().pnlPickYM()->isVisible());
    EXPECT_EQ(form().currentDate(), QDate(2005, 12, 1));
    form().btnCalChg->click();
    form().cmbMM()->setFocus();
    form().cmbMM()->setCurrentIndex(2);
    QTest::keyClick(form().cmbMM(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form().currentDate(), QDate(2010, 3, 1));
}

TEST_F(Desktop, EscapeInTheTextBoxCommitsTheTextAndClosesTheBox) {
    writeSettings(600, 400);
    start(QDate(2002, 12, 10));
    scribbleOn();
    setTool(Tool::Text);
    QApplication::setActiveWindow(&form());
    drag(QPoint(100, 100), QPoint(220, 160));
    ASSERT_TRUE(form().InputMemo()->hasFocus());
    QTest::keyClicks(form().InputMemo(), QStringLiteral("abc"));
    QTest::keyClick(form().InputMemo(), Qt::Key_Escape);
    // No box and no handle stays on the page without a text being typed in it.
    EXPECT_FALSE(form().InputMemo()->hasFocus());
    EXPECT_FALSE(form().InputMemo()->isVisible());
    for (QWidget* handle : {form().bvlPos, form().bvlSize, form().bvlWidth, form().bvlHeight}) EXPECT_FALSE(handle->isVisible());
    EXPECT_EQ(gml().ObjectCount, 1);
    const std::vector<std::string> lines = objectLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "B");
    EXPECT_EQ(lines[lines.size() - 2], "abc");
}

TEST_F(Desktop, AWheelNotchWaitsWhileAnotherHandlerAsks) {
    writeSettings(600, 400);
    start(QDate(2002, 12, 10));
    scribbleOn();
    setTool(Tool::FilledBox);
    box(100, 100, 0x0000FF);
    QDate duringQuestion;
    dialogs.whileOpen.push_back([&] {
        QWheelEvent wheel(QPointF(200, 200), page().mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&page(), &wheel);
        duringQuestion = form().currentDate();
    });
    clearMonth(true);
    EXPECT_EQ(duringQuestion, QDate(2002, 12, 10));
    QApplication::processEvents();
    EXPECT_EQ(form().currentDate(), QDate(2003, 1, 1));
    // The clearing was saved with the month it belonged to: a month that never had a file and
    // holds nothing gets none.
    EXPECT_FALSE(QFile::exists(monthFile(2002, 12)));
}

TEST_F(Desktop, ACommittedTextIsDrawnAsItsReplayDrawsIt) {
    writeSettings(600, 400);
    start(QDate(2002, 12, 10));
    scribbleOn();
    setTool(Tool::Text);
    QApplication::setActiveWindow(&form());
    // A small box holding two lines, each much wider than the box.
    drag(QPoint(100, 100), QPoint(140, 120));
    ASSERT_TRUE(form().InputMemo()->hasFocus());
    form().InputMemo()->setPlainText(QStringLiteral("a line far wider than its box\nand a second line"));
    QTest::keyClick(form().InputMemo(), Qt::Key_Escape);
    ASSERT_EQ(gml().ObjectCount, 1);
    form().InputMemo()->hide();  // the box itself is no part of the picture
    const QImage committed = pageImage();
    // Away and back: the month is drawn afresh from its file.
    QTest::keyClick(&form(), Qt::Key_PageDown);
    QTest::keyClick(&form(), Qt::Key_PageUp);
    const QImage replayed = pageImage();
    ASSERT_EQ(replayed.size(), committed.size());
    int differing = 0;
    for (int y = 0; y < replayed.height(); ++y)
        for (int x = 0; x < replayed.width(); ++x)
            differing += (replayed.pixel(x, y) & 0xFFFFFF) != (committed.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
    // The text reaches well past the box's right edge, on both lines.
    int inkRightOfBox = 0;
    for (int y = 75; y < 130; ++y)
        for (int x = 160; x < 300; ++x) inkRightOfBox += (committed.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_GT(inkRightOfBox, 20);
}

TEST_F(Desktop, TheEraserShowsItsSquareAndTheStampMenuItsPictures) {
    writeSettings(600, 400);
    QImage stamp(20, 10, QImage::Format_RGB32);
    stamp.fill(Qt::white);
    stamp.setPixel(5, 5, qRgb(255, 0, 0));
    ASSERT_TRUE(stamp.save(dataFolder() + QStringLiteral("2_STUMP.BMP"), "BMP"));
    start(QDate(2002, 12, 10));
    scribbleOn();
    EXPECT_EQ(page().cursor().shape(), Qt::CrossCursor);
    setTool(Tool::Eraser);
    // The eraser's square is a twenty-fourth of the page each way, centred on the pointer.
    ASSERT_EQ(page().cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(page().cursor().pixmap().size(), QSize(600 / 24, 400 / 24));
    EXPECT_EQ(page().cursor().hotSpot(), QPoint(600 / 24 / 2, 400 / 24 / 2));
    // A smaller window, a smaller square.
    form().resize(form().width() - 120, form().height());
    QApplication::processEvents();
    EXPECT_EQ(page().cursor().pixmap().width(), page().clientWidth() / 24);
    setTool(Tool::Line);
    EXPECT_EQ(page().cursor().shape(), Qt::CrossCursor);

    // The stamp menu shows the picture of each slot that has one.
    TWriteForm& p = palette();
    p.mnuStumpPopup();
    const QList<QAction*> items = p.mnuStump->actions();
    ASSERT_EQ(items.size(), 6);
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(items[slot]->icon().isNull(), slot != 2) << slot;
    const QImage shown = items[2]->icon().pixmap(QSize(20, 10)).toImage();
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);  // the background left out, as on the page
}

TEST_F(Desktop, TheWindowKeepsASizeAtWhichNothingOverlaps) {
    writeSettings(600, 400);
    start(QDate(2002, 12, 10));
    form().resize(120, 80);
    QApplication::processEvents();
    EXPECT_GE(form().width(), form().minimumWidth());
    EXPECT_GE(form().height(), form().minimumHeight());
    EXPECT_GE(page().height(), 160);
    // Every button of the left part of the bar ends before the right part begins.
    for (QToolButton* b : form().TopRPanel->findChildren<QToolButton*>()) {
        if (!b->isVisible()) continue;
        EXPECT_LE(b->mapTo(&form(), QPoint(b->width(), 0)).x(), form().TopLPanel->x()) << b->objectName().toStdString();
    }
    for (QToolButton* b : form().TopLPanel->findChildren<QToolButton*>())
        EXPECT_GE(b->mapTo(&form(), QPoint(0, 0)).x(), form().TopLPanel->x()) << b->objectName().toStdString();
}

TEST_F(Desktop, WithoutASettingsFileTheFirstStartShowsTheDefaultStyle) {
    start();
    const QImage first = pageImage();
    const QSize size = first.size();
    // The window as the shipped settings give it: the standard 841 x 594, fitted into the screen with
    // room for its frame.
    const QSize windowSize = form().size();
    const QRect area = form().screen()->availableGeometry();
    EXPECT_TRUE(area.contains(QRect(form().pos(), windowSize + QSize(0, 32))));
    EXPECT_EQ(windowSize.width(), std::min(841, area.width() - 8));
    EXPECT_GT(windowSize.width(), 400);
    stop();
    // The settings file written at the end holds the default style, and gives the same page.
    const QByteArray ini = readFile(iniPath());
    ASSERT_FALSE(ini.isEmpty());
    TIni_Main expected;
    applyDefaultStyle(expected);
    TIni_Main written;
    written.SetAutoSave(false);
    written.SetFileName(iniPath());
    written.LoadSettings();
    // DataFolder included: it stays empty (resolved at each start, never written back resolved).
    for (const DefaultStyleValue& v : defaultStyle()) {
        const int index = settingKeyIndex("Style", v.key);
        EXPECT_EQ(written.fieldText(index), expected.fieldText(index)) << v.key;
    }
    start();
    EXPECT_EQ(pageImage(), first);
    stop();

    // A settings file that holds no style gives the bare page, unlike the first start (at the same
    // window size).
    QFile::remove(iniPath());
    writeFile(iniPath(), QStringLiteral("[Form]\r\nleft=0\r\ntop=64\r\nwidth=%1\r\nheight=%2\r\n")
                             .arg(windowSize.width()).arg(windowSize.height()).toLatin1());
    start();
    ASSERT_EQ(pageImage().size(), size);
    EXPECT_NE(pageImage(), first);
}

}  // namespace
}  // namespace tv::test
