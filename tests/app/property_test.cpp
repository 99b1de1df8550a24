// Random but repeatable sequences of real input on the real window: presses, moves and releases of
// both buttons with every tool, month changes and right clicks in the middle of drags, undo, clearing
// answered either way, texts with lines reading "!!", resizes and the palette closed. The test keeps
// its own account of what the user finished in each month; after every sequence each month file
// must load without a message, replay without an error, hold exactly those objects and give the
// picture the window showed for the month.
//
// TV_PROPERTY_SEQUENCES sets how many sequences run (default 150), TV_PROPERTY_SEED the first seed
// (default 1); tests/app/property_run runs many thousands.
#include "app_fixture.h"
#include "page_check.h"

#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "scribble/gml.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <sstream>

namespace tv::test {
namespace {

// The last lines of a log, for a failure message.
std::string tail(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = lines.size() > 14 ? lines.size() - 14 : 0; i < lines.size(); ++i) out += "[" + lines[i] + "]";
    return out;
}

int monthKey(QDate d) { return d.year() * 100 + d.month(); }

bool isStroke(Tool t) { return t == Tool::Pen || t == Tool::Eraser; }

// Strokes and shapes record their head at the press; a stamp and a text record only when finished.
bool recordsAtPress(Tool t) { return t != Tool::Stamp && t != Tool::Text && t != Tool::ObjectMove; }

// The tools that have a button on the palette.
const Tool kTools[] = {Tool::Pen,    Tool::Text,         Tool::Line,  Tool::Box,    Tool::FilledBox,
                       Tool::Circle, Tool::FilledCircle, Tool::Stamp, Tool::Eraser};

// Text lines, among them the record's own separator and lines that only look like it.
const char* const kTextLines[] = {"!!", "ab", "!!!", " !!", "x9", "!! z", "-"};

// The picture the window showed for a month when it last left it at rest, with the log behind it.
struct Shown {
    QImage image;
    ScribbleLines lines;
};

// What the user did, as the user sees it.
struct Model {
    bool scribble = false;
    Tool tool = Tool::Pen;
    bool leftHeld = false;
    bool rightHeld = false;
    bool drawing = false;  // a left drag that will record (or open a text box) is in progress
    Tool drawingTool = Tool::Pen;
    QDate month;
    std::map<int, int> finished;  // objects the user finished, by month
    // The month shown's counts before each clearing, the last at the back: an undo with nothing
    // drawn since takes the clearing back. Another month forgets them.
    std::vector<int> beforeClearing;
};

class Property : public AppFixture {
protected:
    void SetUp() override {
        // Two stamps of different sizes; the other slots have no picture and draw nothing.
        const std::pair<QString, QSize> stamps[] = {{QStringLiteral("0_STUMP.BMP"), QSize(40, 30)},
                                                    {QStringLiteral("1_STUMP.BMP"), QSize(17, 45)}};
        for (const auto& [name, size] : stamps) {
            QImage stamp(size, QImage::Format_RGB32);
            stamp.fill(Qt::white);
            for (int y = 3; y < size.height() - 3; ++y)
                for (int x = 3; x < size.width() - 3; ++x) stamp.setPixel(x, y, qRgb(x * 6 % 256, 40, y * 5 % 256));
            ASSERT_TRUE(stamp.save(dataFolder() + name, "BMP"));
        }
    }

    // Plays one sequence; false (with the failure recorded) when the program broke a rule.
    bool runSequence(unsigned seed, int steps);

private:
    // Input, each step both sent to the window and kept in the model.
    void pressLeft(QPoint p);
    void releaseLeft(QPoint p);
    void pressRight(QPoint p);
    void releaseRight(QPoint p);
    void moveTo(QPoint p);
    void chooseTool(Tool t);
    void monthChange(int how);
    void resizeWindow();
    void undo();
    void clearMonth(bool yes);
    void closePalette();
    void typeText();
    void putTextBoxAway();

    // A drag in progress ends: a stroke is finished where it is, anything else leaves nothing.
    void gestureEnds();
    // Keeps the picture of the month being left, when no drag hides part of it.
    void rememberShown();
    bool consistent(const char* after);
    bool checkFiles();
    QPoint randomPoint();
    void note(const std::string& step);
    void fail(const std::string& what);

    std::mt19937 m_rng;
    Model m_model;
    std::map<int, Shown> m_shown;
    std::map<int, QSize> m_sizeLeft;  // the picture's size when each month was last left
    std::deque<std::string> m_trace;  // the last steps, shown with a failure
    QPoint m_last;
    bool m_failed = false;
};

QPoint Property::randomPoint() {
    std::uniform_int_distribution<int> x(0, page().clientWidth() - 1), y(0, page().clientHeight() - 1);
    return QPoint(x(m_rng), y(m_rng));
}

void Property::note(const std::string& step) {
    m_trace.push_back(step);
    if (m_trace.size() > 40) m_trace.pop_front();
}

void Property::fail(const std::string& what) {
    std::string steps;
    for (const std::string& s : m_trace) steps += "  " + s + "\n";
    ADD_FAILURE() << what << "\nlast steps:\n" << steps;
    m_failed = true;
}

void Property::gestureEnds() {
    if (m_model.drawing && isStroke(m_model.drawingTool)) ++m_model.finished[monthKey(m_model.month)];
    m_model.drawing = false;
}

void Property::rememberShown() {
    m_sizeLeft[monthKey(m_model.month)] = QSize(page().clientWidth(), page().clientHeight());
    if (m_model.drawing) return;  // a preview or an unfinished stroke is on the page
    m_shown[monthKey(m_model.month)] = Shown{pageImage(), storeOf(logLines())};
}

void Property::pressLeft(QPoint p) {
    note("left press " + std::to_string(p.x()) + "," + std::to_string(p.y()));
    gestureEnds();
    if (m_model.scribble) {
        m_model.drawing = true;
        m_model.drawingTool = m_model.tool;
    }
    m_model.leftHeld = true;
    m_last = p;
    QTest::mousePress(&page(), Qt::LeftButton, {}, p);
}

void Property::releaseLeft(QPoint p) {
    note("left release " + std::to_string(p.x()) + "," + std::to_string(p.y()));
    if (m_model.drawing && m_model.drawingTool != Tool::Text) ++m_model.finished[monthKey(m_model.month)];
    m_model.drawing = false;
    m_model.leftHeld = false;
    QTest::mouseRelease(&page(), Qt::LeftButton, {}, p);
}

void Property::pressRight(QPoint p) {
    note("right press");
    gestureEnds();
    m_model.rightHeld = true;
    QTest::mousePress(&page(), Qt::RightButton, {}, p);
}

void Property::releaseRight(QPoint p) {
    note("right release");
    gestureEnds();
    m_model.rightHeld = false;
    m_model.scribble = !m_model.scribble;
    QTest::mouseRelease(&page(), Qt::RightButton, {}, p);
}

void Property::moveTo(QPoint p) {
    note("move " + std::to_string(p.x()) + "," + std::to_string(p.y()));
    Qt::MouseButtons held;
    if (m_model.leftHeld) held |= Qt::LeftButton;
    if (m_model.rightHeld) held |= Qt::RightButton;
    QMouseEvent move(QEvent::MouseMove, p, page().mapToGlobal(p), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(&page(), &move);
    m_last = p;
}

void Property::chooseTool(Tool t) {
    note("tool " + std::to_string(storedValue(t)));
    gestureEnds();
    m_model.tool = t;
    m_windows->palette().SelPenClick(t);
}

void Property::monthChange(int how) {
    static const char* const names[] = {"PageDown", "PageUp", "next button", "previous button"};
    note(names[how]);
    rememberShown();
    gestureEnds();
    const int step = how == 0 || how == 2 ? 1 : -1;
    m_model.month = m_model.month.addMonths(step);
    m_model.beforeClearing.clear();
    switch (how) {
    case 0:
    case 1: {
        // A key goes to the control that has the focus in the active window.
        QApplication::setActiveWindow(&form());
        QWidget* target = QApplication::focusWidget();
        if (!target || (target != &form() && !form().isAncestorOf(target))) target = &form();
        QTest::keyClick(target, how == 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
        break;
    }
    case 2: form().btnNext->click(); break;
    default: form().btnPrev->click(); break;
    }
}

void Property::resizeWindow() {
    std::uniform_int_distribution<int> w(420, 760), h(330, 560);
    const QSize size(w(m_rng), h(m_rng) + 27 + 19);
    note("resize " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
    // The window keeps its picture until the resize draws the month anew.
    rememberShown();
    gestureEnds();
    form().resize(size);
    QApplication::processEvents();
    // A new size draws the month anew from its log.
}

// A box left after its committed text was undone or cleared records that text again (it still
// shows it); the sequences put the box away first, so that the account stays one of finished
// drags and typed texts. (Tests of the text entry cover the box left after an undo.)
void Property::putTextBoxAway() {
    if (form().InputMemo()->isVisible()) chooseTool(m_model.tool);
}

void Property::undo() {
    putTextBoxAway();
    note("undo");
    gestureEnds();
    int& n = m_model.finished[monthKey(m_model.month)];
    if (n == 0 && !m_model.beforeClearing.empty()) {
        n = m_model.beforeClearing.back();
        m_model.beforeClearing.pop_back();
    } else {
        n = std::max(0, n - 1);
    }
    QTest::keyClick(&m_windows->palette(), Qt::Key_Backspace);
}

void Property::clearMonth(bool yes) {
    putTextBoxAway();
    note(yes ? "clear, Yes" : "clear, No");
    gestureEnds();
    int& n = m_model.finished[monthKey(m_model.month)];
    if (yes && n > 0) m_model.beforeClearing.push_back(n);
    if (yes) n = 0;
    dialogs.confirmAnswers.push_back(yes);
    m_windows->palette().findChild<QToolButton*>(QStringLiteral("btnClear"))->click();
}

void Property::closePalette() {
    note("palette closed");
    gestureEnds();
    m_model.scribble = false;
    m_windows->palette().close();
}

void Property::typeText() {
    chooseTool(Tool::Text);
    // Boxes high enough for the three lines a text may have: what the box cuts off is drawn only by
    // the replay.
    std::uniform_int_distribution<int> x(0, page().clientWidth() - 160), y(0, page().clientHeight() - 80);
    std::uniform_int_distribution<int> w(130, 150), h(60, 75);
    const QPoint from(x(m_rng), y(m_rng));
    const QPoint to = from + QPoint(w(m_rng), h(m_rng));
    pressLeft(from);
    moveTo((from + to) / 2);
    moveTo(to);
    releaseLeft(to);
    if (!m_model.scribble) return;  // no box opens outside scribble mode
    std::uniform_int_distribution<int> count(1, 3), pick(0, static_cast<int>(std::size(kTextLines)) - 1);
    QStringList lines;
    for (int n = count(m_rng); n > 0; --n) lines << QString::fromLatin1(kTextLines[pick(m_rng)]);
    const QString text = lines.join(QLatin1Char('\n'));
    note("typed \"" + text.toStdString() + "\"");
    if (!form().InputMemo()->isVisible()) return fail("the text box did not open");
    // The palette, shown last, may hold the activation; typing happens in the main window.
    QApplication::setActiveWindow(&form());
    form().InputMemo()->setFocus(Qt::MouseFocusReason);
    form().InputMemo()->insertPlainText(text);
    // Leaving the box for the year box commits the text; a month change hides the year box again,
    // and the focus passes back to the box.
    if (!form().pnlPickYM()->isVisible()) form().btnCalChg->click();
    form().sedYY()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ++m_model.finished[monthKey(m_model.month)];
}

bool Property::consistent(const char* after) {
    const int key = monthKey(m_model.month);
    const std::string where = std::string("after ") + after + ", month " + std::to_string(key);
    if (monthKey(form().currentDate()) != key) {
        fail(where + ": the window shows " + std::to_string(monthKey(form().currentDate())));
        return false;
    }
    if (drawing().ScribbleMode != m_model.scribble) {
        fail(where + ": scribble mode " + std::to_string(drawing().ScribbleMode));
        return false;
    }
    const std::vector<std::string> lines = objectLines();
    const int closed = static_cast<int>(std::count(lines.begin(), lines.end(), std::string("!!")));
    // Between objects the log ends with "!!"; during a drag the open object may follow it.
    const bool open = !lines.empty() && lines.back() != "!!";
    if (closed != m_model.finished[key] || gml().ObjectCount != closed) {
        fail(where + ": " + std::to_string(m_model.finished[key]) + " objects finished, the log holds " +
             std::to_string(closed) + ", the count says " + std::to_string(gml().ObjectCount) + "; the log ends " +
             tail(lines));
        return false;
    }
    if (open && !(m_model.drawing && recordsAtPress(m_model.drawingTool))) {
        fail(where + ": an open object in the log with no drag in progress");
        return false;
    }
    if (!dialogs.messages.empty()) {
        fail(where + ": a message: " + dialogs.messages.front().second.toStdString());
        return false;
    }
    return true;
}

bool Property::checkFiles() {
    // Nothing but month files and the stamps stays in the folder: no refused or conflict copies, no
    // save's temporary file, no lock.
    static const QRegularExpression monthName(QStringLiteral("^MEPO([0-9]{6})\\.DAT$"));
    std::map<int, QString> files;
    for (const QString& name : QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden)) {
        const auto m = monthName.match(name);
        if (m.hasMatch()) files[m.captured(1).toInt()] = dataFolder() + name;
        else if (!name.endsWith(QStringLiteral("_STUMP.BMP"))) fail("unexpected file " + name.toStdString());
    }
    for (const auto& [key, count] : m_model.finished) {
        if (!files.count(key) && count != 0) fail(std::to_string(key) + ": no file, " + std::to_string(count) + " objects finished");
    }
    // Each file loaded by the program's own reader, while the program is down: no message, and the
    // lines as they stand in the file.
    std::map<int, ScribbleLines> linesOf;
    {
        ScribbleLines loaded;
        AttachScribbleLog(loaded);
        for (const auto& [key, path] : files) {
            const std::string name = "MEPO" + std::to_string(key) + ".DAT";
            const LoadResult result = LoadScribbleLog(path);
            bool ok = false;
            const ScribbleLines lines = readMonthLines(path, &ok);
            if (result != LoadResult::Loaded || !dialogs.messages.empty()) fail(name + " does not load cleanly");
            else if (!ok || lines != loaded) fail(name + ": the loaded lines differ from the file's");
            else linesOf[key] = lines;
        }
        ResetScribbleLog();
    }
    // The page is drawn by a running program with the same settings and the same day: it starts
    // again (and attaches its own log).
    start();
    const auto closeAgain = qScopeGuard([this] { stop(); });
    for (const auto& [key, lines] : linesOf) {
        const std::string name = "MEPO" + std::to_string(key) + ".DAT";
        const QDate month(key / 100, key % 100, 1);
        const int expected = m_model.finished.count(key) ? m_model.finished[key] : 0;
        const auto shown = m_shown.find(key);
        const QSize size = m_sizeLeft.count(key) ? m_sizeLeft[key] : QSize(400, 300);
        const FreshPage fresh = composeFresh(lines, month, size);
        if (!fresh.error.isEmpty()) fail(name + ": the replay reports " + fresh.error.toStdString());
        if (fresh.objects != expected)
            fail(name + ": " + std::to_string(fresh.objects) + " objects replayed, " + std::to_string(expected) + " finished");
        // The picture the window showed, when the month was left at rest with these very lines (a
        // drag ended by the month change adds its stroke after that picture).
        if (shown != m_shown.end() && shown->second.lines == lines) {
            const QImage replayed =
                shown->second.image.size() == size ? fresh.image : composeFresh(lines, month, shown->second.image.size()).image;
            const int differ = differingPixels(replayed, shown->second.image);
            if (differ != 0) {
                fail(name + ": the replay differs from the window's picture in " + std::to_string(differ) + " pixels");
                replayed.save(QDir::tempPath() + QStringLiteral("/tv-property-replay.png"));
                shown->second.image.save(QDir::tempPath() + QStringLiteral("/tv-property-window.png"));
            }
        }
    }
    return !m_failed;
}

bool Property::runSequence(unsigned seed, int steps) {
    m_rng.seed(seed);
    m_model = Model{};
    m_model.month = QDate(2002, 12, 1);
    m_shown.clear();
    m_sizeLeft.clear();
    m_trace.clear();
    m_failed = false;
    dialogs.messages.clear();
    dialogs.confirmAnswers.clear();
    for (const QString& name : QDir(dataFolder()).entryList({QStringLiteral("MEPO*")}, QDir::Files))
        QFile::remove(dataFolder() + name);
    std::uniform_int_distribution<int> w(420, 760), h(330, 560);
    writeSettings(w(m_rng), h(m_rng),
                  {QStringLiteral("YobiOnTop=0"), QStringLiteral("YobiLineOnTop=0"), QStringLiteral("CalNumOnTop=0"),
                   QStringLiteral("CalLineOnTop=0")});
    start();
    m_model.scribble = drawing().ScribbleMode;
    m_model.tool = drawing().DrawTool;
    m_windows->palette().mniSt1Click(0);
    m_last = QPoint(10, 10);

    std::uniform_int_distribution<int> percent(0, 99);
    for (int step = 0; step < steps && !m_failed; ++step) {
        const int roll = percent(m_rng);
        const char* what = "a move";
        if (roll < 30) {
            // Moves, in a few small steps as a hand makes them.
            const QPoint to = randomPoint();
            const QPoint from = m_last;
            std::uniform_int_distribution<int> parts(1, 4);
            const int n = parts(m_rng);
            for (int i = 1; i <= n; ++i) moveTo(from + (to - from) * i / n);
        } else if (roll < 44) {
            what = "a left press or release";
            if (m_model.leftHeld) releaseLeft(m_last);
            else pressLeft(randomPoint());
        } else if (roll < 50) {
            what = "a right press or release";
            if (m_model.rightHeld) releaseRight(m_last);
            else pressRight(m_last);
        } else if (roll < 57) {
            what = "a tool";
            chooseTool(kTools[std::uniform_int_distribution<size_t>(0, std::size(kTools) - 1)(m_rng)]);
        } else if (roll < 60) {
            what = "a pen size, colour or stamp";
            switch (std::uniform_int_distribution<int>(0, 2)(m_rng)) {
            case 0: m_windows->palette().btnPenSize1Click(std::uniform_int_distribution<int>(1, 5)(m_rng)); break;
            case 1:
                dialogs.colorAnswers.push_back(QColor::fromRgb(std::uniform_int_distribution<unsigned>(0, 0xFFFFFF)(m_rng)));
                m_windows->palette().btnColorClick();
                break;
            default: m_windows->palette().mniSt1Click(std::uniform_int_distribution<int>(0, 5)(m_rng)); break;
            }
            note(what);
        } else if (roll < 70) {
            what = "a month change";
            monthChange(std::uniform_int_distribution<int>(0, 3)(m_rng));
        } else if (roll < 73) {
            what = "a resize";
            resizeWindow();
        } else if (roll < 78) {
            what = "an undo";
            if (m_windows->palette().isVisible()) undo();
        } else if (roll < 82) {
            what = "a clear";
            if (m_windows->palette().isVisible()) clearMonth(percent(m_rng) < 50);
        } else if (roll < 85) {
            what = "the palette closed";
            if (m_windows->palette().isVisible()) closePalette();
        } else if (roll < 92) {
            what = "a text";
            if (!m_model.leftHeld && !m_model.rightHeld) typeText();
        } else {
            // A whole click or short drag, so that many objects are finished.
            what = "a drag";
            if (m_model.rightHeld) releaseRight(m_last);
            if (m_model.leftHeld) releaseLeft(m_last);
            if (percent(m_rng) < 50 && !m_model.scribble) {
                pressRight(m_last);
                releaseRight(m_last);
            }
            const QPoint from = randomPoint();
            pressLeft(from);
            const QPoint to = percent(m_rng) < 30 ? from : randomPoint();
            moveTo((from + to) / 2);
            moveTo(to);
            releaseLeft(to);
        }
        if (!m_failed) consistent(what);
    }
    if (m_failed) {
        stop();
        return false;
    }
    // The hand leaves the mouse; the month on screen is kept, and the window closes, saving it.
    if (m_model.leftHeld) releaseLeft(m_last);
    if (m_model.rightHeld) releaseRight(m_last);
    if (!consistent("the last release")) {
        stop();
        return false;
    }
    rememberShown();
    stop();
    if (!dialogs.messages.empty()) {
        fail("a message at the close: " + dialogs.messages.front().second.toStdString());
        return false;
    }
    return checkFiles();
}

constexpr int kSteps = 50;  // input steps per sequence

int fromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// Seeds that once found a fault in the program: a text recorded again when the focus came back to
// its box (6), a wide pen's dot at the press that its replay does not draw (20).
TEST_F(Property, SeedsThatFoundFaults) {
    struct Case {
        unsigned seed;
        int steps;
    };
    for (const Case& c : {Case{20, 60}, Case{6, 50}}) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + ", " + std::to_string(c.steps) + " steps");
        runSequence(c.seed, c.steps);
    }
}

TEST_F(Property, RandomInputKeepsEveryMonthWhole) {
    const int sequences = fromEnvironment("TV_PROPERTY_SEQUENCES", 150);
    const int first = fromEnvironment("TV_PROPERTY_SEED", 1);
    int run = 0;
    for (int i = 0; i < sequences; ++i) {
        const unsigned seed = static_cast<unsigned>(first + i);
        SCOPED_TRACE("seed " + std::to_string(seed) + " (TV_PROPERTY_SEED=" + std::to_string(seed) +
                     " TV_PROPERTY_SEQUENCES=1 replays it)");
        ++run;
        if (!runSequence(seed, kSteps)) break;  // one failing seed is enough to read
    }
    std::printf("property sequences run: %d from seed %d\n", run, first);
}

}  // namespace
}  // namespace tv::test
