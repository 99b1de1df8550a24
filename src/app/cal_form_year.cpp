// The main window's side of the year: the year view shown over the window (its button and
// Ctrl+Shift+Y), a month chosen there shown, and the year on paper: the year sheet printed, and the
// planner PDF written.
#include "app/cal_form.h"
#include "app/text_box.h"

#include "app/page_view.h"
#include "app/year_view.h"
#include "common/errors.h"
#include "print/print_render.h"
#include "surface/paper_page.h"
#include "year/planner.h"
#include "year/year_sheet.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

namespace tv {

// The view is built at the first click and reused by later ones. Its callbacks take the year as an
// argument instead of capturing one, so they stay right whichever year it shows.
void TCalForm::btnYearClick() {
    endGesture();
    m_textBox->leave();
    if (m_closed || !m_session) return;
    if (!m_yearView) {
        m_yearView = new YearView(this);
        m_yearView->onBack = [this] { oneAtATime([this] { closeYearView(); }); };
        m_yearView->onOpenMonth = [this](int year, int month) {
            oneAtATime([this, year, month] {
                // Hiding the view first means that a refreshYearView during the month change finds
                // it hidden and does nothing.
                closeYearView();
                showMonthOf(year, month);
            });
        };
        m_yearView->onPrint = [this](int year) { oneAtATime([this, year] { printYearSheet(year); }); };
        m_yearView->onPlanner = [this](int year) { oneAtATime([this, year] { writePlanner(year); }); };
    }
    giveYearViewSources(true);
}

// Builds a fresh set of sources at every call; `opening` only decides whether they go to open or
// to refresh.
void TCalForm::giveYearViewSources(bool opening) {
    YearView::Sources sources;
    sources.dataFolder = DataFolder;
    sources.stamps = scribbles();
    // The view gets no pointer to the log here: the shown month's lines travel as a shared copy in
    // shownLines, which later strokes do not alter.
    sources.stamps.lines = nullptr;
    sources.stamps.plan = {};
    sources.picture = MainImg->size();
    sources.today = today();
    // Without a document year and month are both 0, which matches no real month.
    sources.shownYear = m_doc ? m_doc->month().year() : 0;
    sources.shownMonth = m_doc ? m_doc->month().month() : 0;
    // The month shown as it is in memory, also what has not been saved yet.
    if (m_doc) sources.shownLines = std::make_shared<const ScribbleLines>(m_doc->lines());
    sources.style = IniMain ? styleFingerprint(*IniMain) : 0;
    if (opening) m_yearView->open(std::move(sources));
    else m_yearView->refresh(std::move(sources));
}

// A hidden view is skipped without loss, since btnYearClick gives it new sources when it opens
// again.
void TCalForm::refreshYearView() {
    if (m_yearView && m_yearView->isVisible()) giveYearViewSources(false);
}

// The visibility check also keeps a needless call from moving the keyboard focus to the page.
void TCalForm::closeYearView() {
    if (!m_yearView || !m_yearView->isVisible()) return;
    m_yearView->hide();
    MainImg->setFocus(Qt::OtherFocusReason);
}

// Fills `logs` and points `pointers` into it, January at index 0, so the caller must keep `logs`
// alive and in place while `pointers` is used. A null pointer is a month without scribbles. On
// false the error has been shown and the arrays may be half filled.
bool TCalForm::yearLogs(int year, std::array<ScribbleLines, 12>& logs, YearLogs& pointers) {
    pointers = {};
    for (int month = 1; month <= 12; ++month) {
        const size_t i = static_cast<size_t>(month - 1);
        // The shown month comes from memory, so unsaved strokes reach the paper too; its file is
        // not read.
        if (m_doc && m_doc->isShown(QDate(year, month, 1))) {
            logs[i] = m_doc->lines();
            pointers[i] = &logs[i];
            continue;
        }
        const QString file = MonthDataFile(DataFolder, year, month);
        if (!QFileInfo::exists(file)) continue;
        MonthFileRead read = ReadMonthFile(file);
        // One unreadable file ends the whole job, so that no year is put on paper with a month
        // silently lacking its scribbles.
        if (!read.readable) {
            dialogs().message(this, MessageIcon::Error,
                              QStringLiteral("%1 を読めません。\r\n%2").arg(QDir::toNativeSeparators(file), read.error));
            return false;
        }
        // A file the window refuses shows its month without scribbles, as the window would.
        if (!HasMonthFormat(read.lines)) continue;
        logs[i] = std::move(read.lines);
        pointers[i] = &logs[i];
    }
    return true;
}

// The logs are read before the printer dialog, so an unreadable month ends the job before any
// settings are asked for.
void TCalForm::printYearSheet(int year) {
    std::array<ScribbleLines, 12> logs;
    YearLogs pointers;
    if (!yearLogs(year, logs, pointers)) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromLatin1(kPrintJobTitle));
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!dialogs().printerSetup(this, printer)) return;
    // Resolution and paintable area are read only after the dialog, where the printer or paper may
    // have been changed.
    const int dpi = printer.resolution();
    const YearSheetLayout layout = yearSheetLayout(printer.pageLayout().paintRectPixels(dpi).size(), dpi);
    QPainter painter;
    if (!painter.begin(&printer)) {
        dialogs().message(this, MessageIcon::Error, QStringLiteral("印刷を始められません。"));
        return;
    }
    PaperDocument document;
    guarded([&] {
        // The sheet is finished as far as it can be drawn before an error is reported.
        struct End {
            QPainter& p;
            ~End() { p.end(); }
        } end{painter};
        paintYearSheet(painter, layout, dpi, year, pointers, scribbles(), document,
                       QSize(MainImg->clientWidth(), MainImg->clientHeight()));
    });
}

void TCalForm::writePlanner(int year) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents folder is unknown or does not exist.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    const std::optional<QString> file =
        dialogs().chooseSaveFile(this, QStringLiteral("プランナーPDFの書き出し"),
                                 QDir(folder).filePath(QStringLiteral("tovimarelsky-planner-%1.pdf").arg(year)),
                                 QStringLiteral("PDF (*.pdf)"));
    // Cancelling the dialog ends here, before a month file is read.
    if (!file) return;
    std::array<ScribbleLines, 12> logs;
    YearLogs pointers;
    if (!yearLogs(year, logs, pointers)) return;
    PaperSetup setup;
    setup.screenPicture = QSize(MainImg->clientWidth(), MainImg->clientHeight());
    setup.creator = QStringLiteral("Tovimarelsky");
    guarded([&] {
        // The whole PDF is built in memory before the file is opened, so an exception while
        // drawing leaves the disk untouched.
        const QByteArray pdf = plannerPdf(year, pointers, scribbles(), setup);
        // The file appears whole or not at all; a planner already there stays until then.
        QSaveFile out(*file);
        // The order matters: commit is reached only after a complete write, and a short write
        // counts as a failure. Without the commit QSaveFile drops its temporary file.
        if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.commit()) {
            throw UserError(QStringLiteral("書き込めません: %1").arg(QDir::toNativeSeparators(*file)));
        }
        dialogs().message(this, MessageIcon::Information,
                          QStringLiteral("プランナーPDFを書き出しました。\r\n%1").arg(QDir::toNativeSeparators(*file)));
    });
}

}  // namespace tv
