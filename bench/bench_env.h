// What the benchmarks share: the page sizes, the default style, the shipped data folder, a dialog
// seam that counts instead of blocking, and program folders for the real main window.
#pragma once

#include "dialogs/dialogs.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>
#include <vector>

class QTemporaryDir;

namespace tv {
class TIni_Main;
class THolidayChecker;
}

namespace tv::bench {

struct PageSize {
    int w;
    int h;
};
inline const std::vector<PageSize> kPageSizes = {{800, 600}, {1920, 1080}, {3840, 2160}};

// The month every page benchmark shows (it has holidays) and the one the month change moves to.
inline constexpr int kYear = 2024;
inline constexpr int kMonth = 5;
inline constexpr int kOtherMonth = 6;

// A file of the shipped data folder (data/calendar).
QString shippedFile(const QString& name);

// The renderer's and the replay's shared state as the main window leaves it at start: default style
// with holidays, the shipped holiday list and stamps, today inside the month shown. Windows reset
// this state when they close, so every benchmark that draws without a window installs it first.
void installPageEnv();

// Messages and dialogs answered without a person: a benchmark that meets one has gone wrong.
class CountingDialogs : public DialogSeam {
public:
    void message(QWidget*, MessageIcon, const QString& text) override;
    bool confirm(QWidget*, const QString& text, DefaultAnswer preset) override;
    int count = 0;
    QString last;
};
CountingDialogs& countingDialogs();
void installCountingDialogs();

// Marks the benchmark failed when a message appeared since `before`.
bool failOnMessages(benchmark::State& state, int before);

// Which month files a program folder starts with.
enum class MonthFiles {
    None,      // no month has a data file
    BothFull,  // kYear/kMonth and kYear/kOtherMonth hold the full log each
    OtherPen,  // kYear/kOtherMonth holds the log of 1023 pen strokes; kYear/kMonth has no file
    YearPen,   // every month of kYear holds the log of 1023 pen strokes
};

// A program folder for the real windows: tovimarelsky.ini sizing the picture to w x h with the
// default style, a calendar/ folder with the shipped holiday list and stamps, and the month files.
void writeProgramFolder(const QTemporaryDir& dir, int w, int h, MonthFiles months);
QString programFileIn(const QTemporaryDir& dir);

// The benchmarks of each file, registered in a fixed order.
void registerPageBenchmarks();
void registerScribbleBenchmarks();
void registerHistoryBenchmarks();
void registerWindowBenchmarks();
void registerSearchBenchmarks();
void registerYearBenchmarks();
void registerEventBenchmarks();

// Whole-file helpers.
QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);

}  // namespace tv::bench
