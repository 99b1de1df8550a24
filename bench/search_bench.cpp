// The text search over thirty years of full months against reading the same files from the page
// cache with plain system calls.
#include "bench_env.h"

#include "common/cp932.h"
#include "scribble/gml.h"
#include "scribble/gml_record.h"
#include "search/folder_search.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tv::bench {
namespace {

constexpr int kFirstYear = 1997;
constexpr int kYears = 30;  // 360 months

// The texts of a month, in a fixed mix per 16: Japanese and Latin notes of one to three lines, full-
// and half-width letters, and half-width katakana with voiced-sound marks (which fold a line whole).
const char* const kTexts[16] = {
    "会議 10:00\n第２会議室",
    "Meeting with Sato-san",
    "買い物リスト\n牛乳\nたまご",
    "ＣＡＦＥ ランチ",
    "誕生日おめでとう！",
    "ｶﾞｲﾄﾞ 打ち合わせ",
    "Deadline: report",
    "プール 15時",
    "燃えるゴミの日",
    "病院 (内科) 9:30",
    "ﾊﾟｰﾃｨｰ 19:00",
    "Call mom",
    "旅行の準備\nパスポート",
    "ピアノ教室",
    "給料日",
    "Yoga class 7pm",
};

// A month of 1023 text objects spread over the page; in every twelfth month one of them is the
// dentist, which the benchmark looks for.
QByteArray monthBytes(int index) {
    QByteArray bytes = QByteArray(kLogTitle) + "\r\n#2\r\n!!\r\n";
    ScribbleObject o;
    o.kind = ObjectKind::Text;
    o.text.face = toCp932(QStringLiteral("ＭＳ Ｐゴシック"));
    o.text.size = 10;
    for (int n = 0; n < kMaxObjects; ++n) {
        o.color = (n * 97) % 0xFFFFFF;
        o.points = {PointValue{(n * 7919) % 95000000, 15000000 + (n * 104729) % 80000000}};
        const bool dentist = index % 12 == 5 && n == 500;
        const QString text = dentist ? QStringLiteral("歯医者 14:00") : QString::fromUtf8(kTexts[(n + index) % 16]);
        o.text.lines.clear();
        for (const QString& line : text.split(QLatin1Char('\n'))) o.text.lines.push_back(toCp932(line));
        for (const std::string& line : scribbleObjectLines(o)) bytes += QByteArray::fromStdString(line) + "\r\n";
        bytes += "!!\r\n";
    }
    return bytes;
}

// How many of the texts of the 360 months are the text `which` of the mix.
size_t textsOfTheMix(int which) {
    size_t count = 0;
    for (int m = 0; m < kYears * 12; ++m)
        for (int n = 0; n < kMaxObjects; ++n)
            if ((n + m) % 16 == which && !(m % 12 == 5 && n == 500)) ++count;
    return count;
}

// The data folder of 360 such months, written once for both benchmarks.
struct ThirtyYears {
    QTemporaryDir dir;
    QString folder = dir.path() + QLatin1Char('/');
    std::vector<std::string> paths;
    qint64 bytes = 0;
    ThirtyYears() {
        for (int m = 0; m < kYears * 12; ++m) {
            const QString path = MonthDataFile(folder, kFirstYear + m / 12, m % 12 + 1);
            const QByteArray month = monthBytes(m);
            writeAll(path, month);
            paths.push_back(path.toStdString());
            bytes += month.size();
        }
    }
};
const ThirtyYears& thirtyYears() {
    static const ThirtyYears folder;
    return folder;
}

// Every file read whole with open, fstat and read into one buffer.
bool readEvery(const std::vector<std::string>& paths, std::string& buffer, qint64& total) {
    total = 0;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        if (::fstat(fd, &st) != 0) { ::close(fd); return false; }
        buffer.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        ::close(fd);
        if (got != buffer.size()) return false;
        total += static_cast<qint64>(got);
    }
    return true;
}

void BM_SearchReadFloor(benchmark::State& state) {
    const ThirtyYears& data = thirtyYears();
    std::string buffer;
    qint64 total = 0;
    readEvery(data.paths, buffer, total);  // warm-up: the files are in the page cache
    for (auto _ : state) {
        if (!readEvery(data.paths, buffer, total)) {
            state.SkipWithError("a month file could not be read");
            break;
        }
    }
    if (total != data.bytes) state.SkipWithError("not every byte was read");
    state.counters["file_bytes"] = static_cast<double>(data.bytes);
}

// The search of the folder for a needle, which must be found `expected` times.
void BM_SearchFolder(benchmark::State& state, const char* needle, size_t expected) {
    const ThirtyYears& data = thirtyYears();
    const TextSearch search(QString::fromUtf8(needle));
    const PageLayout layout{QSize(1920, 1053), 12, 0, 0, true};
    FolderSearchResult found = searchFolder(data.folder, search, layout);  // warm-up
    for (auto _ : state) {
        found = searchFolder(data.folder, search, layout);
        benchmark::DoNotOptimize(found.hits.data());
    }
    if (found.hits.size() != expected || !found.unread.empty()) state.SkipWithError("not every hit was found");
}

}  // namespace

void registerSearchBenchmarks() {
    benchmark::RegisterBenchmark("search_read_floor", BM_SearchReadFloor)->Unit(benchmark::kMillisecond);
    // The dentist, written in kanji, in one month of each year.
    benchmark::RegisterBenchmark("search_folder", BM_SearchFolder, "歯医者", kYears)->Unit(benchmark::kMillisecond);
    // A word in Latin letters that every month holds about 64 times ("Meeting with Sato-san").
    benchmark::RegisterBenchmark("search_folder_latin", BM_SearchFolder, "sato", textsOfTheMix(1))->Unit(benchmark::kMillisecond);
    // Hiragana found nowhere: each kana is also written with a single byte (half-width katakana),
    // which the other characters' second bytes often are, so many lines are looked at closely.
    benchmark::RegisterBenchmark("search_folder_kana", BM_SearchFolder, "はいしゃ", 0)->Unit(benchmark::kMillisecond);
}

}  // namespace tv::bench
