// A drag on the page that something else interrupts ends before that something touches the log or
// the page: a pen or eraser stroke is finished where it is, a shape or stamp being placed is
// cancelled with its preview removed. Every interruption the window knows, with every kind of drag,
// on the real window; the drag's own release arrives late and must change nothing.
#include "app_fixture.h"

#include "dialogs/handler_scope.h"
#include "page_check.h"

#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "print/prtset_form.h"
#include "scribble/gml.h"
#include "settings/gui/property_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace tv::test {
namespace {

using Lines = std::vector<std::string>;

// Where the window is after the interruption.
enum class After {
    SameMonth,      // the month stays on screen
    OtherMonth,     // another month is shown; the one left was saved
    SameMonthRedrawn,  // the month is drawn anew at another size or style
    Undone,         // the palette's undo ran: the last finished object is gone
    Closed,         // the window closed
};

struct Trigger {
    const char* name;
    After after;
    std::function<void(AppFixture&, TCalForm&, AppWindows&)> run;
};

struct Gesture {
    const char* name;
    Tool tool;
    bool finishes;  // a stroke is finished where it is; a shape or stamp is cancelled
    Lines finishedLines;  // the object the stroke leaves, without its closing "!!"
};

class GestureEnd : public AppFixture {
protected:
    // On-top layers off, so a month's picture is its first pass and its scribbles.
    void writeTestSettings() {
        writeSettings(800, 600, {QStringLiteral("YobiOnTop=0"), QStringLiteral("YobiLineOnTop=0"),
                                 QStringLiteral("CalNumOnTop=0"), QStringLiteral("CalLineOnTop=0")});
    }
    void SetUp() override {
        QImage stamp(40, 30, QImage::Format_RGB32);
        stamp.fill(Qt::white);
        for (int y = 5; y < 25; ++y)
            for (int x = 5; x < 35; ++x) stamp.setPixel(x, y, qRgb(0, 0, 255));
        ASSERT_TRUE(stamp.save(dataFolder() + QStringLiteral("0_STUMP.BMP"), "BMP"));
    }

    void move(QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, page().mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&page(), &e);
    }

    void removeMonthFiles() {
        for (const QString& name : QDir(dataFolder()).entryList({QStringLiteral("MEPO*")}, QDir::Files))
            QFile::remove(dataFolder() + name);
    }
};

// 800 x 600: 8 pixels across or 6 down are 1000000 units.
const Gesture kGestures[] = {
    {"pen", Tool::Pen, true, {"A", "0", "1", "12000000_20000000", "6000000_3333333", "6000000_6666667", "0_0"}},
    {"eraser", Tool::Eraser, true, {"I", "0", "1", "12000000_20000000", "6000000_3333333", "6000000_6666667"}},
    {"box", Tool::Box, false, {}},
    {"filled box", Tool::FilledBox, false, {}},
    {"filled circle", Tool::FilledCircle, false, {}},
    {"line", Tool::Line, false, {}},
    {"stamp", Tool::Stamp, false, {}},
};

const Trigger kTriggers[] = {
    {"PageDown", After::OtherMonth, [](AppFixture&, TCalForm& f, AppWindows&) { QTest::keyClick(&f, Qt::Key_PageDown); }},
    {"PageUp", After::OtherMonth, [](AppFixture&, TCalForm& f, AppWindows&) { QTest::keyClick(&f, Qt::Key_PageUp); }},
    {"next month button", After::OtherMonth, [](AppFixture&, TCalForm& f, AppWindows&) { f.btnNext->click(); }},
    {"previous month button", After::OtherMonth, [](AppFixture&, TCalForm& f, AppWindows&) { f.btnPrev->click(); }},
    {"month picker", After::OtherMonth,
     [](AppFixture&, TCalForm& f, AppWindows&) {
         f.sedYY()->setValue(2003);
         f.cmbMM()->setCurrentIndex(6);
         f.btnSelYM()->click();
     }},
    {"today", After::SameMonthRedrawn,
     [](AppFixture&, TCalForm& f, AppWindows&) {
         // Today is in the month shown: it is saved, loaded and drawn again.
         f.sedYY()->setValue(2003);
         f.btnNow()->click();
     }},
    {"resize", After::SameMonthRedrawn, [](AppFixture&, TCalForm& f, AppWindows&) { f.resize(f.width() + 40, f.height() + 30); }},
    {"settings OK", After::SameMonthRedrawn,
     [](AppFixture&, TCalForm& f, AppWindows& w) {
         QTimer::singleShot(0, [&w] { w.propertyForm().btnOKClick(nullptr); });
         HandlerScope handler;  // as the button's click runs it
         f.btnPropertyClick();
     }},
    {"settings Cancel", After::SameMonth,
     [](AppFixture&, TCalForm& f, AppWindows& w) {
         QTimer::singleShot(0, [&w] { w.propertyForm().reject(); });
         HandlerScope handler;  // as the button's click runs it
         f.btnPropertyClick();
     }},
    {"print dialog", After::SameMonth,
     [](AppFixture&, TCalForm& f, AppWindows& w) {
         QTimer::singleShot(0, [&w] { w.printForm().reject(); });
         f.btnPrintClick();
     }},
    {"right click", After::SameMonth,
     [](AppFixture&, TCalForm& f, AppWindows&) { QTest::mouseClick(f.mainImg(), Qt::RightButton, {}, QPoint(400, 300)); }},
    {"palette closed", After::SameMonth, [](AppFixture&, TCalForm&, AppWindows& w) { w.palette().close(); }},
    {"palette undo", After::Undone, [](AppFixture&, TCalForm&, AppWindows& w) { QTest::keyClick(&w.palette(), Qt::Key_Backspace); }},
    {"tool chosen", After::SameMonth, [](AppFixture&, TCalForm&, AppWindows& w) { w.palette().SelPenClick(Tool::Circle); }},
    {"application inactive", After::SameMonth,
     [](AppFixture&, TCalForm&, AppWindows&) { emit qApp->applicationStateChanged(Qt::ApplicationInactive); }},
    {"window closed", After::Closed, [](AppFixture&, TCalForm& f, AppWindows&) { f.close(); }},
};

class GestureEndEvery : public GestureEnd, public ::testing::WithParamInterface<Trigger> {};

TEST_P(GestureEndEvery, InterruptedDragLeavesWholeObjectsOnly) {
    const Trigger& trigger = GetParam();
    for (const Gesture& g : kGestures) {
        SCOPED_TRACE(g.name);
        removeMonthFiles();
        writeTestSettings();  // a run before may have left another size or tool
        start();
        scribbleOn();
        setTool(Tool::Pen);
        click(40, 40);  // one finished pen dot before the drag
        setTool(g.tool);
        m_windows->palette().mniSt1Click(0);
        const QImage before = pageImage();

        QTest::mousePress(&page(), Qt::LeftButton, {}, QPoint(96, 120));
        move(QPoint(144, 140));
        move(QPoint(192, 180));
        trigger.run(*this, form(), *m_windows);
        QApplication::processEvents();
        const QImage afterTrigger = pageImage();
        const QDate shownAfter = form().currentDate();

        // The drag's own moves and release come late; they must neither draw nor record.
        const Lines logAfterTrigger = trigger.after == After::Closed ? Lines{} : logLines();
        move(QPoint(300, 300));
        QTest::mouseRelease(&page(), Qt::LeftButton, {}, QPoint(300, 300));
        QApplication::processEvents();
        if (trigger.after != After::Closed) {
            EXPECT_EQ(logLines(), logAfterTrigger);
            EXPECT_EQ(differingPixels(pageImage(), afterTrigger), 0);
        }

        // What the December log holds.
        Lines expected{"A", "0", "1", "5000000_6666667", "0_0", "!!"};
        if (g.finishes) {
            expected.insert(expected.end(), g.finishedLines.begin(), g.finishedLines.end());
            expected.emplace_back("!!");
        }
        if (trigger.after == After::Undone) {
            // The undo takes the last finished object: the stroke, or the dot before a cancelled shape.
            expected.resize(g.finishes ? 6 : 0);
        }

        if (trigger.after == After::SameMonth || trigger.after == After::Undone ||
            trigger.after == After::SameMonthRedrawn) {
            EXPECT_EQ(shownAfter.year() * 100 + shownAfter.month(), 200212);
            EXPECT_EQ(objectLines(), expected);
            // The picture is the month's log on a fresh page.
            const ScribbleLines lines = storeOf(logLines());
            const FreshPage fresh = composeFresh(lines, shownAfter, QSize(page().clientWidth(), page().clientHeight()));
            EXPECT_TRUE(fresh.error.isEmpty()) << fresh.error.toStdString();
            EXPECT_EQ(differingPixels(afterTrigger, fresh.image), 0);
            if (!g.finishes && trigger.after == After::SameMonth) {
                // The cancelled preview went bit for bit.
                EXPECT_EQ(differingPixels(afterTrigger, before), 0);
            }
        }
        if (trigger.after == After::OtherMonth) {
            EXPECT_NE(shownAfter.month(), 12);
            EXPECT_TRUE(objectLines().empty());  // nothing of the drag reached the month shown now
        }
        stop();

        // The month file holds the whole objects and nothing else; it loads and replays cleanly. A
        // month left with nothing in it has no file.
        if (expected.empty()) {
            EXPECT_FALSE(QFile::exists(monthFile(2002, 12)));
            continue;
        }
        bool ok = false;
        const ScribbleLines file = readMonthLines(monthFile(2002, 12), &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(Lines(file.begin() + 3, file.end()), expected);
        if (trigger.after == After::OtherMonth) {
            // The month shown last held nothing: it has no file.
            EXPECT_FALSE(QFile::exists(monthFile(shownAfter.year(), shownAfter.month())));
        }
    }
}

void PrintTo(const Trigger& t, std::ostream* os) { *os << t.name; }

INSTANTIATE_TEST_SUITE_P(Triggers, GestureEndEvery, ::testing::ValuesIn(kTriggers),
                         [](const ::testing::TestParamInfo<Trigger>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
}  // namespace tv::test
