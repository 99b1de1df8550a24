// tv_paper_tool: prepares the inputs of the paper comparisons (bench/paper/run).
//   tv_paper_tool inputs OUT_DIR    writes OUT_DIR/pen/MEPO2024MM.DAT (twelve months of pen strokes),
//                                   OUT_DIR/mixed/MEPO202405.DAT (the mixed full log) and
//                                   OUT_DIR/strokes.xml (the pen strokes for Xournal++)
#include "full_log.h"
#include "paper_inputs.h"
#include "scribble/gml.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("inputs")) return writeInputs(args[2]);
    std::fprintf(stderr, "usage: tv_paper_tool inputs OUT_DIR\n");
    return 2;
}
