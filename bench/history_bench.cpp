// A month file's save that keeps the content it replaces as a version, against the same save
// without versions: the full log's file (440 KB) written alternately in two versions of the same
// length, so every save replaces other content and the old file is read whole to tell so.
#include "bench_env.h"
#include "full_log.h"

#include "history/versions.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

}  // namespace

void registerHistoryBenchmarks() {
    benchmark::RegisterBenchmark("save_keeping_version", BM_Save, KeepVersion::Yes)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("save_without_version", BM_Save, KeepVersion::No)->Unit(benchmark::kMicrosecond);
}

}  // namespace tv::bench
