// tovimarelsky-export: writes the calendar pages of a month or a year, with their scribbles, as PNG
// pictures (as the window shows them) or as a PDF (as the program prints them), without a window.
// It reads the settings file and the data folder of the window and writes into neither, nor anywhere
// else but its output.
#include "export_options.h"
#include "export_places.h"
#include "find_command.h"
#include "texts_command.h"
#include "export_versions.h"
#include "year_export.h"
#include "tool_voice.h"

#include "common/cp932.h"
#include "common/errors.h"
#include "common/messages.h"
#include "events/event_calendars.h"
#include "print/print_render.h"
#include "render/month_page.h"
#include "scribble/gml.h"
#include "session/session.h"
#include "settings/app_paths.h"
#include "settings/ini_main.h"
#include "surface/bitmap.h"
#include "surface/fonts.h"
#include "surface/paper_page.h"
#include "surface/surface.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <condition_variable>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace tv::exporter {
namespace {

// The main window's bars above and below its picture.
constexpr int kTopPanelHeight = 27;
constexpr int kStatusHeight = 19;


// The picture size of the window the settings describe: its saved size, no smaller than the window
// allows, less the button bar and the status bar.
QSize savedPictureSize(const TIni_Main& ini) {
    const int width = std::max(ini.Form.width, 200);
    const int height = std::max(ini.Form.height, 150);
    return QSize(width, std::max(1, height - kTopPanelHeight - kStatusHeight));
}

// The page as the window composes it: every layer (refreshing the clean page the eraser copies
// from), the scribbles, then the layers set to lie over them.
QImage renderScreenPage(const YearMonth& ym, QSize size, const PageScribbles& scribbles) {
    QImage image = makeSurfaceImage(size.width(), size.height());
    if (image.isNull()) throw UserError(QStringLiteral("%1 × %2 の画像を用意できません。").arg(size.width()).arg(size.height()));
    MonthPage request;
    request.year = ym.year;
    request.month = ym.month;
    request.page = QRect(QPoint(0, 0), size);
    request.target = PageTarget::Screen;
    request.scribbles = scribbles;
    CleanPage clean;
    request.cleanPage = &clean;
    Surface surface(&image);
    ReplayResult found;
    DrawMonthPage(surface, request, kWholePage, found);
    surface.flush();
    return image;
}

int writePngs(const ExportOptions& options, const std::vector<ScribbleLines>& logs, const QStringList& names,
              ScribbleLines& store, const PageScribbles& scribbles, QSize size) {
    if (!QDir().mkpath(options.pngFolder)) {
        printError(QStringLiteral("フォルダを作れません: %1").arg(options.pngFolder));
        return kTrouble;
    }
    const QString folder = withTrailingSlash(options.pngFolder);
    for (size_t i = 0; i < options.months.size(); ++i) {
        const YearMonth& ym = options.months[i];
        store = logs[i];
        const QImage image = renderScreenPage(ym, size, scribbles);
        const QString file = folder + names[static_cast<qsizetype>(i)] + QStringLiteral(".png");
        if (!image.save(file, "PNG")) {
            printError(QStringLiteral("書き込めません: %1").arg(file));
            return kTrouble;
        }
    }
    return kDone;
}

// Records the months on paper on worker threads, ahead of the thread that writes the PDF: recording
// (reading the log, laying out the page) runs beside the PDF engine's writing and compressing of the
// page before. Each month is recorded from its own log; the settings, holidays and stamps are only
// read. The pages are handed out in order, and workers keep at most a few pages ahead, so a year
// never waits in memory all at once.
//
// Recording is about a sixth of the work (the PDF engine and its compression the rest), and the
// writing thread keeps one core busy: on two cores shared with other work the workers only competed
// with it (a year of full pen logs took 1.25 times as long), so they start only where there are
// cores to spare.
class MonthRecorder {
public:
    MonthRecorder(const ExportOptions& options, const std::vector<ScribbleLines>& logs, const PageScribbles& stamps,
                  QSize printable, const QRect& page, double lineScale)
        : m_options(options), m_logs(logs), m_stamps(stamps), m_printable(printable), m_page(page),
          m_lineScale(lineScale),
          m_results(options.months.size()) {
        for (auto& r : m_results) r.future = r.promise.get_future();
        const int spare = QThread::idealThreadCount() - 1;
        const int workers = options.months.size() < 2 ? 0 : options.jobs ? *options.jobs : spare >= 2 ? spare : 0;
        m_lookahead = static_cast<size_t>(workers) + 1;
        // A thread that cannot be made leaves the work to those already running (each takes months
        // until none are left), or to the writing thread when there are none: the workers made so far
        // are never left unjoined.
        try {
            for (int i = 0; i < workers; ++i) m_workers.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
        }
    }
    ~MonthRecorder() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_workers) t.join();
    }
    MonthRecorder(const MonthRecorder&) = delete;
    MonthRecorder& operator=(const MonthRecorder&) = delete;

    // The page of month i (asked for in order), recorded; rethrows what its recording threw.
    std::unique_ptr<PaperPage> take(size_t i) {
        if (m_workers.empty()) return record(i);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_taken = i + 1;
        }
        m_wake.notify_all();
        return m_results[i].future.get();
    }

private:
    struct Result {
        std::promise<std::unique_ptr<PaperPage>> promise;
        std::future<std::unique_ptr<PaperPage>> future;
    };

    std::unique_ptr<PaperPage> record(size_t i) const {
        auto paper = std::make_unique<PaperPage>(m_printable, m_options.dpi);
        paper->setLineScale(m_lineScale);
        PageScribbles scribbles = m_stamps;
        scribbles.lines = &m_logs[i];
        recordPrintPage(*paper, m_options.months[i].year, m_options.months[i].month, m_page, scribbles);
        return paper;
    }

    void work() {
        for (;;) {
            size_t i = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (m_next >= m_results.size()) return;
                i = m_next++;
                m_wake.wait(lock, [&] { return m_stop || i < m_taken + m_lookahead; });
                if (m_stop) return;
            }
            try {
                m_results[i].promise.set_value(record(i));
            } catch (...) {
                m_results[i].promise.set_exception(std::current_exception());
            }
        }
    }

    const ExportOptions& m_options;
    const std::vector<ScribbleLines>& m_logs;
    PageScribbles m_stamps;  // the stamps; the lines are each month's own
    QSize m_printable;
    QRect m_page;
    double m_lineScale = 1.0;
    std::vector<Result> m_results;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    size_t m_next = 0;       // the next month a worker takes up
    size_t m_taken = 0;      // months handed to the writer so far
    size_t m_lookahead = 1;
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};

// `screenPicture`: the window's picture, whose line thickness relative to the page paper keeps.
int writePdf(const ExportOptions& options, const std::vector<ScribbleLines>& logs, const PageScribbles& scribbles,
             QSize screenPicture) {
    QPdfWriter writer(options.pdfFile);
    writer.setResolution(options.dpi);
    writer.setTitle(QString::fromLatin1(kPrintJobTitle));
    writer.setCreator(QStringLiteral("tovimarelsky-export"));
    // The whole sheet is the printable area; the page keeps the print dialog's default margins.
    writer.setPageLayout(QPageLayout(QPageSize(options.paper), options.orientation, QMarginsF(0, 0, 0, 0)));
    const QRect printable = writer.pageLayout().paintRectPixels(options.dpi);
    const QRect page = PrintPageRect(printable.size(), options.dpi, PrintMargins());

    PaperDocument document;  // each picture (background, stamp) is written once for all the months
    QPainter painter;
    if (!painter.begin(&writer)) {
        printError(QStringLiteral("書き込めません: %1").arg(options.pdfFile));
        return kTrouble;
    }
    try {
        MonthRecorder recorder(options, logs, scribbles, printable.size(), page,
                               paperLineScale(page.size(), screenPicture));
        for (size_t i = 0; i < options.months.size(); ++i) {
            if (i > 0) writer.newPage();
            recorder.take(i)->paint(painter, document);
        }
    } catch (...) {
        painter.end();
        QFile::remove(options.pdfFile);  // no half-written document is left behind
        throw;
    }
    if (!painter.end()) {
        printError(QStringLiteral("書き込めません: %1").arg(options.pdfFile));
        return kTrouble;
    }
    return kDone;
}

int run(const ExportOptions& options) {
    if (const QString missing = missingPlace(options); !missing.isEmpty()) {
        printError(missing);
        return kTrouble;
    }
    SessionOptions start = readOnlySession(options);
    // Today's mark from one reading of the clock: the pages are drawn on several threads, and asking
    // the system for the local date makes the C library read the time zone again, which is not
    // safe on several threads at once (and a run across midnight would mark two days).
    start.today = QDate::currentDate();
    Session session(std::move(start));
    session.loadSettings();
    if (!session.placeError().isEmpty()) {
        printError(session.placeError());
        return kTrouble;
    }
    try {
        session.loadHolidays();
    } catch (const ConversionError& error) {
        // A holiday line with a malformed year is named; it never matches, every month is written.
        printError(error.message());
    }
    session.bindRenderer();
    // The calendars the settings name, and those named for this run, read before any month page is
    // drawn (the year's sheet and planner show no appointments).
    EventCalendars calendars;
    EventSettings events = session.settings().Events;
    if (!events.show || options.sheet || !options.plannerFile.isEmpty() || options.listVersions) events.files.clear();
    for (const QString& file : options.eventFiles) events.files.push_back({file, defaultEventColour(events.files.size()), true});
    events.show = true;
    QObject::connect(&calendars, &EventCalendars::problemFound, [](const QString& message) { printError(message); });
    calendars.setSettings(events, {}, EventCalendars::Reading::Now);
    if (!calendars.isIdle()) calWrt().Events = &calendars;
    try {
        session.loadStamps();
    } catch (const PictureError& error) {
        // As the window does: the stamp that is no picture is named, its slot stays empty (it paints
        // nothing) and every other stamp and month is written.
        printError(error.message());
    }

    // Every month file is read before anything is written, so a file that cannot be read leaves no
    // partial output.
    ScribbleLines store;
    session.bindLog(store);
    if (options.listVersions) {
        const YearMonth& ym = options.months.front();
        return printVersions(session.monthFile(ym.year, ym.month), ym.year, ym.month, session.scribbles(), stdout);
    }
    std::vector<ScribbleLines> logs;
    QStringList names;  // the PNG pictures' names: the month's, or the version's
    for (const YearMonth& ym : options.months) {
        ResetScribbleLog();
        QString file = session.monthFile(ym.year, ym.month);
        names.push_back(MonthFileStem(ym.year, ym.month));
        if (!options.version.isEmpty()) {
            QString error;
            file = versionFile(file, options.version, error);
            if (file.isEmpty()) {
                printError(error);
                return kTrouble;
            }
            names.back() = QFileInfo(file).completeBaseName();
        }
        if (QFileInfo::exists(file) && LoadScribbleLog(file) != LoadResult::Loaded) return kTrouble;  // it said why
        logs.push_back(store);
    }
    const PageScribbles scribbles = session.scribbles();
    if (options.sheet || !options.plannerFile.isEmpty())
        return writeYearDocument(options, logs, scribbles, savedPictureSize(session.settings()));
    return options.pdfFile.isEmpty()
               ? writePngs(options, logs, names, store, scribbles, options.size.value_or(savedPictureSize(session.settings())))
               : writePdf(options, logs, scribbles, savedPictureSize(session.settings()));
}

}  // namespace
}  // namespace tv::exporter

int main(int argc, char** argv) {
    using namespace tv::exporter;
    // No window is ever shown; fonts still need a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The core's messages (a data file that cannot be read, a malformed field) and Qt's errors go to
    // stderr in the tool's voice, from the start.
    sendCoreMessagesToStandardError();
    QGuiApplication app(argc, argv);
    tv::registerFontSubstitutions();

    QString error;
    const std::optional<ExportOptions> options = parseArguments(QCoreApplication::arguments().mid(1), error);
    if (!options) {
        printError(error);
        printError(QStringLiteral("使い方は tovimarelsky-export --help で表示します。"));
        return kTrouble;
    }
    if (options->help) {
        std::fputs(usageText().toUtf8().constData(), stdout);
        return kDone;
    }
    try {
        if (!options->textsIcsFile.isEmpty()) return runTextsIcs(*options);
        return options->find ? runFind(*options) : run(*options);
    } catch (const tv::UserError& e) {
        printError(e.message());
    } catch (const std::exception& e) {
        printError(QStringLiteral("続けられません: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    return kTrouble;
}
