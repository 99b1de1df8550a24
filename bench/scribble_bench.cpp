// The replay of a full log against drawing the same objects straight with QPainter, and the data
// file's load and save against reading and writing the same bytes with plain system calls.
#include "bench_env.h"
#include "full_log.h"

#include "render/month_page.h"
#include "scribble/gml.h"
#include "surface/bitmap.h"
#include "surface/surface.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tv::bench {
namespace {

std::string sizeName(PageSize s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Binds a log of its own for one benchmark and unbinds it at the end.
struct BoundLog {
    ScribbleLines lines;
    BoundLog() { AttachScribbleLog(lines); ResetScribbleLog(); }
    ~BoundLog() { DetachScribbleLog(); }
};

// The page under the scribbles: the first pass, which also leaves the clean page for the eraser.
QImage drawnPage(PageSize size, CleanPage& clean) {
    QImage image = makeSurfaceImage(size.w, size.h);
    Surface surface(&image);
    MonthPage request;
    request.year = kYear;
    request.month = kMonth;
    request.page = QRect(0, 0, size.w, size.h);
    request.cleanPage = &clean;
    ReplayResult found;
    DrawMonthPage(surface, request, static_cast<unsigned>(PagePart::FirstPass), found);
    surface.flush();
    return image;
}

// The 1023 objects of the full log drawn from pixel coordinates worked out beforehand.
void BM_StrokesFloor(benchmark::State& state, PageSize size) {
    installPageEnv();
    CleanPage clean;
    QImage image = drawnPage(size, clean);
    const QImage page = image.copy();
    const PreparedScene scene = prepareScene(size.w, size.h, image);
    // Plain Qt copies the eraser's squares from a picture of the clean page.
    const QImage cleanPicture = clean.picture();
    drawPrepared(image, scene, cleanPicture, gml().StampPictures, gml().StampMasks);  // warm-up
    for (auto _ : state) {
        drawPrepared(image, scene, cleanPicture, gml().StampPictures, gml().StampMasks);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (image == page) state.SkipWithError("nothing was drawn");
}

// The replay of a log onto the drawn page, as the month change and the undo run it: the full log of
// every kind, or the log of 1023 pen strokes.
void BM_Replay(benchmark::State& state, PageSize size, const std::vector<SceneObject>& (*scene)()) {
    installPageEnv();
    const int before = countingDialogs().count;
    BoundLog log;
    CleanPage clean;
    QImage image = drawnPage(size, clean);
    const QImage page = image.copy();
    writeLog(scene());
    Surface surface(&image);
    ReplayScribbleLog(surface, 0, 0, size.w, size.h, &clean);  // warm-up
    for (auto _ : state) {
        ReplayScribbleLog(surface, 0, 0, size.w, size.h, &clean);
        surface.flush();
    }
    if (failOnMessages(state, before)) return;
    if (gml().ObjectCount != kMaxObjects || !gml().LogFull) state.SkipWithError("the replay did not paint 1023 objects");
    if (image == page) state.SkipWithError("nothing was drawn");
}

// A month file holding the full log, in a folder of its own.
struct FullLogFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("MEPO202405.DAT"));
    QByteArray bytes = fullLogBytes();
    FullLogFile() { writeAll(path, bytes); }
};

void BM_LoadSave(benchmark::State& state) {
    const int before = countingDialogs().count;
    BoundLog log;
    FullLogFile file;
    LoadScribbleLog(file.path);  // warm-up
    SaveScribbleLog(file.path);
    for (auto _ : state) {
        if (LoadScribbleLog(file.path) != LoadResult::Loaded) {
            state.SkipWithError("the file did not load");
            break;
        }
        if (!SaveScribbleLog(file.path)) {
            state.SkipWithError("the file was not saved");
            break;
        }
    }
    if (failOnMessages(state, before)) return;
    if (readAll(file.path) != file.bytes) state.SkipWithError("the saved file differs from the loaded one");
    state.counters["file_bytes"] = static_cast<double>(file.bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.bytes.size() * 2);
}

// The same bytes read whole and written as the save writes them: a temporary file beside the old
// one, flushed to the disk, then renamed over it.
bool rawRoundTrip(const std::string& path, const std::string& temp, std::string& buffer) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    if (::fstat(in, &st) != 0) { ::close(in); return false; }
    buffer.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(in, buffer.data() + got, buffer.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(in);
    if (got != buffer.size()) return false;

    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return false;
    const bool written = ::write(out, buffer.data(), buffer.size()) == static_cast<ssize_t>(buffer.size());
    const bool synced = written && ::fsync(out) == 0;
    ::close(out);
    return synced && ::rename(temp.c_str(), path.c_str()) == 0;
}

void BM_RawIo(benchmark::State& state) {
    FullLogFile file;
    const std::string path = file.path.toStdString();
    const std::string temp = path + ".tmp";
    std::string buffer;
    rawRoundTrip(path, temp, buffer);  // warm-up
    for (auto _ : state) {
        if (!rawRoundTrip(path, temp, buffer)) {
            state.SkipWithError("plain file I/O failed");
            break;
        }
    }
    if (readAll(file.path) != file.bytes) state.SkipWithError("the written file differs from the read one");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.bytes.size() * 2);
}

}  // namespace

void registerScribbleBenchmarks() {
    for (const PageSize s : kPageSizes) {
        benchmark::RegisterBenchmark(("strokes_floor/" + sizeName(s)).c_str(), BM_StrokesFloor, s)
            ->Unit(benchmark::kMillisecond);
    }
    for (const PageSize s : kPageSizes) {
        benchmark::RegisterBenchmark(("replay_full/" + sizeName(s)).c_str(), BM_Replay, s, &fullScene)
            ->Unit(benchmark::kMillisecond);
    }
    for (const PageSize s : kPageSizes) {
        benchmark::RegisterBenchmark(("replay_pen/" + sizeName(s)).c_str(), BM_Replay, s, &penScene)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("load_save", BM_LoadSave)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("raw_io", BM_RawIo)->Unit(benchmark::kMicrosecond);
}

}  // namespace tv::bench
