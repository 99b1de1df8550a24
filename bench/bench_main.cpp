// The benchmark runner: an offscreen application with the program's fonts, then Google Benchmark.
// "--peak-memory=window" or "--peak-memory=empty" instead prints the peak resident size in kB of a
// running main window, or of an empty window of the same size, and ends.
#include "bench_env.h"

#include "surface/fonts.h"

#include <QApplication>
#include <cstring>

namespace tv::bench {
int runPeakMemory(const QString& what);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* peak = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--peak-memory=", 14) == 0) peak = argv[i] + 14;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tovimarelsky"));
    tv::registerFontSubstitutions();
    tv::bench::installCountingDialogs();
    if (peak) return tv::bench::runPeakMemory(QString::fromLatin1(peak));

    tv::bench::registerPageBenchmarks();
    tv::bench::registerScribbleBenchmarks();
    tv::bench::registerHistoryBenchmarks();
    tv::bench::registerWindowBenchmarks();
    tv::bench::registerSearchBenchmarks();
    tv::bench::registerYearBenchmarks();
    tv::bench::registerEventBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
