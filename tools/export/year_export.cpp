/*
 * Draws one year as a PDF, sheet or planner, into a temporary file that replaces the target only
 * on commit.
 */
#include "year_export.h"
#include "tool_voice.h"

#include "year/planner.h"

#include <QSaveFile>

namespace tv::exporter {

int writeYearDocument(const ExportOptions& options, const std::vector<ScribbleLines>& logs,
                      const PageScribbles& stamps, QSize screenPicture) {
    YearLogs yearLogs{};
    // Borrowed pointers into logs; slots past its end stay null.
    for (size_t i = 0; i < yearLogs.size() && i < logs.size(); ++i) yearLogs[i] = &logs[i];
    PaperSetup setup;
    setup.dpi = options.dpi;
    setup.paper = options.paper;
    setup.orientation = options.orientation;
    setup.screenPicture = screenPicture;
    setup.creator = QStringLiteral("tovimarelsky-export");
    // Needs at least one month; the first one's year decides the document's.
    const int year = options.months.front().year;
    const QString file = options.sheet ? options.pdfFile : options.plannerFile;

    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
        if (options.sheet) {
            writeYearSheetPdf(out, year, yearLogs, stamps, setup);
        } else {
            out.write(plannerPdf(year, yearLogs, stamps, setup));
        }
        // A failed write to out also makes commit return false, leaving an existing file as it
        // was.
        if (out.commit()) return kDone;
    }
    printError(QStringLiteral("書き込めません: %1").arg(file));
    return kTrouble;
}

}  // namespace tv::exporter
