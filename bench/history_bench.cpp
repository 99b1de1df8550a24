// A month file's save that keeps the content it replaces as a version, against the same save
// without versions: the full log's file (440 KB) written alternately in two versions of the same
// length, so every save replaces other content and the old file is read whole to tell so. And the
// 履歴 window opened on 20, 300 and 1000 versions of the full log, against its opening on 20.
#include "bench_env.h"
#include "full_log.h"

#include "app/history_window.h"
#include "history/versions.h"
#include "scribble/gml.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace tv::bench {
namespace {

void BM_Save(benchmark::State& state, KeepVersion keep) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MEPO202405.DAT"));
    const QByteArray first = fullLogBytes();
    QByteArray second = first;
    // One digit of a point in the middle changed: the same length, other content.
    const qsizetype digit = second.indexOf('5', second.size() / 2);
    second[digit] = '6';
    const QByteArray* contents[] = {&first, &second};
    size_t turn = 0;
    for (int i = 0; i < 2 * kKeepLatest; ++i) writeMonthFile(path, *contents[turn++ % 2], keep);  // versions at their number
    for (auto _ : state) {
        if (!writeMonthFile(path, *contents[turn++ % 2], keep).written) {
            state.SkipWithError("the file was not saved");
            break;
        }
    }
    const size_t versions = listVersions(path).size();
    if (keep == KeepVersion::Yes && versions != static_cast<size_t>(kKeepLatest)) {
        state.SkipWithError("the saves did not keep and prune their versions");
    }
    if (keep == KeepVersion::No && versions != 0) state.SkipWithError("versions were kept");
    if (readAll(path) != *contents[(turn - 1) % 2]) state.SkipWithError("the file holds other bytes");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * first.size());
}

// The 履歴 window of a 1920 x 1080 window's month with `versions` versions, each the full log (hard
// links to one file, so a thousand cost no disk): from its making to the window shown with the list
// and the newest version large (`waitForPages` false), or on until the small pages of the rows in
// view are drawn too (true; they are drawn on two worker threads while the window is in use).
void BM_HistoryOpen(benchmark::State& state, int versions, bool waitForPages) {
    installPageEnv();
    const int before = countingDialogs().count;
    QTemporaryDir dir;
    const QString month = dir.filePath(QStringLiteral("MEPO202405.DAT"));
    const QString folder = versionsFolder(month);
    QDir().mkpath(folder);
    const QString full = dir.filePath(QStringLiteral("full.DAT"));
    if (!writeAll(month, fullLogBytes()) || !writeAll(full, fullLogBytes())) {
        state.SkipWithError("the files were not written");
        return;
    }
    const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-30);
    for (int i = 1; i <= versions; ++i) {
        const QString name = folder + QStringLiteral("MEPO202405-%1-s%2-%3.DAT")
                                          .arg(first.addSecs(i).toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                                          .arg(i)
                                          .arg(thisMachineTag());
        if (::link(QFile::encodeName(full).constData(), QFile::encodeName(name).constData()) != 0) {
            state.SkipWithError("the versions were not made");
            return;
        }
    }
    PageScribbles stamps;
    stamps.stampPictures = &gml().StampPictures;
    stamps.stampMasks = &gml().StampMasks;
    int listed = 0;
    for (auto _ : state) {
        HistoryWindow window(month, kYear, kMonth, QSize(1920, 1034), stamps);
        window.show();
        QApplication::processEvents();
        while (waitForPages && !window.visibleThumbnailsReady()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        listed = window.list()->count();
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
    if (listed != versions) state.SkipWithError("not every version was listed");
    failOnMessages(state, before);
}

}  // namespace

void registerHistoryBenchmarks() {
    for (const int n : {20, 300, 1000}) {
        benchmark::RegisterBenchmark(("history_open/" + std::to_string(n)).c_str(), BM_HistoryOpen, n, false)
            ->Unit(benchmark::kMillisecond);
    }
    for (const int n : {20, 300, 1000}) {
        benchmark::RegisterBenchmark(("history_pages/" + std::to_string(n)).c_str(), BM_HistoryOpen, n, true)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("save_keeping_version", BM_Save, KeepVersion::Yes)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("save_without_version", BM_Save, KeepVersion::No)->Unit(benchmark::kMicrosecond);
}

}  // namespace tv::bench
