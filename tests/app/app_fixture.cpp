/*
 * Runs the program's real windows on a temporary folder and drives them with synthetic mouse
 * events. A test writes its settings and data files first, then calls start() or startWithDelay(),
 * which create m_windows. The helpers for mouse and tool reach through that pointer and so need a
 * started program. stop() may be called by the test to look at what closing left behind; the
 * destructor calls it as well.
 */
#include "app_fixture.h"

#include "dialogs/handler_scope.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "scribble/gml.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace tv::test {

// Tests the condition before the first wait and again after each one, so one that already holds
// returns at once, and one met during the last wait still counts.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

// The old value is read in the initialiser list, before the body replaces it.
AppFixture::AppFixture() : m_savedStateHome(qgetenv("XDG_STATE_HOME")) {
    QDir().mkpath(dataFolder());
    // Rescue files of months that could not be saved go to a state folder of the test's own.
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateFolder()));
}

AppFixture::~AppFixture() {
    // Stops while the variable still points into the test's folder, so that files written on
    // closing land there.
    stop();
    // qgetenv gives a null array for a variable that was not set; it is then removed again, not
    // left behind empty.
    if (m_savedStateHome.isNull()) qunsetenv("XDG_STATE_HOME");
    else qputenv("XDG_STATE_HOME", m_savedStateHome);
}

QString AppFixture::monthFile(int year, int month) const {
    return dataFolder() + QStringLiteral("MEPO%1%2.DAT").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

// extraStyle is appended last and so falls under [Style], the final section. A picture 548 high
// gives height=594.
void AppFixture::writeSettings(int pictureW, int pictureH, const QStringList& extraStyle) {
    // The window is the picture plus the button bar (27) and the status bar (19).
    QStringList lines{QStringLiteral("[Form]"), QStringLiteral("left=10"), QStringLiteral("top=10"),
                      QStringLiteral("width=%1").arg(pictureW), QStringLiteral("height=%1").arg(pictureH + 27 + 19),
                      QStringLiteral("[Style]"), QStringLiteral("YMAreaSize=12"), QStringLiteral("UseHolyday=0"),
                      QStringLiteral("UseCalNumNormalColor1=1"), QStringLiteral("UseCalNumNormalColor3=1"),
                      QStringLiteral("CalNumNormalColor3=12632256"), QStringLiteral("UseCalNumSatColor3=1"),
                      QStringLiteral("UseCalNumSunColor3=1"), QStringLiteral("YMBackFill=0")};
    lines += extraStyle;
    writeFile(iniPath(), lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}

void AppFixture::writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed ASSERT leaves only this function; the test itself goes on, marked as failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray AppFixture::readFile(const QString& path) const {
    QFile f(path);
    // A file that cannot be opened and an empty one look the same to the caller.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void AppFixture::start(QDate today) {
    m_windows = std::make_unique<AppWindows>(StartOptions{programFile(), today});
    form().show();
    // Handles what show() has queued before the test acts.
    QApplication::processEvents();
}

void AppFixture::startWithDelay(int delayMs) {
    StartOptions options{programFile(), QDate(2002, 12, 10)};
    options.backgroundSaveDelayMs = delayMs;
    m_windows = std::make_unique<AppWindows>(options);
    form().show();
    QApplication::processEvents();
}

void AppFixture::stop() {
    // Makes a second call, such as the destructor's after a test's own, do nothing.
    if (!m_windows) return;
    if (!form().refused()) form().close();
    m_windows.reset();
}

void AppFixture::scribbleOn() {
    QTest::mouseClick(&page(), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_TRUE(drawing().ScribbleMode);
}

void AppFixture::click(int x, int y, Qt::MouseButton button) { QTest::mouseClick(&page(), button, {}, QPoint(x, y)); }

void AppFixture::drag(QPoint from, QPoint to, int steps) {
    QTest::mousePress(&page(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        // From 0,0 to 40,20 in 4 steps the moves go to 10,5, 20,10, 30,15 and 40,20, so the last
        // one is already where the button is released.
        const QPoint p = from + (to - from) * i / steps;
        // A move has no button of its own, but reports the left one as held, which marks it as
        // part of a drag.
        QMouseEvent move(QEvent::MouseMove, p, page().mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&page(), &move);
    }
    QTest::mouseRelease(&page(), Qt::LeftButton, {}, to);
}

std::vector<std::string> AppFixture::logLines() const {
    std::vector<std::string> out;
    for (int i = 0; i < LogLineCount(); ++i) out.push_back(LogLine(i));
    return out;
}

std::vector<std::string> AppFixture::objectLines() const {
    auto all = logLines();
    // Skips the three header lines; the minimum keeps the start inside a shorter log, which gives
    // an empty list.
    return std::vector<std::string>(all.begin() + std::min<size_t>(3, all.size()), all.end());
}

void AppFixture::setTool(Tool tool) { m_windows->palette().SelPenClick(tool); }

void AppFixture::handle(const std::function<void()>& work) {
    // Declared before the call, so the scope covers the whole of work and ends even if it throws.
    HandlerScope scope;
    work();
}

}  // namespace tv::test
