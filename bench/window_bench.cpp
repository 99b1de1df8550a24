// The real main window: the month change, one pen move up to the screen, and the start of the
// program against an empty window of the same size; and the peak memory of a running window.
#include "dialogs/handler_scope.h"
#include "bench_env.h"

#include "app/app_windows.h"
#include "app/page_view.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "scribble/gml.h"

#include "sync/data_folder_lock.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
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
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
        form.sedYY()->setValue(kYear);
        form.cmbMM()->setCurrentIndex(month - 1);
        HandlerScope handler;  // as the window's events run it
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
        form.sedYY()->setValue(kYear);
        form.cmbMM()->setCurrentIndex(month - 1);
        HandlerScope handler;  // as the window's events run it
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

// Seconds from spawning `program` to the first frame it paints, as it reports it on its standard
// output; -1 when it reported none.
double secondsToFirstFrame(const QString& program, const std::vector<std::string>& environment) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string path = program.toStdString();
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    long long sec = 0;
    long nsec = 0;
    if (std::sscanf(text.c_str(), "first-frame %lld %ld", &sec, &nsec) != 2) return -1;
    return static_cast<double>(sec - start.tv_sec) + static_cast<double>(nsec - start.tv_nsec) * 1e-9;
}

// The program's start as a whole process, from its exec to its first frame painted, in turn with a
// minimal Qt Widgets program of the same window size (a pair per iteration, so that both meet the
// same load): the program's time is the benchmark's, the minimal program's the counter
// "minimal_ms". The program runs from a program folder of its own (the settings sizing its picture
// to 1920 x 1080, the shipped holidays and stamps, no month file); HOME and the XDG folders point
// into a temporary folder, so nothing of the user's is read or written.
void BM_Startup(benchmark::State& state) {
    QTemporaryDir dir;
    writeProgramFolder(dir, 1920, 1080, MonthFiles::None);
    const QString program = programFileIn(dir);
    if (!QFile::copy(QStringLiteral(TV_STARTUP_PROGRAM), program) ||
        !QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner)) {
        state.SkipWithError("the program could not be copied into its folder");
        return;
    }
    const QString lock = DataFolderLock::localLockPath(dir.filePath(QStringLiteral("calendar")));
    std::vector<std::string> environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString& key : system.keys()) {
        if (key == QLatin1String("HOME") || key.startsWith(QLatin1String("XDG_"))) continue;
        environment.push_back((key + QLatin1Char('=') + system.value(key)).toStdString());
    }
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back(("HOME=" + dir.filePath(QStringLiteral("home"))).toStdString());
    environment.push_back(("XDG_CONFIG_HOME=" + dir.filePath(QStringLiteral("home/config"))).toStdString());
    environment.push_back(("XDG_DATA_HOME=" + dir.filePath(QStringLiteral("home/data"))).toStdString());
    environment.push_back(("XDG_CACHE_HOME=" + dir.filePath(QStringLiteral("home/cache"))).toStdString());
    environment.push_back(("XDG_RUNTIME_DIR=" + dir.filePath(QStringLiteral("runtime"))).toStdString());
    QDir().mkpath(dir.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString minimal = QStringLiteral(TV_STARTUP_MINIMAL);
    auto runProgram = [&] {
        const double s = secondsToFirstFrame(program, environment);
        QFile::remove(lock);  // the program ended at its first frame, holding the folder
        return s;
    };
    // Warm-up: the first start of each loads the libraries, fonts and plugins into the page cache.
    if (runProgram() < 0 || secondsToFirstFrame(minimal, environment) < 0) {
        state.SkipWithError("a program did not report its first frame");
        return;
    }
    double minimalSum = 0;
    for (auto _ : state) {
        const double base = secondsToFirstFrame(minimal, environment);
        const double own = runProgram();
        if (base < 0 || own < 0) {
            state.SkipWithError("a program did not report its first frame");
            break;
        }
        minimalSum += base;
        state.SetIterationTime(own);
    }
    if (state.iterations() > 0)
        state.counters["minimal_ms"] = benchmark::Counter(minimalSum * 1e3 / static_cast<double>(state.iterations()));
    // Nothing of the user's places was made: the program kept to its own folder.
    if (QFileInfo::exists(dir.filePath(QStringLiteral("home/config/tovimarelsky"))))
        state.SkipWithError("the program wrote into the user's places instead of its own folder");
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
    benchmark::RegisterBenchmark("startup", BM_Startup)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);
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
        program.form().sedYY()->setValue(kYear);
        program.form().cmbMM()->setCurrentIndex(month - 1);
        {
            HandlerScope handler;  // as the window's events run it
            program.form().btnSelYMClick();
        }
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
