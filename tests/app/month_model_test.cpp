// A model of the month shown, played against the real window: seeded random sequences of user steps
// (strokes, shapes, stamps, texts committed by every way a text box is left, undo, redo, clearing,
// month changes by button, key, wheel, picker and search jump, 履歴 restores, resizes, display-scale
// changes), disk steps (another machine's version of the month file, the file touched or removed)
// and a signal that ends the program. The model knows each month's objects and what can be undone;
// after every step the window and the files must agree with it: each object in the file of the month
// it was drawn on, exactly once, nothing lost; after a save the file holds the month as the window
// does; the page is a fresh replay of the month; no text box without a text being typed.
//
// The test command plays 200 sequences of 12 steps (seeds 1 ... 200); TV_MODEL_SEQUENCES and
// TV_MODEL_SEED choose another run, and tests/app/model_run runs thousands.
#include "app_fixture.h"
#include "page_check.h"

#include "app/history_window.h"
#include "app/search_panel.h"
#include "dialogs/handler_scope.h"
#include "month/month_document.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "scribble/gml.h"
#include "sync/object_record.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <set>

namespace tv::test {
namespace {

using Objects = std::vector<std::string>;  // each object's lines joined, without its closing "!!"

Objects objectTexts(const ScribbleLines& lines) {
    Objects out;
    std::string object;
    for (size_t i = 3; i < lines.size(); ++i) {
        if (lines[i] == "!!") {
            out.push_back(object);
            object.clear();
        } else {
            object += std::string(lines[i]) + "\n";
        }
    }
    return out;
}

Objects sortedObjects(Objects o) {
    std::sort(o.begin(), o.end());
    return o;
}

int monthNumber(QDate d) { return d.year() * 100 + d.month(); }

// The rest after which the background save writes a month; its tick also follows the disk.
constexpr int kRestMs = 200;

// What the user did to one month, as the user sees it.
struct MonthModel {
    Objects objects;              // in the order they were drawn
    std::vector<Objects> redo;    // objects undone ({x}) or a clearing undone ({}), the last at the back
    std::vector<Objects> cleared; // the month before each clearing, the last at the back
    std::set<Objects> states;     // every state the month was in at rest: a version holds one of them
};

class MonthModelTest : public AppFixture {
protected:
    void SetUp() override {
        // The layers that could lie over the scribbles are off: the page is the first pass and the
        // scribbles, whatever the palette shows.
        writeSettings(420, 300, {QStringLiteral("YobiOnTop=0"), QStringLiteral("YobiLineOnTop=0"),
                                 QStringLiteral("CalNumOnTop=0"), QStringLiteral("CalLineOnTop=0")});
    }

    bool runSequence(unsigned seed, int steps);

private:
    // Steps; each sends real input to the window and keeps the model.
    void newObject(Tool tool);
    void typedText();
    void undo();
    void redo();
    void clear();
    QDate monthChange(int how);  // the month asked for
    void resize();
    void scaleChange();
    void restore();
    void otherMachine(bool removeOne);
    void touchOrRemove(bool remove);
    void signal();

    MonthModel& shown() { return m_months[monthNumber(m_month)]; }
    void added(const std::string& object);
    void leftMonth(QDate to);
    void restart();
    void ensurePalette();
    MonthDocument& doc() { return *form().document(); }
    QPoint randomPoint(int margin = 0);
    bool check(const std::string& after);
    void fail(const std::string& what);

    std::mt19937 m_rng;
    QDate m_month;
    std::map<int, MonthModel> m_months;
    std::deque<std::string> m_trace;
    int m_serial = 0;
    bool m_failed = false;
};

void MonthModelTest::fail(const std::string& what) {
    std::string steps;
    for (const std::string& s : m_trace) steps += "  " + s + "\n";
    ADD_FAILURE() << what << "\nlast steps:\n" << steps;
    m_failed = true;
}

QPoint MonthModelTest::randomPoint(int margin) {
    std::uniform_int_distribution<int> x(2, page().clientWidth() - 3 - margin), y(2, page().clientHeight() - 3 - margin);
    return QPoint(x(m_rng), y(m_rng));
}

void MonthModelTest::ensurePalette() {
    if (!drawing().ScribbleMode) scribbleOn();
}

void MonthModelTest::added(const std::string& object) {
    MonthModel& m = shown();
    m.objects.push_back(object);
    m.redo.clear();
}

// Another month shown: what could be undone or redone belonged to the month left.
void MonthModelTest::leftMonth(QDate to) {
    MonthModel& left = shown();
    left.redo.clear();
    left.cleared.clear();
    m_month = to;
}

void MonthModelTest::newObject(Tool tool) {
    ensurePalette();
    setTool(tool);
    const size_t before = doc().lines().size();
    if (tool == Tool::Pen || tool == Tool::Stamp) {
        const QPoint at = randomPoint(40);
        click(at.x(), at.y());
    } else {
        const QPoint from = randomPoint(60);
        drag(from, from + QPoint(20 + static_cast<int>(m_rng() % 30), 15 + static_cast<int>(m_rng() % 30)), 3);
    }
    // The object the press and release recorded, as the log holds it: the model keeps it from here.
    const Objects now = objectTexts(doc().lines());
    if (doc().lines().size() <= before || now.empty()) return fail("the drag recorded no object");
    added(now.back());
}

void MonthModelTest::typedText() {
    ensurePalette();
    setTool(Tool::Text);
    QApplication::setActiveWindow(&form());
    const QPoint from = randomPoint(120);
    drag(from, from + QPoint(90, 40), 2);
    if (!form().InputMemo()->isVisible()) return fail("the text box did not open");
    form().InputMemo()->setFocus(Qt::MouseFocusReason);
    const QString text = QStringLiteral("t%1").arg(++m_serial);
    form().InputMemo()->insertPlainText(text);
    // The text is this month's whichever way the box is left: it is committed here first.
    const QDate typedOn = m_month;
    static const char* const ways[] = {"Escape", "PageDown", "PageUp", "wheel", "next button", "picker", "tool",
                                       "resize", "search jump"};
    const int way = static_cast<int>(m_rng() % std::size(ways));
    m_trace.push_back(std::string("typed ") + text.toStdString() + ", then " + ways[way]);
    const size_t objectsBefore = objectTexts(doc().lines()).size();
    auto committedHere = [&]() -> std::string {
        // Read right after the commit, before anything else changed the log.
        const Objects now = objectTexts(doc().lines());
        if (now.size() != objectsBefore + 1) return {};
        return now.back();
    };
    std::string recorded;
    switch (way) {
    case 0:
        QTest::keyClick(form().InputMemo(), Qt::Key_Escape);
        recorded = committedHere();
        break;
    case 6:
        setTool(Tool::Pen);
        recorded = committedHere();
        break;
    case 7: {
        // Seen through the month file: the resize saves the month with the text in it.
        const QSize size = form().size() + QSize(m_rng() % 2 ? 17 : -17, m_rng() % 2 ? 11 : -11);
        form().resize(size);
        QApplication::processEvents();
        recorded = committedHere();
        break;
    }
    default: {
        // A month change: the text must be in the month left, whose file holds it now.
        const int how = way == 1 ? 0 : way == 2 ? 1 : way == 3 ? 2 : way == 4 ? 3 : way == 5 ? 4 : 5;
        const Objects before = objectTexts(doc().lines());
        if (how == 5 && monthNumber(monthChange(how)) == monthNumber(typedOn)) {
            // A search jump to the month shown leaves nothing: the box stays for typing, and Escape
            // ends it here.
            if (!form().InputMemo()->isVisible()) return fail("a search jump within the month closed the text box");
            // Back in the main window, where the box has kept the focus.
            QApplication::setActiveWindow(&form());
            form().InputMemo()->setFocus(Qt::ActiveWindowFocusReason);
            QTest::keyClick(form().InputMemo(), Qt::Key_Escape);
            recorded = committedHere();
            break;
        }
        if (how != 5) monthChange(how);
        bool ok = false;
        const Objects saved = objectTexts(readMonthLines(monthFile(typedOn.year(), typedOn.month()), &ok));
        if (!ok) return fail("the month the text was typed on has no readable file");
        // The one object the file holds beyond the month as it was before the text.
        Objects extra = sortedObjects(saved);
        for (const std::string& o : before) {
            const auto at = std::find(extra.begin(), extra.end(), o);
            if (at != extra.end()) extra.erase(at);
        }
        if (extra.size() != 1) return fail("the file of the month typed on holds " + std::to_string(extra.size()) + " new objects");
        recorded = extra.front();
        break;
    }
    }
    if (recorded.empty()) return fail("the text was not recorded in the month it was typed on");
    if (recorded.find("\n" + text.toStdString() + "\n") == std::string::npos) return fail("the object recorded is not the text typed");
    MonthModel& m = m_months[monthNumber(typedOn)];
    m.objects.push_back(recorded);
    m.redo.clear();
}

void MonthModelTest::undo() {
    m_trace.push_back("undo");
    MonthModel& m = shown();
    if (!m.objects.empty()) {
        m.redo.push_back({m.objects.back()});
        m.objects.pop_back();
    } else if (!m.cleared.empty()) {
        m.objects = m.cleared.back();
        m.cleared.pop_back();
        m.redo.push_back({});
    }
    QApplication::setActiveWindow(&form());
    QTest::keyClick(&form(), Qt::Key_Z, Qt::ControlModifier);
}

void MonthModelTest::redo() {
    m_trace.push_back("redo");
    MonthModel& m = shown();
    if (!m.redo.empty()) {
        const Objects step = m.redo.back();
        m.redo.pop_back();
        if (step.empty()) {
            m.cleared.push_back(m.objects);
            m.objects.clear();
        } else {
            m.objects.push_back(step.front());
        }
    }
    QApplication::setActiveWindow(&form());
    QTest::keyClick(&form(), Qt::Key_Y, Qt::ControlModifier);
}

void MonthModelTest::clear() {
    m_trace.push_back("clear");
    ensurePalette();
    MonthModel& m = shown();
    if (!m.objects.empty()) {
        m.cleared.push_back(m.objects);
        m.objects.clear();
        m.redo.clear();
    }
    dialogs.confirmAnswers.push_back(true);
    m_windows->palette().findChild<QToolButton*>(QStringLiteral("btnClear"))->click();
}

QDate MonthModelTest::monthChange(int how) {
    static const char* const names[] = {"PageDown", "PageUp", "wheel", "next button", "picker", "search jump"};
    m_trace.push_back(names[how]);
    // The month each way shows: the picker and the search jump go to one of five months, which may
    // be the month shown (it is then drawn again from its file).
    QDate to;
    switch (how) {
    case 0:
    case 3: to = m_month.addMonths(1); break;
    case 1: to = m_month.addMonths(-1); break;
    case 2: to = m_month.addMonths(m_rng() % 2 ? 1 : -1); break;
    default: to = QDate(2002, 10, 1).addMonths(static_cast<int>(m_rng() % 5)); break;
    }
    switch (how) {
    case 0:
    case 1:
        QApplication::setActiveWindow(&form());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form(),
                        how == 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
        break;
    case 2: {
        const int delta = monthNumber(to) < monthNumber(m_month) ? 120 : -120;  // up: the month before
        QWheelEvent wheel(QPointF(50, 50), page().mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&page(), &wheel);
        break;
    }
    case 3: form().btnNext->click(); break;
    case 4:
        if (!form().pnlPickYM()->isVisible()) form().btnCalChg->click();
        form().sedYY()->setValue(to.year());
        form().cmbMM()->setCurrentIndex(to.month() - 1);
        form().btnSelYM()->click();
        break;
    default: {
        if (!form().searchPanel()) form().btnFindClick();
        SearchHit hit;
        hit.year = to.year();
        hit.month = to.month();
        form().searchPanel()->showHit(hit);
        break;
    }
    }
    QApplication::processEvents();
    if (monthNumber(to) != monthNumber(m_month)) leftMonth(to);
    return to;
}

void MonthModelTest::resize() {
    const QSize size = form().size() + QSize(static_cast<int>(m_rng() % 60) - 30, static_cast<int>(m_rng() % 40) - 20);
    m_trace.push_back("resize " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
    form().resize(size.expandedTo(form().minimumSize()));
    QApplication::processEvents();
}

void MonthModelTest::scaleChange() {
    m_trace.push_back("scale change");
    // The page view's own notice of a new display scale, as a move to another screen gives it.
    if (page().onScaleChanged) page().onScaleChanged();
    QApplication::processEvents();
}

void MonthModelTest::restore() {
    m_trace.push_back("restore");
    bool seen = false;
    bool restored = false;
    Objects chosen;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<HistoryWindow*>(QApplication::activeModalWidget());
        if (!window) return;
        seen = true;
        if (window->versions().empty()) {
            window->reject();
            return;
        }
        const int row = static_cast<int>(m_rng() % window->versions().size());
        chosen = objectTexts(ReadMonthFile(window->versions()[static_cast<size_t>(row)].path).lines);
        window->list()->setCurrentRow(row);
        restored = true;
        QTest::mouseClick(window->restoreButton(), Qt::LeftButton);
        if (window->isVisible()) window->reject();
    });
    // Opening 履歴 saves the month first.
    QApplication::setActiveWindow(&form());
    QTest::keyClick(&form(), Qt::Key_H, Qt::ControlModifier);
    if (!seen) return fail("Ctrl+H opened no 履歴 window");
    if (!restored) return;  // no version yet: the window closed without a change
    MonthModel& m = shown();
    if (!m.states.count(chosen)) return fail("the version restored holds a state the month never had");
    m.objects = chosen;
    m.redo.clear();
    m.cleared.clear();
}

// Another machine's copy saved the month: the file as this copy saved it with one object added, or
// one of its objects taken back (undone over there).
void MonthModelTest::otherMachine(bool removeOne) {
    handle([&] { doc().save(); });  // what this copy has is in the file: the other side starts from it
    const QString path = monthFile(m_month.year(), m_month.month());
    bool ok = false;
    ScribbleLines lines = readMonthLines(path, &ok);
    if (!ok) lines = storeOf({kLogTitle, "#2", "!!"});
    Objects objects = objectTexts(lines);
    MonthModel& m = shown();
    if (removeOne && !objects.empty()) {
        const size_t which = m_rng() % objects.size();
        m_trace.push_back("another machine took back an object");
        const auto at = std::find(m.objects.begin(), m.objects.end(), objects[which]);
        if (at == m.objects.end()) return fail("the file holds an object the month does not have");
        m.objects.erase(at);
        objects.erase(objects.begin() + static_cast<long>(which));
        // The other machine records what its user removed, as every copy does before it saves.
        const std::string id = objectIds(lines)[which];
        std::set<std::string> added;
        if (!readObjectRecords(path).count(id)) added.insert(id);
        if (!recordObjects(path, QStringLiteral("other-machine"), added, {id})) return fail("cannot write the other side's record");
    } else {
        const std::string theirs = "A\n0\n1\n" + std::to_string(1000000 + ++m_serial * 37) + "_3000000\n0_0\n";
        m_trace.push_back("another machine added an object");
        objects.push_back(theirs);
        m.objects.push_back(theirs);
    }
    m.redo.clear();
    m.cleared.clear();
    QByteArray bytes = QByteArray(kLogTitle) + "\r\n#2\r\n!!\r\n";
    for (const std::string& o : objects) bytes += QByteArray::fromStdString(o).replace("\n", "\r\n") + "!!\r\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) return fail("cannot write the other side's file");
    // The window follows the file within its watch and idle tick.
    doc().markDiskChanged();
    if (!waitFor([&] { return sortedObjects(objectTexts(doc().lines())) == sortedObjects(m.objects); }, 4000))
        fail("the window did not take in the other machine's change");
}

void MonthModelTest::touchOrRemove(bool remove) {
    const QString path = monthFile(m_month.year(), m_month.month());
    m_trace.push_back(remove ? "month file removed" : "month file touched");
    if (remove) {
        QFile::remove(path);
    } else if (QFile::exists(path)) {
        const QByteArray bytes = readFile(path);
        writeFile(path, bytes);
    }
    doc().markDiskChanged();
    QTest::qWait(30);
}

void MonthModelTest::signal() {
    m_trace.push_back("signal");
    HandlerScope::run(&form(), [this] { form().closeUnattended(); });
    QApplication::processEvents();
    restart();
}

void MonthModelTest::restart() {
    m_windows.reset();
    // Nobody answered while the program ended; the next start has its user again.
    setUnattended(false);
    MonthModel& left = shown();
    left.redo.clear();
    left.cleared.clear();
    startWithDelay(kRestMs);
    m_month = form().currentDate();
}

bool MonthModelTest::check(const std::string& after) {
    const std::string where = "after " + after;
    if (m_failed) return false;
    if (monthNumber(form().currentDate()) != monthNumber(m_month)) {
        fail(where + ": the window shows " + std::to_string(monthNumber(form().currentDate())) + ", the user is on " +
             std::to_string(monthNumber(m_month)));
        return false;
    }
    MonthModel& m = shown();
    const Objects inLog = objectTexts(doc().lines());
    if (sortedObjects(inLog) != sortedObjects(m.objects)) {
        fail(where + ": the month holds " + std::to_string(inLog.size()) + " objects, the user has " +
             std::to_string(m.objects.size()));
        return false;
    }
    m.states.insert(m.objects);
    // Every other month is as the user left it, in its file, each object exactly once.
    for (const auto& [key, month] : m_months) {
        if (key == monthNumber(m_month)) continue;
        bool ok = false;
        const Objects inFile = objectTexts(readMonthLines(monthFile(key / 100, key % 100), &ok));
        if (sortedObjects(inFile) != sortedObjects(month.objects)) {
            fail(where + ": the file of " + std::to_string(key) + " holds " + std::to_string(inFile.size()) +
                 " objects, the user left " + std::to_string(month.objects.size()));
            return false;
        }
    }
    // Saved: the file holds the month as the window does.
    if (!doc().unsaved() && QFile::exists(monthFile(m_month.year(), m_month.month()))) {
        bool ok = false;
        const ScribbleLines inFile = readMonthLines(monthFile(m_month.year(), m_month.month()), &ok);
        if (!ok || objectTexts(inFile) != inLog) {
            fail(where + ": saved, but the file differs from the month in the window");
            return false;
        }
    }
    // No text box or handle without a text being typed.
    for (QWidget* w : {static_cast<QWidget*>(form().InputMemo()), form().bvlPos, form().bvlSize, form().bvlWidth, form().bvlHeight}) {
        if (w->isVisible()) {
            fail(where + ": a text box or handle stays on the page with no text being typed");
            return false;
        }
    }
    // The page is the month drawn afresh from its log.
    const QImage shownPage = pageImage();
    const FreshPage fresh = composeFresh(doc().lines(), m_month, shownPage.size());
    const int differ = differingPixels(fresh.image, shownPage);
    if (differ != 0) {
        fail(where + ": the page differs from a fresh replay of the month in " + std::to_string(differ) + " pixels");
        return false;
    }
    if (!dialogs.messages.empty()) {
        fail(where + ": a message: " + dialogs.messages.front().second.toStdString());
        return false;
    }
    return true;
}

bool MonthModelTest::runSequence(unsigned seed, int steps) {
    m_rng.seed(seed);
    m_months.clear();
    m_trace.clear();
    m_failed = false;
    QDir(dataFolder()).removeRecursively();
    QDir().mkpath(dataFolder());
    // Any state at rest may be saved in the background and kept as a version.
    startWithDelay(kRestMs);
    m_month = form().currentDate();
    m_trace.push_back("seed " + std::to_string(seed));
    for (int i = 0; i < steps && !m_failed; ++i) {
        const int pick = static_cast<int>(m_rng() % 100);
        std::string name;
        if (pick < 14) newObject(Tool::Pen), name = "pen";
        else if (pick < 22) newObject(m_rng() % 2 ? Tool::FilledBox : Tool::Circle), name = "shape";
        else if (pick < 26) newObject(Tool::Stamp), name = "stamp";
        else if (pick < 40) typedText(), name = "text";
        else if (pick < 48) undo(), name = "undo";
        else if (pick < 53) redo(), name = "redo";
        else if (pick < 56) clear(), name = "clear";
        else if (pick < 72) monthChange(static_cast<int>(m_rng() % 6)), name = "month change";
        else if (pick < 76) resize(), name = "resize";
        else if (pick < 79) scaleChange(), name = "scale change";
        else if (pick < 84) restore(), name = "restore";
        else if (pick < 92) otherMachine(m_rng() % 3 == 0), name = "other machine";
        else if (pick < 97) touchOrRemove(m_rng() % 2), name = "touch or remove";
        else signal(), name = "signal";
        if (name != "other machine" && name != "touch or remove" && name != "signal" && name != "restore" &&
            name != "text" && name != "month change" && name != "resize" && name != "scale change")
            m_trace.push_back(name);
        if (!check(name)) break;
    }
    stop();
    return !m_failed;
}

int modelSetting(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The sequences of the test command, in four parts that ctest runs side by side; TV_MODEL_SEQUENCES
// and TV_MODEL_SEED choose a run of their own (tests/app/model_run), which the first part plays.
class MonthModelRun : public MonthModelTest, public ::testing::WithParamInterface<int> {};
constexpr int kModelParts = 4;

TEST_P(MonthModelRun, EveryPathKeepsEachObjectInItsOwnMonth) {
    constexpr int kSequencesPerPart = 50, kSteps = 12;
    const bool chosen = std::getenv("TV_MODEL_SEQUENCES") || std::getenv("TV_MODEL_SEED");
    if (chosen && GetParam() != 0) GTEST_SKIP() << "a chosen run plays in the first part";
    const int sequences = chosen ? modelSetting("TV_MODEL_SEQUENCES", kSequencesPerPart) : kSequencesPerPart;
    const unsigned first = chosen ? static_cast<unsigned>(modelSetting("TV_MODEL_SEED", 1))
                                  : 1u + static_cast<unsigned>(GetParam() * kSequencesPerPart);
    for (int n = 0; n < sequences; ++n) {
        if (!runSequence(first + static_cast<unsigned>(n), kSteps)) {
            ADD_FAILURE() << "seed " << first + static_cast<unsigned>(n);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonthModelRun, ::testing::Range(0, kModelParts));

}  // namespace
}  // namespace tv::test
