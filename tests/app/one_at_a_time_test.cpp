// One handler at a time: while a message box or a dialog that a handler opened is waiting for the
// user (in an event loop of its own, as the real ones run), a signal, the background save's tick, a
// resize, a display-scale change, the session's end, the program losing the focus and another month
// change never cut into that handler. They run once it has ended, and a
// signal ends the program in order from any of these states.
#include "app_fixture.h"
#include "page_check.h"

#include "sync/data_folder_lock.h"
#include "sync/instance_channel.h"
#include "app/signal_watch.h"
#include "dialogs/handler_scope.h"
#include "palette/write_form.h"
#include "scribble/gml.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>

namespace tv::test::one_at_a_time {
namespace {

constexpr int kSaveDelayMs = 60;
const QByteArray kHeader("Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\n");
const QByteArray kOneObject = kHeader + "A\r\n0\r\n1\r\n1000000_1000000\r\n0_0\r\n!!\r\n";
const QByteArray kRefused("not a month file\r\n");

enum class Event { Term, Hup, Tick, Resize, PageDown, ScaleChange, SessionEnd, FocusLoss };

const char* eventName(Event e) {
    switch (e) {
    case Event::Term: return "SIGTERM";
    case Event::Hup: return "SIGHUP";
    case Event::Tick: return "background-save tick";
    case Event::Resize: return "resize";
    case Event::PageDown: return "PageDown";
    case Event::ScaleChange: return "scale change";
    case Event::SessionEnd: return "session end";
    case Event::FocusLoss: return "focus loss";
    }
    return "";
}

class OneAtATime;

// A state in which a handler waits for the user in a modal box.
struct State {
    const char* name;
    // Files the folder holds before the start.
    std::function<void(OneAtATime&)> prepare;
    // What the user does after the start until the box opens (nothing for the start's own messages).
    std::function<void(OneAtATime&)> open;
    bool realDialog;      // a dialog of the program's own (not through the seam) opened by `open`
    int messages;         // messages the state itself shows
    QDate monthAfter;     // the month shown once its handler has ended
    int objectsAtEnd;     // objects of December 2002's file after an orderly end; -1: not checked
};

class OneAtATime : public AppFixture, public ::testing::WithParamInterface<std::tuple<int, Event>> {
public:
    using AppFixture::dataFolder;
    using AppFixture::form;
    using AppFixture::m_windows;
    using AppFixture::monthFile;
    using AppFixture::writeFile;

    void startProgram() {
        StartOptions options{programFile(), QDate(2002, 12, 10)};
        options.backgroundSaveDelayMs = kSaveDelayMs;
        m_windows = std::make_unique<AppWindows>(options);
        if (!form().refused()) {
            installOrderlyEnd(*m_windows, watch);
            form().show();
        }
        QApplication::processEvents();
    }
    void drawStroke() {
        scribbleOn();
        click(40, 60);
    }
    // The main window, also while it is being built (before the windows object holds it).
    TCalForm& mainWindow() {
        if (m_windows) return form();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TCalForm*>(w)) return *f;
        throw std::logic_error("no main window");
    }
    void pageDown() { QTest::keyClick(&mainWindow(), Qt::Key_PageDown); }
    // Opens one of the program's own dialogs through `handler`; `inside` runs while it is open, and
    // then the dialog is cancelled if it is still there.
    void openRealDialog(const std::function<void()>& handler) {
        QTimer::singleShot(0, &form(), [this] {
            m_inside();
            if (QWidget* open = QApplication::activeModalWidget()) static_cast<QDialog*>(open)->reject();
        });
        handler();
    }
    int objectsInFile(int year, int month) {
        bool ok = false;
        const ScribbleLines lines = readMonthLines(monthFile(year, month), &ok);
        if (!ok) return -1;
        return static_cast<int>(std::count(lines.begin() + 3, lines.end(), std::string("!!")));
    }
    QStringList namesLike(const QString& pattern) {
        return QDir(dataFolder()).entryList({pattern}, QDir::Files | QDir::Hidden);
    }

    SignalWatch watch;
    std::unique_ptr<DataFolderLock> otherCopy;
    std::unique_ptr<InstanceChannel> otherChannel;
    std::function<void()> m_inside;
};

const State kStates[] = {
    {"refused file at start", [](OneAtATime& t) { t.writeFile(t.monthFile(2002, 12), kRefused); }, nullptr, false, 1,
     QDate(2002, 12, 1), 0},
    {"data folder in use",
     [](OneAtATime& t) {
         // A copy that holds the folder and listens, but is too busy to come forward.
         t.otherCopy = std::make_unique<DataFolderLock>(t.dataFolder());
         t.otherChannel = std::make_unique<InstanceChannel>();
         t.otherChannel->listen(t.dataFolder(), true);
     },
     nullptr, false, 1, QDate(), -1},
    {"bad stamp", [](OneAtATime& t) { t.writeFile(t.dataFolder() + "0_STUMP.BMP", "no picture"); }, nullptr, false, 1,
     QDate(2002, 12, 1), 0},
    {"save failure at a month change", nullptr,
     [](OneAtATime& t) {
         t.drawStroke();
         QDir().mkpath(t.monthFile(2002, 12));  // the save cannot replace a folder
         t.pageDown();
     },
     false, 1, QDate(2002, 12, 1), -1},
    {"conflict note", [](OneAtATime& t) { t.writeFile(t.monthFile(2002, 12), kOneObject); },
     [](OneAtATime& t) {
         t.drawStroke();
         // Another copy left a file this program refuses: no merge can keep it, so it is kept
         // beside the month file with a note.
         t.writeFile(t.monthFile(2002, 12), kRefused);
         t.pageDown();
     },
     false, 1, QDate(2003, 1, 1), 2},
    {"refused file at a month change", [](OneAtATime& t) { t.writeFile(t.monthFile(2003, 1), kRefused); },
     [](OneAtATime& t) {
         t.drawStroke();
         t.pageDown();
     },
     false, 1, QDate(2003, 1, 1), 1},
    {"settings dialog", nullptr,
     [](OneAtATime& t) {
         t.drawStroke();
         t.openRealDialog([&t] { QTest::mouseClick(t.form().btnProperty, Qt::LeftButton); });
     },
     true, 0, QDate(2002, 12, 1), 1},
    {"print dialog", nullptr,
     [](OneAtATime& t) {
         t.drawStroke();
         t.openRealDialog([&t] { QTest::mouseClick(t.form().btnPrint, Qt::LeftButton); });
     },
     true, 0, QDate(2002, 12, 1), 1},
    {"history window", nullptr,
     [](OneAtATime& t) {
         t.drawStroke();
         t.openRealDialog([&t] { QTest::keyClick(&t.form(), Qt::Key_H, Qt::ControlModifier); });
     },
     true, 0, QDate(2002, 12, 1), 1},
    {"font dialog", nullptr,
     [](OneAtATime& t) {
         t.drawStroke();
         t.m_windows->palette().FontSettingClick();
     },
     false, 0, QDate(2002, 12, 1), 1},
};

TEST_P(OneAtATime, EventsWaitForTheHandlerWaitingForTheUser) {
    const State& state = kStates[std::get<0>(GetParam())];
    const Event event = std::get<1>(GetParam());
    SCOPED_TRACE(std::string(state.name) + " / " + eventName(event));
    writeSettings(800, 600);
    if (state.prepare) state.prepare(*this);
    const QByteArray refusedBefore = readFile(monthFile(2003, 1));

    QElapsedTimer sinceSignal;
    QSize resizedTo;
    int messagesInside = -1;
    m_inside = [&] {
        switch (event) {
        case Event::Term:
        case Event::Hup:
            sinceSignal.start();
            ::raise(event == Event::Term ? SIGTERM : SIGHUP);
            QTest::qWait(50);
            break;
        case Event::Tick: QTest::qWait(kSaveDelayMs * 8); break;
        case Event::Resize:
            resizedTo = mainWindow().size() + QSize(40, 30);
            mainWindow().resize(resizedTo);
            QTest::qWait(20);
            break;
        case Event::PageDown:
            pageDown();
            QTest::qWait(20);
            break;
        case Event::ScaleChange:
            // The page view's notice of another display scale (a move to another screen).
            if (mainWindow().mainImg()->onScaleChanged) mainWindow().mainImg()->onScaleChanged();
            QTest::qWait(20);
            break;
        case Event::SessionEnd:
            // The desktop asks to save before the session ends; nothing may be half way.
            EXPECT_TRUE(mainWindow().commitSession(false));
            QTest::qWait(20);
            break;
        case Event::FocusLoss:
            QMetaObject::invokeMethod(qApp, "applicationStateChanged", Qt::DirectConnection,
                                      Q_ARG(Qt::ApplicationState, Qt::ApplicationInactive));
            QTest::qWait(20);
            break;
        }
        messagesInside = static_cast<int>(dialogs.messages.size());
    };
    if (!state.realDialog) dialogs.whileOpen.push_back(m_inside);

    if (state.open) {
        startProgram();
        ASSERT_FALSE(form().refused());
        state.open(*this);
    } else {
        startProgram();  // the box opens during the start
    }
    ASSERT_NE(messagesInside, -1) << "the box never opened";
    // The box was the only one open; nothing cut in while it was.
    EXPECT_EQ(dialogs.mostOpenAtOnce, state.realDialog ? 0 : 1);
    EXPECT_EQ(messagesInside, state.messages);
    EXPECT_TRUE(namesLike(QStringLiteral("MEPO*.conflict-*")).size() == (QString(state.name) == "conflict note" ? 1u : 0u))
        << namesLike(QStringLiteral("MEPO*.conflict-*")).join(' ').toStdString();
    if (!refusedBefore.isEmpty()) {
        EXPECT_EQ(readFile(monthFile(2003, 1) + ".refused"), refusedBefore);
    }

    if (event == Event::Term || event == Event::Hup) {
        ASSERT_TRUE(watch.endRequested());
        if (form().refused()) {
            m_windows.reset();
            EXPECT_TRUE(QFile::exists(DataFolderLock::localLockPath(dataFolder())));  // the other copy's
            return;
        }
        ASSERT_TRUE(waitFor([&] { return !form().isVisible(); }, 2000)) << "still open after 2 s";
        EXPECT_LT(sinceSignal.elapsed(), 2000);
        EXPECT_EQ(static_cast<int>(dialogs.messages.size()), state.messages);  // the rest went to stderr
        EXPECT_TRUE(dialogs.confirmations.isEmpty());
        m_windows.reset();
        EXPECT_FALSE(QFile::exists(DataFolderLock::localLockPath(dataFolder())));
        const QByteArray ini = readFile(iniPath());
        EXPECT_TRUE(ini.contains("[Form]") && ini.contains("[Palette]") && ini.contains("[Style]"));
        if (state.objectsAtEnd >= 0) {
            // A month that never held an object has no file.
            EXPECT_EQ(QFile::exists(monthFile(2002, 12)) ? objectsInFile(2002, 12) : 0, state.objectsAtEnd);
        }
        return;
    }

    // What waited has run.
    ASSERT_TRUE(waitFor([] { return HandlerScope::waiting() == 0 && !HandlerScope::active(); }, 2000));
    QTest::qWait(kSaveDelayMs * 3);
    EXPECT_EQ(dialogs.mostOpenAtOnce, state.realDialog ? 0 : 1);
    if (form().refused()) return;
    QDate expected = state.monthAfter;
    const bool moved = state.monthAfter != QDate(2002, 12, 1) || QString(state.name) != "save failure at a month change";
    if (event == Event::PageDown && moved) expected = expected.addMonths(1);
    EXPECT_EQ(form().currentDate().year(), expected.year());
    EXPECT_EQ(form().currentDate().month(), expected.month());
    // A month change or a resize that waited saves the month: failing again, it says so once, after
    // the first box has closed.
    const bool failsAgain = (event == Event::PageDown || event == Event::Resize || event == Event::SessionEnd) &&
                            QString(state.name) == "save failure at a month change";
    EXPECT_EQ(static_cast<int>(dialogs.messages.size()), state.messages + (failsAgain ? 1 : 0)) << dialogs.messageTexts().join('|').toStdString();
    if (event == Event::Resize) {
        EXPECT_EQ(form().size(), resizedTo);
        EXPECT_TRUE(page().bitmapFits());
    }
    // Every month file there is whole.
    for (const QString& name : namesLike(QStringLiteral("MEPO??????.DAT"))) {
        if (QFileInfo(dataFolder() + name).isDir()) continue;
        bool ok = false;
        readMonthLines(dataFolder() + name, &ok);
        EXPECT_TRUE(ok) << name.toStdString();
    }
    QDir().rmdir(monthFile(2002, 12));
}

INSTANTIATE_TEST_SUITE_P(ModalStates, OneAtATime,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kStates))),
                                            ::testing::Values(Event::Term, Event::Hup, Event::Tick, Event::Resize,
                                                              Event::PageDown, Event::ScaleChange, Event::SessionEnd,
                                                              Event::FocusLoss)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Event>>& info) {
                             std::string name = std::string(kStates[std::get<0>(info.param)].name) + "_" +
                                                eventName(std::get<1>(info.param));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace tv::test::one_at_a_time
