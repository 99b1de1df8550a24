// The year: the year view of the real window with twelve full pen months, against one month change
// to such a month (bench window_bench: month_change_pen); and the planner PDF of a full year against
// the same pages without their links and bookmarks.
#include "bench_env.h"
#include "full_log.h"

#include "app/app_windows.h"
#include "app/cal_form.h"
#include "app/year_view.h"
#include "scribble/gml.h"
#include "year/planner.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

namespace tv::bench {
namespace {

// Opens the year view on twelve months that each hold 1023 pen strokes, and waits until all twelve
// small pages are drawn. Each round first moves the files' times on, so no page is taken from the
// view's store: every page is read and drawn again.
void BM_YearView(benchmark::State& state, PageSize size) {
    const int before = countingDialogs().count;
    QTemporaryDir dir;
    writeProgramFolder(dir, size.w, size.h, MonthFiles::YearPen);
    auto windows = std::make_unique<AppWindows>(StartOptions{programFileIn(dir), QDate(kYear, kMonth, 15)});
    TCalForm& form = windows->main();
    if (form.refused()) {
        state.SkipWithError("the data folder was refused");
        return;
    }
    form.show();
    QApplication::processEvents();
    const QString folder = form.dataFolder();
    QDateTime stamp = QDateTime::currentDateTime();
    bool drawnAll = true;
    for (auto _ : state) {
        state.PauseTiming();
        stamp = stamp.addSecs(1);
        for (int month = 1; month <= 12; ++month) {
            if (month == kMonth) continue;  // the month shown comes from memory
            QFile file(MonthDataFile(folder, kYear, month));
            if (file.open(QIODevice::ReadWrite)) file.setFileTime(stamp, QFileDevice::FileModificationTime);
        }
        if (YearView* open = form.yearView()) open->hide();
        QApplication::processEvents();
        const int drawn = form.yearView() ? form.yearView()->pagesDrawn() : 0;
        state.ResumeTiming();
        form.btnYearClick();
        YearView* view = form.yearView();
        while (!view->pagesReady()) {
            view->finishDrawing();
            QApplication::processEvents();
        }
        state.PauseTiming();
        // The month shown is drawn again only when its log changed.
        drawnAll = drawnAll && view->pagesDrawn() - drawn >= 11;
        state.ResumeTiming();
    }
    if (form.yearView()) form.yearView()->hide();
    form.close();
    windows.reset();
    QApplication::processEvents();
    if (failOnMessages(state, before)) return;
    if (!drawnAll) state.SkipWithError("the pages were not drawn again");
}

// The planner of a year whose twelve months each hold 1023 pen strokes, at 300 dpi on A4.
void BM_Planner(benchmark::State& state, PlannerLinks links) {
    installPageEnv();
    ScribbleLines store;
    AttachScribbleLog(store);
    writeLog(penScene());
    DetachScribbleLog();
    YearLogs logs;
    logs.fill(&store);
    PageScribbles stamps;
    stamps.stampPictures = &gml().StampPictures;
    stamps.stampMasks = &gml().StampMasks;
    PaperSetup setup;
    setup.screenPicture = QSize(1920, 1080);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = plannerPdf(kYear, logs, stamps, setup, links);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_mib"] = benchmark::Counter(static_cast<double>(bytes) / (1 << 20));
}

}  // namespace

void registerYearBenchmarks() {
    const PageSize s{1920, 1080};
    benchmark::RegisterBenchmark("year_view/1920x1080", BM_YearView, s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("planner_linked", BM_Planner, PlannerLinks::Linked)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("planner_plain", BM_Planner, PlannerLinks::Plain)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace tv::bench
