/*
 * Drives the calendar's main window with keys, clicks, resizes and dialogs, and checks which month
 * is shown, what the picture holds and what reaches the month files. A test starts the program on
 * a chosen date, moves between months or draws, then reads the form, the scribble log or the file.
 * The month change is the common path: it saves the month being left, loads the one arrived at and
 * redraws, so files are compared after a page key. Settings are written before the start because
 * the picture size fixes the coordinates the tests expect.
 */
#include "app_fixture.h"

#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "render/cal_wrt.h"
#include "scribble/gml.h"
#include "settings/gui/property_form.h"
#include "settings/ini_main.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QSpinBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tv::test {
namespace {

class Navigation : public AppFixture {
protected:
    // Must run before start(). With a 700 x 500 picture, a click at x 100 is kept as 100/700, so
    // another size would change the expected coordinates.
    void SetUp() override { writeSettings(700, 500); }
    QDate shown() { return form().currentDate(); }
    void key(int k) { QTest::keyClick(&form(), static_cast<Qt::Key>(k)); }
};

// The exact bytes, CRLF included, of a month file whose objects are gone: the three header lines
// stay.
const QByteArray kHeaderOnly("Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\n");

TEST_F(Navigation, PageKeysAndButtonsMoveByOneMonth) {
    // The start day is the 10th, but a month change lands on the 1st, so coming back to December
    // gives the 1st and not the 10th.
    start(QDate(2002, 12, 10));
    key(Qt::Key_PageDown);
    EXPECT_EQ(shown(), QDate(2003, 1, 1));
    key(Qt::Key_PageUp);
    EXPECT_EQ(shown(), QDate(2002, 12, 1));
    QTest::mouseClick(form().btnPrev, Qt::LeftButton);
    EXPECT_EQ(shown(), QDate(2002, 11, 1));
    QTest::mouseClick(form().btnNext, Qt::LeftButton);
    EXPECT_EQ(shown(), QDate(2002, 12, 1));
    EXPECT_EQ(form().currentDataFile(), monthFile(2002, 12));
    // A month shown and left without drawing gets no file.
    EXPECT_FALSE(QFile::exists(monthFile(2003, 1)));
    EXPECT_FALSE(QFile::exists(monthFile(2002, 11)));
}

TEST_F(Navigation, YearRangeEndsKeepTheYear) {
    start(QDate(1950, 1, 15));
    key(Qt::Key_PageUp);
    // Only the month wraps: January 1950 steps back to December 1950, since 1949 lies outside the
    // range.
    EXPECT_EQ(shown(), QDate(1950, 12, 1));
    stop();
    start(QDate(2099, 12, 15));
    key(Qt::Key_PageDown);
    EXPECT_EQ(shown(), QDate(2099, 1, 1));
}

TEST_F(Navigation, PickerChangesMonthAndHidesItself) {
    start();
    QTest::mouseClick(form().btnCalChg, Qt::LeftButton);
    EXPECT_TRUE(form().pnlPickYM()->isVisible());
    form().sedYY()->setValue(2010);
    // The list counts from zero, so index 4 is May.
    form().cmbMM()->setCurrentIndex(4);
    QTest::mouseClick(form().btnSelYM(), Qt::LeftButton);
    EXPECT_EQ(shown(), QDate(2010, 5, 1));
    EXPECT_FALSE(form().pnlPickYM()->isVisible());
    // The button toggles: the first click opens the picker again and the second closes it without
    // choosing a month.
    QTest::mouseClick(form().btnCalChg, Qt::LeftButton);
    QTest::mouseClick(form().btnCalChg, Qt::LeftButton);
    EXPECT_FALSE(form().pnlPickYM()->isVisible());
    handle([&] { form().btnNowClick(); });
    EXPECT_EQ(shown(), QDate(2002, 12, 1));
}

// The year box takes full-width digits (an input method in Japanese mode types them) as the year.
TEST_F(Navigation, YearBoxTakesFullWidthDigits) {
    start();
    QTest::mouseClick(form().btnCalChg, Qt::LeftButton);
    ASSERT_TRUE(form().pnlPickYM()->isVisible());
    // Qt gives a widget the focus only in the active window, so setFocus() below depends on this.
    QApplication::setActiveWindow(&form());
    QLineEdit* edit = form().sedYY()->findChild<QLineEdit*>();
    form().sedYY()->setFocus();
    // The committed text replaces the selection; otherwise the digits would join the year already
    // in the box.
    edit->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("２０１５"));
    QApplication::sendEvent(edit, &commit);
    EXPECT_EQ(edit->text(), QStringLiteral("2015"));
    form().cmbMM()->setCurrentIndex(2);
    QTest::mouseClick(form().btnSelYM(), Qt::LeftButton);
    EXPECT_EQ(shown(), QDate(2015, 3, 1));
}

TEST_F(Navigation, PickerFirstShownAfterMovesHoldsTheMonthShownBesideItsButton) {
    start(QDate(2099, 11, 10));
    key(Qt::Key_PageDown);
    key(Qt::Key_PageDown);  // the year stays in the picker's range: January 2099
    ASSERT_EQ(shown(), QDate(2099, 1, 1));
    QTest::mouseClick(form().btnCalChg, Qt::LeftButton);
    ASSERT_TRUE(form().pnlPickYM()->isVisible());
    EXPECT_EQ(form().sedYY()->value(), 2099);
    EXPECT_EQ(form().cmbMM()->currentIndex(), 0);
    // x() is relative to the parent, so the two position checks below mean something only when
    // picker and button share one.
    EXPECT_EQ(form().pnlPickYM()->parentWidget(), form().btnCalChg->parentWidget());
    // right() is the button's last pixel column, so the picker must begin 1 to 7 pixels beyond it.
    EXPECT_GT(form().pnlPickYM()->x(), form().btnCalChg->geometry().right());
    EXPECT_LT(form().pnlPickYM()->x(), form().btnCalChg->geometry().right() + 8);
    // This button returns to the month of the date given to start(), November 2099, not to the
    // real clock's month.
    QTest::mouseClick(form().btnNow(), Qt::LeftButton);
    EXPECT_EQ(shown(), QDate(2099, 11, 1));
}

TEST_F(Navigation, EachMonthKeepsItsOwnScribbles) {
    start();
    scribbleOn();
    click(100, 100);
    key(Qt::Key_PageDown);
    EXPECT_EQ(gml().ObjectCount, 0);
    click(200, 200);
    click(300, 300);
    key(Qt::Key_PageUp);
    EXPECT_EQ(gml().ObjectCount, 1);
    EXPECT_EQ(objectLines()[3], "14285714_20000000");
    key(Qt::Key_PageDown);
    EXPECT_EQ(gml().ObjectCount, 2);
    EXPECT_TRUE(readFile(monthFile(2002, 12)).contains("A\r\n0\r\n1\r\n14285714_20000000\r\n0_0\r\n!!\r\n"));
}

TEST_F(Navigation, ResizeRedrawsScribblesAtTheSameRelativePlace) {
    start();
    scribbleOn();
    // The drawing colour keeps red in its low byte, while pixel() has red in the high one; hence
    // 0x0000FF here and 0xFF0000 below, with alpha masked off.
    drawing().DrawColor = 0x0000FF;
    m_windows->palette().btnPenSize1Click(5);
    click(350, 250);  // the middle of the 700 x 500 picture
    EXPECT_EQ(pageImage().pixel(350, 250) & 0xFFFFFF, 0xFF0000u);
    // The window needs 27 + 19 pixels of height beyond the picture, so 1046 leaves the 1000
    // asserted below.
    form().resize(1400 / 2 * 2, 1000 + 27 + 19);
    QApplication::processEvents();
    ASSERT_EQ(page().clientWidth(), 1400);
    ASSERT_EQ(page().clientHeight(), 1000);
    // The click at 350 of 700 and 250 of 500 is one half each way, which is now 700 of 1400 and
    // 500 of 1000.
    EXPECT_EQ(pageImage().pixel(700, 500) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(gml().ObjectCount, 1);
    EXPECT_EQ(form().cleanPage().runs.size(), QSize(1400, 1000));
}

TEST_F(Navigation, ClearingAsksFirstAndTheFileChangesOnlyAtTheNextSave) {
    start();
    scribbleOn();
    drag(QPoint(100, 100), QPoint(200, 150));
    // Leaving and returning writes December's file with the stroke in it, giving the bytes that
    // clearing must not touch yet.
    key(Qt::Key_PageDown);
    key(Qt::Key_PageUp);
    const QByteArray saved = readFile(monthFile(2002, 12));
    const QImage withStroke = pageImage();
    form().NClearClick();  // answered No
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_EQ(dialogs.confirmations[0], QStringLiteral("当月分のかきなぐりデータを全て消去します。よろしいですか？"));
    EXPECT_EQ(gml().ObjectCount, 1);
    EXPECT_EQ(pageImage(), withStroke);
    dialogs.confirmAnswers.push_back(true);
    form().NClearClick();
    EXPECT_EQ(gml().ObjectCount, 0);
    // The three lines left are the header, the same as in kHeaderOnly.
    EXPECT_EQ(logLines().size(), 3u);
    EXPECT_NE(pageImage(), withStroke);
    EXPECT_EQ(readFile(monthFile(2002, 12)), saved);
    key(Qt::Key_PageDown);
    EXPECT_EQ(readFile(monthFile(2002, 12)), kHeaderOnly);
}

TEST_F(Navigation, SettingsDialogOkRedrawsWithTheNewStyleAndCancelDoesNot) {
    start();
    const QImage before = pageImage();
    // Queued before the dialog opens, because the opening call blocks; the timer fires in the
    // dialog's own event loop.
    QTimer::singleShot(0, [this] { m_windows->propertyForm().reject(); });
    handle([&] { form().btnPropertyClick(); });
    EXPECT_EQ(pageImage(), before);
    QTimer::singleShot(0, [this] {
        // A red title band, confirmed with OK.
        form().iniMain()->SetYMBackFill(1);
        form().iniMain()->SetYMBackFillColor(255);
        // The dialog is already open, so its controls must take up the changed settings before OK
        // is pressed.
        m_windows->propertyForm().LoadFromSettings();
        m_windows->propertyForm().btnOKClick(nullptr);
    });
    handle([&] { form().btnPropertyClick(); });
    EXPECT_EQ(pageImage().pixel(650, 5) & 0xFFFFFF, 0xFF0000u);
}

// A year typed into the picker, in December 2002: leaving the box or pressing 決定 brings it into
// 1950 … 2099 (an empty box or a too small year gives 1950); the box takes at most four characters.
TEST_F(Navigation, TypedYearIsBroughtIntoTheRangeWhenTheBoxIsLeftOrTheMonthChosen) {
    enum class Leave { ByFocus, BySelect };
    struct Case { const char* typed; Leave leave; int year; };
    // A short year is not completed: "215" counts as 215 and rises to 1950. "20105" loses its
    // fifth character and stays 2010.
    const Case cases[] = {
        {"1900", Leave::ByFocus, 1950}, {"215", Leave::ByFocus, 1950}, {"", Leave::ByFocus, 1950},
        {"2150", Leave::ByFocus, 2099}, {"2010", Leave::ByFocus, 2010}, {"20105", Leave::ByFocus, 2010},
        {"1900", Leave::BySelect, 1950}, {"", Leave::BySelect, 1950}, {"9999", Leave::BySelect, 2099},
        {"2003", Leave::BySelect, 2003},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + (c.leave == Leave::ByFocus ? "', box left" : "', 決定"));
        // Puts the box back to December 2002, so that no case starts from the year the previous
        // one left.
        form().sedYY()->setValue(2002);
        form().cmbMM()->setCurrentIndex(11);
        // Choosing a month hides the picker but leaving the box does not. As the button toggles,
        // clicking it while the picker is open would close it.
        if (!form().pnlPickYM()->isVisible()) QTest::mouseClick(form().btnCalChg, Qt::LeftButton);
        QApplication::setActiveWindow(&form());
        form().sedYY()->setFocus();
        ASSERT_TRUE(form().sedYY()->hasFocus());
        form().sedYY()->selectAll();
        QTest::keyClick(form().sedYY(), Qt::Key_Delete);
        QTest::keyClicks(form().sedYY(), QString::fromLatin1(c.typed));
        if (c.leave == Leave::ByFocus) {
            form().cmbMM()->setFocus();
            EXPECT_EQ(form().sedYY()->value(), c.year);
            // The text is checked as well as the value, since the box could hold the right number
            // and still display what was typed.
            EXPECT_EQ(form().sedYY()->text(), QString::number(c.year));
        } else {
            QTest::mouseClick(form().btnSelYM(), Qt::LeftButton);
            EXPECT_EQ(shown(), QDate(c.year, 12, 1));
            EXPECT_EQ(form().sedYY()->value(), c.year);
        }
    }
}

// PageUp and PageDown change the month also while the picker's year or month has the focus; the
// picker then shows the month shown (the year box does not step by ten on its own), and a resize
// keeps that month.
TEST_F(Navigation, PageKeysInThePickerLeaveThePickerOnTheMonthShown) {
    start();
    QTest::mouseClick(form().btnCalChg, Qt::LeftButton);
    QApplication::setActiveWindow(&form());
    QWidget* const pickerControls[] = {form().sedYY(), form().cmbMM()};
    for (QWidget* focused : pickerControls) {
        SCOPED_TRACE(focused->objectName().toStdString());
        focused->setFocus();
        // The first pass goes from December 2002 to November, then on to January 2003, so the year
        // box must follow too. The second starts from January and ends in February.
        const QDate before(shown().year(), shown().month(), 1);  // at start the date is today's
        QTest::keyClick(focused, Qt::Key_PageUp);
        EXPECT_EQ(shown(), before.addMonths(-1));
        // The month change hid the picker: the focus has gone on to the page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        const QDate after = before.addMonths(1);
        EXPECT_EQ(shown(), after);
        EXPECT_EQ(form().sedYY()->value(), after.year());
        EXPECT_EQ(form().cmbMM()->currentIndex(), after.month() - 1);
        form().resize(form().width() + 20, form().height());
        QApplication::processEvents();
        EXPECT_EQ(shown(), after) << "a resize runs the month change for the picker's month";
    }
}

// Minimising does not redraw; restoring does, although the picture keeps its size: the month change
// runs, which saves the month's file.
TEST_F(Navigation, RestoringFromMinimisedSavesAndDrawsTheMonthAgain) {
    start();
    scribbleOn();
    click(100, 100);
    // Shows that drawing alone has written nothing so far, so a file found later comes from the
    // restore.
    ASSERT_FALSE(QFile::exists(monthFile(2002, 12)));
    form().setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_FALSE(QFile::exists(monthFile(2002, 12))) << "minimising redraws nothing";
    form().setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_TRUE(readFile(monthFile(2002, 12)).contains("A\r\n0\r\n1\r\n")) << "restoring saved the month";
    EXPECT_EQ(gml().ObjectCount, 1);
    // The page is drawn again from the month in memory: still December, its undo kept.
    EXPECT_EQ(QDate(shown().year(), shown().month(), 1), QDate(2002, 12, 1));
}

}  // namespace
}  // namespace tv::test
