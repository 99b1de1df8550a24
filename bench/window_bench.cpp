// The real main window: the month change, one pen move up to the screen, and the start of the
// program against an empty window of the same size; and the peak memory of a running window.
#include "bench_env.h"

#include "app/app_windows.h"
#include "app/page_view.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "scribble/gml.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <memory>

namespace tv::bench {
namespace {

std::string sizeName(PageSize s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Counts the paint events a widget receives, to be sure a frame really was painted.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The program started on a folder of its own and shown, as a user sees it.
struct RunningProgram {
    QTemporaryDir dir;
    std::unique_ptr<AppWindows> windows;
    PageSize size;

    RunningProgram(PageSize s, MonthFiles months) : size(s) {
        writeProgramFolder(dir, s.w, s.h, months);
        windows = std::make_unique<AppWindows>(StartOptions{programFileIn(dir), QDate(kYear, kMonth, 15)});
        if (form().refused()) return;
        form().show();
        QApplication::processEvents();
    }
    ~RunningProgram() {
        if (windows && !form().refused()) form().close();
        windows.reset();
        QApplication::processEvents();
    }
    TCalForm& form() { return windows->main(); }
    PageView& page() { return *form().mainImg(); }

    // Empty when the window is ready at the size asked for; otherwise what is wrong.
    std::string problem() {
        if (form().refused()) return "the data folder was refused";
        if (!form().startedCleanly()) return "the window did not start cleanly";
        if (page().clientWidth() != size.w || page().clientHeight() != size.h) {
            return "the picture is " + std::to_string(page().clientWidth()) + "x" +
                   std::to_string(page().clientHeight()) + ", not " + sizeName(size);
        }
        return {};
    }
};

// The whole month change, between two months that each hold a full log: save, first pass, load,
// replay, second pass, the palette's gauge.
void BM_MonthChange(benchmark::State& state, PageSize size) {
    const int before = countingDialogs().count;
    RunningProgram program(size, MonthFiles::BothFull);
    if (const std::string p = program.problem(); !p.empty()) {
        state.SkipWithError(p.c_str());
        return;
    }
    TCalForm& form = program.form();
    int month = kMonth;
    auto change = [&] {
        month = month == kMonth ? kOtherMonth : kMonth;
        form.sedYY->setValue(kYear);
        form.cmbMM->setCurrentIndex(month - 1);
        form.btnSelYMClick();
    };
    change();  // warm-up: there and back
    change();
    QApplication::processEvents();
    for (auto _ : state) {
        change();
        // The window's repaint is left out: it is measured by the pen move and the start.
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (failOnMessages(state, before)) return;
    if (form.currentDate() != QDate(kYear, month, 1)) state.SkipWithError("the month did not change");
    else if (gml().ObjectCount != kMaxObjects) state.SkipWithError("the month's full log was not replayed");
}

// A month change from an empty month to a month holding `target`'s log, timed alone: the change
// back to the empty month (which saves the log) is left out. With MonthFiles::None both months are
// empty: the change's own cost, which the pen log's month is measured against.
void BM_MonthChangeTo(benchmark::State& state, PageSize size, MonthFiles target) {
    const int before = countingDialogs().count;
    RunningProgram program(size, target);
    if (const std::string p = program.problem(); !p.empty()) {
        state.SkipWithError(p.c_str());
        return;
    }
    TCalForm& form = program.form();
    auto changeTo = [&](int month) {
        form.sedYY->setValue(kYear);
        form.cmbMM->setCurrentIndex(month - 1);
        form.btnSelYMClick();
    };
    changeTo(kOtherMonth);  // warm-up: there and back
    changeTo(kMonth);
    QApplication::processEvents();
    const int expected = target == MonthFiles::None ? 0 : kMaxObjects;
    bool replayed = true;
    for (auto _ : state) {
        changeTo(kOtherMonth);
        state.PauseTiming();
        replayed = replayed && gml().ObjectCount == expected;
        QApplication::processEvents();
        changeTo(kMonth);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (failOnMessages(state, before)) return;
    if (form.currentDate() != QDate(kYear, kMonth, 1)) state.SkipWithError("the month did not change");
    else if (!replayed) state.SkipWithError("the month's log was not replayed");
}

// One move of the pen with the button held: the segment drawn, the point recorded, and the changed
// part of the picture painted on the (offscreen) screen.
void BM_PenMove(benchmark::State& state, PageSize size) {
    const int before = countingDialogs().count;
    RunningProgram program(size, MonthFiles::None);
    if (const std::string p = program.problem(); !p.empty()) {
        state.SkipWithError(p.c_str());
        return;
    }
    PageView& page = program.page();
    QTest::mouseClick(&page, Qt::RightButton, {}, QPoint(5, 5));  // scribble mode on
    if (!drawing().ScribbleMode) {
        state.SkipWithError("scribble mode did not start");
        return;
    }
    program.windows->palette().SelPenClick(Tool::Pen);
    QApplication::processEvents();
    PaintCounter counter;
    page.installEventFilter(&counter);

    // A circle around the middle of the picture, a few pixels per move as a hand moves a mouse; the
    // same path at every window size.
    const QPoint centre(size.w / 2, size.h / 2);
    const double radius = 150.0;
    auto at = [&](long n) {
        const double t = static_cast<double>(n) * 0.02;
        return centre + QPoint(static_cast<int>(std::lround(radius * std::cos(t))),
                               static_cast<int>(std::lround(radius * std::sin(t))));
    };
    // Strokes stay short: every few thousand moves the stroke ends, is undone from the log (its
    // pixels stay), and a new one starts, so the log never grows towards its limit.
    constexpr long kMovesPerStroke = 2000;
    long n = 0;
    QTest::mousePress(&page, Qt::LeftButton, {}, at(n));
    auto moveTo = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, page.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&page, &move);
        QApplication::processEvents();
    };
    for (int i = 1; i <= 50; ++i) moveTo(at(i));  // warm-up
    n = 50;
    counter.paints = 0;
    long timedMoves = 0;
    for (auto _ : state) {
        ++n;
        ++timedMoves;
        if (n % kMovesPerStroke == 0) {
            state.PauseTiming();
            QTest::mouseRelease(&page, Qt::LeftButton, {}, at(n - 1));
            UndoLastObject();
            QTest::mousePress(&page, Qt::LeftButton, {}, at(n - 1));
            QApplication::processEvents();
            state.ResumeTiming();
        }
        moveTo(at(n));
    }
    QTest::mouseRelease(&page, Qt::LeftButton, {}, at(n));
    page.removeEventFilter(&counter);
    if (failOnMessages(state, before)) return;
    state.counters["paints_per_move"] =
        benchmark::Counter(static_cast<double>(counter.paints) / static_cast<double>(std::max<long>(timedMoves, 1)));
    if (counter.paints < timedMoves / 2) state.SkipWithError("the moves did not reach the screen");
    else if (gml().ObjectCount != 1) state.SkipWithError("the last stroke was not recorded");
}

// The program's start: every window created, the month drawn, the first frame painted.
void BM_Startup(benchmark::State& state) {
    const PageSize size{1920, 1080};
    QTemporaryDir dir;
    writeProgramFolder(dir, size.w, size.h, MonthFiles::None);
    const int before = countingDialogs().count;
    {
        // Warm-up: the first start of a process also loads fonts and plugins once for good.
        AppWindows windows(StartOptions{programFileIn(dir), QDate(kYear, kMonth, 15)});
        windows.main().show();
        QApplication::processEvents();
        windows.main().close();
    }
    QApplication::processEvents();
    for (auto _ : state) {
        auto windows = std::make_unique<AppWindows>(StartOptions{programFileIn(dir), QDate(kYear, kMonth, 15)});
        PaintCounter counter;
        windows->main().mainImg()->installEventFilter(&counter);
        windows->main().show();
        QApplication::processEvents();
        state.PauseTiming();
        const bool ready = !windows->main().refused() && counter.paints > 0 &&
                           windows->main().mainImg()->clientWidth() == size.w;
        windows->main().mainImg()->removeEventFilter(&counter);
        windows->main().close();
        windows.reset();
        QApplication::processEvents();
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError("the window was not painted at its size");
            break;
        }
    }
    failOnMessages(state, before);
}

// The baseline of the start: an empty main window of the same size, created and painted.
void BM_EmptyWindow(benchmark::State& state) {
    const QSize size(1920, 1080 + 27 + 19);
    {
        QMainWindow warmUp;  // the first window of a process loads plugins once for good
        warmUp.resize(size);
        warmUp.show();
        QApplication::processEvents();
    }
    QApplication::processEvents();
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        PaintCounter counter;
        window->installEventFilter(&counter);
        window->resize(size);
        window->show();
        QApplication::processEvents();
        state.PauseTiming();
        const bool painted = counter.paints > 0 && window->size() == size;
        window->removeEventFilter(&counter);
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
        if (!painted) {
            state.SkipWithError("the empty window was not painted at its size");
            break;
        }
    }
}

// A line of /proc/self/status in kB ("VmHWM", "RssAnon", "RssFile"); -1 when missing.
long statusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The peak resident size, then the private (anonymous) and file-backed parts resident now.
void printMemory() {
    std::printf("%ld %ld %ld\n", statusKb("VmHWM"), statusKb("RssAnon"), statusKb("RssFile"));
}

}  // namespace

void registerWindowBenchmarks() {
    for (const PageSize s : kPageSizes) {
        benchmark::RegisterBenchmark(("month_change/" + sizeName(s)).c_str(), BM_MonthChange, s)
            ->Unit(benchmark::kMillisecond);
    }
    for (const PageSize s : kPageSizes) {
        benchmark::RegisterBenchmark(("month_change_empty/" + sizeName(s)).c_str(), BM_MonthChangeTo, s,
                                     MonthFiles::None)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("month_change_pen/" + sizeName(s)).c_str(), BM_MonthChangeTo, s,
                                     MonthFiles::OtherPen)
            ->Unit(benchmark::kMillisecond);
    }
    for (const PageSize s : kPageSizes) {
        benchmark::RegisterBenchmark(("pen_move/" + sizeName(s)).c_str(), BM_PenMove, s)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("startup", BM_Startup)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("empty_window", BM_EmptyWindow)->Unit(benchmark::kMillisecond);
}

int runPeakMemory(const QString& what) {
    const PageSize size{1920, 1080};
    if (what == QLatin1String("empty")) {
        QMainWindow window;
        window.resize(size.w, size.h + 27 + 19);
        window.show();
        QApplication::processEvents();
        printMemory();
        return 0;
    }
    if (what != QLatin1String("window")) return 2;
    // A running window: started on a month with a full log, moved to the other full month and
    // back, and a pen stroke drawn.
    RunningProgram program(size, MonthFiles::BothFull);
    if (const std::string p = program.problem(); !p.empty()) {
        std::fprintf(stderr, "%s\n", p.c_str());
        return 1;
    }
    for (int month : {kOtherMonth, kMonth}) {
        program.form().sedYY->setValue(kYear);
        program.form().cmbMM->setCurrentIndex(month - 1);
        program.form().btnSelYMClick();
        QApplication::processEvents();
    }
    PageView& page = program.page();
    QTest::mouseClick(&page, Qt::RightButton, {}, QPoint(5, 5));
    program.windows->palette().SelPenClick(Tool::Pen);
    UndoLastObject();  // room for the stroke in the full log
    QTest::mousePress(&page, Qt::LeftButton, {}, QPoint(100, 100));
    for (int i = 0; i < 500; ++i) {
        const QPoint p(100 + i, 100 + (i % 50));
        QMouseEvent move(QEvent::MouseMove, p, page.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&page, &move);
        QApplication::processEvents();
    }
    QTest::mouseRelease(&page, Qt::LeftButton, {}, QPoint(600, 100));
    QApplication::processEvents();
    if (countingDialogs().count != 0) {
        std::fprintf(stderr, "unexpected message: %s\n", countingDialogs().last.toLocal8Bit().constData());
        return 1;
    }
    printMemory();
    return 0;
}

}  // namespace tv::bench
