// The palette's edit commands (undo, clear, close, stay on top) and the gauge of the scribble log.
#include "palette_fixture.h"

#include <QLabel>
#include <QToolButton>

namespace tv::test {
namespace {

// Fills the log to `lines` lines in all, as far as the header allows.
void padLog(ScribbleLines& store, int lines) {
    while (static_cast<int>(store.size()) < lines) store.emplace_back("-");
}

// A QLabel draws its text with the WindowText role, so this is the colour the user sees.
QColor textColour(QLabel* label) { return label->palette().color(QPalette::WindowText); }

TEST_F(PaletteTest, GaugeShowsOnlyAbove900ObjectsOr30000Lines) {
    struct Case {
        int objects, lines;
        bool full;
        const char* mem;  // nullptr: the gauge is hidden
        const char* obj;
    };
    // The texts are rounded percentages of 1024 objects and 32768 lines: 950 / 1024 is 92.8, shown
    // as 93, and 12000 / 32768 is 36.6, shown as 37. The first row sits exactly on both limits and
    // stays hidden; one object or one line more is enough to bring out both labels.
    const Case cases[] = {
        {900, 30000, false, nullptr, nullptr},
        {0, 3, false, nullptr, nullptr},
        {901, 3, false, "mem:0%", "obj:88%"},
        {950, 12000, false, "mem:37%", "obj:93%"},
        {10, 30001, false, "mem:92%", "obj:1%"},
        {1023, 9000, true, "mem:27%", "obj:100%"},  // 99.9 rounds up
        {640, 32768, false, "mem:100%", "obj:63%"}, // an exact half rounds away from zero
    };
    TWriteForm& f = makeForm();
    const QColor normal = f.palette().color(QPalette::WindowText);
    // If the style's ordinary text were already red, the colour checks below could not tell a full
    // log from any other.
    ASSERT_NE(normal, QColor(255, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.objects << " objects, " << c.lines << " lines");
        // padLog can only append, so each case starts from a fresh log; otherwise the 30000 lines
        // of the first case would still be there when the second asks for 3.
        ResetScribbleLog();
        padLog(store, c.lines);
        // The filler lines form no objects, so the count and the flag are set by hand. The host's
        // logGauge passes them on together with the real line count.
        gml().ObjectCount = c.objects;
        gml().LogFull = c.full;
        f.ShowMemory();
        // The form is not shown in this test, so isVisible would be false for every label;
        // isHidden tells what ShowMemory decided for the label itself.
        if (!c.mem) {
            EXPECT_TRUE(f.lblMem->isHidden());
            EXPECT_TRUE(f.lblObj->isHidden());
            continue;
        }
        EXPECT_FALSE(f.lblMem->isHidden());
        EXPECT_FALSE(f.lblObj->isHidden());
        EXPECT_EQ(f.lblMem->text(), QString::fromLatin1(c.mem));
        EXPECT_EQ(f.lblObj->text(), QString::fromLatin1(c.obj));
        const QColor expected = c.full ? QColor(255, 0, 0) : normal;
        EXPECT_EQ(textColour(f.lblMem), expected);
        EXPECT_EQ(textColour(f.lblObj), expected);
    }
}

TEST_F(PaletteTest, ShowingThePaletteRefreshesTheGauge) {
    TWriteForm& f = makeForm();
    // Changed after the form was built, so a gauge worked out in the constructor would miss it and
    // the refresh must come from showing the window.
    gml().ObjectCount = 950;
    f.show();
    EXPECT_TRUE(f.lblObj->isVisible());
    EXPECT_EQ(f.lblObj->text(), QStringLiteral("obj:93%"));
    f.hide();
}

TEST_F(PaletteTest, BackspaceUndoesOneObjectPerPressAndRedrawsThePage) {
    TWriteForm& f = makeForm();
    // The three pictures are drawn the way the host redraws after an undo, first pass and then the
    // log, so they can be compared pixel for pixel with its page.
    const QImage empty = pageWithLog();
    addFilledBox(255, 1, 3, 3, 3);
    const ScribbleLines oneObject = store;
    const QImage withOne = pageWithLog();
    addFilledBox(16711680, 5, 4, 4, 5);
    const QImage withTwo = pageWithLog();
    // Each box has to change the picture, or the comparisons after the undo would pass without a
    // redraw.
    ASSERT_NE(withOne, empty);
    ASSERT_NE(withTwo, withOne);
    ASSERT_EQ(gml().ObjectCount, 2);

    // An undo through the host takes the object out of the log, draws the page again and reports
    // one page change, hence one more pageChangedCount for each press.
    QTest::keyClick(&f, Qt::Key_Backspace);
    EXPECT_EQ(store, oneObject);
    EXPECT_EQ(gml().ObjectCount, 1);
    EXPECT_EQ(host.page(), withOne);
    EXPECT_EQ(host.pageChangedCount, 1);

    QTest::keyClick(&f, Qt::Key_Backspace);
    EXPECT_EQ(gml().ObjectCount, 0);
    EXPECT_EQ(host.page(), empty);

    // On an empty log the header stays and so does the page.
    QTest::keyClick(&f, Qt::Key_Backspace);
    // The three header lines are no object and survive the undo. The press is still counted as a
    // page change below, which makes three.
    EXPECT_EQ(store, (ScribbleLines{kLogTitle, "#2", "!!"}));
    EXPECT_EQ(gml().ObjectCount, 0);
    EXPECT_EQ(host.page(), empty);
    EXPECT_EQ(host.pageChangedCount, 3);

    // Other keys do nothing, but Ctrl+Z undoes here as in the main window, and Ctrl+Y and
    // Ctrl+Shift+Z ask the main window for the redo.
    addFilledBox(255, 1, 1, 2, 2);
    const ScribbleLines withBox = store;
    QTest::keyClick(&f, Qt::Key_Delete);
    QTest::keyClick(&f, Qt::Key_Y);
    EXPECT_EQ(gml().ObjectCount, 1);
    EXPECT_EQ(host.pageChangedCount, 3);
    EXPECT_EQ(host.redoCount, 0);
    // The undone box must stay available, since the redo below is expected to bring back exactly
    // the lines kept in withBox.
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gml().ObjectCount, 0);
    QTest::keyClick(&f, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(host.redoCount, 1);
    EXPECT_EQ(store, withBox);
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(host.redoCount, 2);
    EXPECT_EQ(store, withBox);
}

TEST_F(PaletteTest, UndoOfAFullLogClearsTheRedGauge) {
    TWriteForm& f = makeForm();
    // 1023 stamps of an empty slot: counted, but they paint nothing.
    for (int i = 0; i < kMaxObjects; ++i) {
        AddLogLine("H");
        AddLogLine("3");
        AddLogLine("0_0");
        EndScribbleObject();
    }
    ASSERT_TRUE(gml().LogFull);
    f.ShowMemory();
    EXPECT_EQ(textColour(f.lblObj), QColor(255, 0, 0));
    EXPECT_EQ(f.lblObj->text(), QStringLiteral("obj:100%"));

    // Taking back one of the 1023 objects leaves 1022 with four lines each, the closing line
    // included, plus the header: 1022 * 4 + 3 = 4091 lines, or 12.5 % of 32768, just under the
    // half.
    QTest::mouseClick(control("SpeedButton7"), Qt::LeftButton);
    EXPECT_EQ(gml().ObjectCount, kMaxObjects - 1);
    EXPECT_FALSE(gml().LogFull);
    // The object text reads 100% before and after the undo, so the colour is what shows that there
    // is room again.
    EXPECT_NE(textColour(f.lblObj), QColor(255, 0, 0));
    EXPECT_EQ(f.lblObj->text(), QStringLiteral("obj:100%"));  // 1022 of 1024 is 99.8
    EXPECT_EQ(f.lblMem->text(), QStringLiteral("mem:12%"));    // 4091 lines
}

TEST_F(PaletteTest, ClearRunsTheMainWindowsCommandThenRefreshesTheGauge) {
    TWriteForm& f = makeForm();
    // The host's clear resets the log, so the labels disappear only if the gauge is refreshed
    // after that command and not before it.
    gml().ObjectCount = 950;
    f.ShowMemory();
    ASSERT_FALSE(f.lblObj->isHidden());
    QTest::mouseClick(control("btnClear"), Qt::LeftButton);
    EXPECT_EQ(host.clearCount, 1);
    EXPECT_TRUE(f.lblObj->isHidden());
    EXPECT_TRUE(f.lblMem->isHidden());
}

TEST_F(PaletteTest, CloseEndsScribbleModeAndDrawsTheOnTopLayersAgain) {
    // These settings put day numbers and lines on top and switch their colours on, so that the
    // second pass has something to draw.
    settings.CalNumOnTop = 1;
    settings.CalLineOnTop = 1;
    settings.UseCalNumNormalColor1 = settings.UseCalNumSatColor1 = settings.UseCalNumSunColor1 = 1;
    settings.UseCalNumNormalColor3 = settings.UseCalNumSatColor3 = settings.UseCalNumSunColor3 = 1;
    TWriteForm& f = makeForm();
    f.show();
    drawing().ScribbleMode = true;
    // Scribbles that cover the whole page.
    host.surface.flush();
    host.image.fill(QColor(0, 200, 0));
    QImage expected = host.image.copy();
    {
        Surface s(&expected);
        DrawPagePass(s, 2024, 5, expected.rect(), PagePass::Second, PageTarget::Screen);
    }
    QImage covered(host.image.size(), QImage::Format_RGB32);
    covered.fill(QColor(0, 200, 0));
    ASSERT_NE(expected, covered) << "the second pass must draw something for this test to see it";
    // With a text box shown, the host keeps a copy of the page at the moment the box is hidden;
    // that copy proves the order of the steps in closing.
    host.textBoxShown = true;

    QTest::mouseClick(control("btnClose"), Qt::LeftButton);
    EXPECT_TRUE(f.isHidden());
    EXPECT_FALSE(drawing().ScribbleMode);
    EXPECT_FALSE(host.textBoxShown);
    EXPECT_EQ(host.modeEndedCount, 1);
    EXPECT_EQ(host.pageChangedCount, 1);
    EXPECT_EQ(host.page(), expected);
    // The text being typed was committed after the on-top layers were drawn, so it lies over them.
    EXPECT_EQ(host.pageAtTextCommit, expected);
}

TEST_F(PaletteTest, ClosingByTheWindowAlsoEndsScribbleModeAndTheTextBox) {
    TWriteForm& f = makeForm();
    f.show();
    drawing().ScribbleMode = true;
    host.textBoxShown = true;
    // This takes the window's own close path instead of the button, and the mode must still end
    // exactly once.
    f.close();
    EXPECT_TRUE(f.isHidden());
    EXPECT_FALSE(drawing().ScribbleMode);
    EXPECT_FALSE(host.textBoxShown);
    EXPECT_EQ(host.modeEndedCount, 1);
    EXPECT_EQ(host.pageChangedCount, 1);
}

TEST_F(PaletteTest, OnTopButtonTogglesStayOnTopAndStoresIt) {
    TWriteForm& f = makeForm();
    f.show();
    auto* onTop = control<QToolButton>("btnOnTop");
    ASSERT_FALSE(onTop->isChecked());
    QTest::mouseClick(onTop, Qt::LeftButton);
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(settings.Form.stayontop);
    // Qt hides a window when its flags change, so the palette has to show itself again after each
    // toggle.
    EXPECT_TRUE(f.isVisible());
    QTest::mouseClick(onTop, Qt::LeftButton);
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(settings.Form.stayontop);
    EXPECT_TRUE(f.isVisible());
    // Changing the flags does not count as closing the palette.
    EXPECT_EQ(host.modeEndedCount, 0);
    f.hide();
}

}  // namespace
}  // namespace tv::test
