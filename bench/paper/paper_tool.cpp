// tv_paper_tool: the inputs and one side of the paper comparisons (bench/paper/run).
//   tv_paper_tool inputs OUT_DIR    writes OUT_DIR/pen/MEPO2024MM.DAT (twelve months of pen strokes),
//                                   OUT_DIR/mixed/MEPO202405.DAT (the mixed full log) and
//                                   OUT_DIR/strokes.xml (the pen strokes for Xournal++)
//   tv_paper_tool print ROUTE DPI SETTINGS DATA_DIR OUT.pdf
//                                   prints May 2024 of the data folder as the own print routine does,
//                                   on A4 landscape with 10 mm margins at DPI: ROUTE "paper" as the
//                                   program prints, "picture" as it printed before, the page rendered
//                                   as one picture at the printer's resolution and placed whole.
//   tv_paper_tool time ROUTE DPI SETTINGS DATA_DIR OUT.pdf RUNS
//                                   the same print inside one running process, as a user prints from
//                                   the open window: one print first (fonts and the PDF engine
//                                   warmed up, as the window has them), then RUNS prints timed; writes
//                                   the median wall and CPU seconds of one print as a line of JSON
#include "full_log.h"
#include "paper_inputs.h"
#include "print/print_render.h"
#include "scribble/gml.h"
#include "session/session.h"
#include "surface/bitmap.h"
#include "surface/fonts.h"

#include <QPainter>
#include <QPdfWriter>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

int writeInputs(const QString& out) {
    using namespace tv::bench;
    for (const char* sub : {"pen", "mixed"}) QDir().mkpath(out + QLatin1Char('/') + QLatin1String(sub));
    for (int month = 1; month <= 12; ++month) {
        const QString name = QStringLiteral("%1/pen/MEPO2024%2.DAT").arg(out).arg(month, 2, 10, QLatin1Char('0'));
        if (!writeFile(name, penMonthFile(month))) return 1;
    }
    if (!writeFile(out + QStringLiteral("/mixed/MEPO202405.DAT"), fullLogBytes())) return 1;
    // A4 landscape in points; the calendar page lies inside the 10 mm margins of the export, and a
    // stroke 3 pixels wide at the export's 300 dpi is 0.72 points wide.
    const double mm = 72.0 / 25.4;
    const XournalPage page{297 * mm, 210 * mm, 10 * mm, 10 * mm, 277 * mm, 190 * mm, kStrokeWidth * 72.0 / 300.0};
    return writeFile(out + QStringLiteral("/strokes.xml"), xournalDocument(page)) ? 0 : 1;
}

// The route printing took before the page was drawn on paper: the whole printable area rendered
// as one picture at the printer's resolution, placed losslessly.
void printAsPicture(QPainter& painter, QSize printable, int dpi, const QRect& page, const tv::PageScribbles& scribbles) {
    QImage image = tv::makeSurfaceImage(printable.width(), printable.height(), dpi);
    if (image.isNull()) throw std::runtime_error("no memory for the page picture");
    tv::renderPrintPage(image, 2024, 5, page, scribbles);
    tv::drawImageLossless(painter, QRect(QPoint(0, 0), printable), image);
}

// One print of May 2024 by the route into a PDF at the resolution; false for an unknown route.
bool printOnce(const QString& route, int dpi, const QString& out, const tv::PageScribbles& scribbles) {
    using namespace tv;
    QPdfWriter writer(out);
    writer.setResolution(dpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    const QSize printable = writer.pageLayout().paintRectPixels(dpi).size();
    const QRect page = PrintPageRect(printable, dpi, {});
    QPainter painter(&writer);
    if (route == QStringLiteral("picture")) printAsPicture(painter, printable, dpi, page, scribbles);
    else if (route == QStringLiteral("paper")) paintPrintPage(painter, printable, dpi, 2024, 5, page, scribbles);
    else return false;
    painter.end();
    return true;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Prints May 2024 of the data folder by the route; with runs > 0 it prints once more than that and
// writes the median wall and CPU time of the last `runs` prints.
int printMonth(const QString& route, int dpi, const QString& settings, const QString& data, const QString& out,
               int runs) {
    using namespace tv;
    SessionOptions options;
    options.settingsFile = settings;
    options.dataFolder = data;
    options.saveSettings = false;
    Session session(std::move(options));
    session.loadSettings();
    session.loadHolidays();
    session.bindRenderer();
    session.loadStamps();
    ScribbleLines store;
    session.bindLog(store);
    ResetScribbleLog();
    if (LoadScribbleLog(session.monthFile(2024, 5)) != LoadResult::Loaded) return 1;

    if (!printOnce(route, dpi, out, session.scribbles())) return 2;
    if (runs <= 0) return 0;
    std::vector<double> wall, cpu;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        const double cpuBefore = cpuSeconds();
        timer.start();
        printOnce(route, dpi, out, session.scribbles());
        wall.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        cpu.push_back(cpuSeconds() - cpuBefore);
    }
    std::printf("{\"route\": \"%s\", \"runs\": %d, \"wall\": %.6f, \"cpu\": %.6f}\n", qPrintable(route), runs,
                median(wall), median(cpu));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    tv::registerFontSubstitutions();
    if (args.size() == 3 && args[1] == QStringLiteral("inputs")) return writeInputs(args[2]);
    if (args.size() == 7 && args[1] == QStringLiteral("print"))
        return printMonth(args[2], args[3].toInt(), args[4], args[5], args[6], 0);
    if (args.size() == 8 && args[1] == QStringLiteral("time") && args[7].toInt() > 0)
        return printMonth(args[2], args[3].toInt(), args[4], args[5], args[6], args[7].toInt());
    std::fprintf(stderr, "usage: tv_paper_tool inputs OUT_DIR\n"
                         "       tv_paper_tool print picture|paper DPI SETTINGS DATA_DIR OUT.pdf\n"
                         "       tv_paper_tool time picture|paper DPI SETTINGS DATA_DIR OUT.pdf RUNS\n");
    return 2;
}
