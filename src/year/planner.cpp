/*
 * Paints the year sheet, alone or followed by the month pages, through QPdfWriter. The planner
 * notes the areas of titles and marks while it paints and hands them to addPdfNavigation once the
 * PDF is complete. Errors met while drawing are held as an exception_ptr, so that the painter can
 * be ended first, and are rethrown afterwards; failures to begin or end the PDF are thrown at
 * once. One PaperDocument serves all pages of a PDF.
 */
#include "year/planner.h"

#include "common/errors.h"
#include "print/print_render.h"
#include "render/cal_wrt.h"
#include "render/page_geometry.h"
#include "settings/ini_main.h"
#include "surface/paper_page.h"
#include "surface/surface.h"
#include "year/pdf_navigation.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <exception>
#include <memory>

namespace tv {
namespace {

constexpr int kMarkPoints = 24;
constexpr int kMarkLinkHeightMm = 30;  // a link a pen finds easily, around the mark

// Has to run before the painter begins, since the first page takes its size and resolution from
// the writer at that point. With margins of 0, paintRectPixels gives the whole sheet, and
// PrintPageRect then takes the margins off.
void setUp(QPdfWriter& writer, const PaperSetup& setup) {
    writer.setResolution(setup.dpi);
    writer.setTitle(QString::fromLatin1(kPrintJobTitle));
    writer.setCreator(setup.creator);
    // The whole sheet is the printable area; the pages keep their margins themselves.
    writer.setPageLayout(QPageLayout(QPageSize(setup.paper), setup.orientation, QMarginsF(0, 0, 0, 0)));
}

// QPainter::end() reports failure only by its return value, and the destructor would drop it.
void endPainter(QPainter& painter) {
    if (!painter.end()) throw UserError(QStringLiteral("PDF を書き込めません。"));
}

// The month page of the planner as the program prints it, with its marks; gives the areas of the
// title and of the marks drawn (an empty area for a mark left out).
struct MonthAreas {
    QRect title;
    QRect previous;
    QRect next;
};

// Records the month and its marks on one PaperPage, then replays both onto the painter. A drawing
// failure is stored in error, unless an earlier one is there already, and the page is still
// painted with its marks.
MonthAreas paintMonth(QPainter& painter, QSize printable, int year, int month, const ScribbleLines* lines,
                      const PageScribbles& stamps, const PaperSetup& setup, PaperDocument& document,
                      std::exception_ptr& error) {
    const QRect page = PrintPageRect(printable, setup.dpi, PrintMargins());
    PaperPage paper(printable, setup.dpi);
    paper.setLineScale(paperLineScale(page.size(), setup.screenPicture));
    // A copy, because the lines differ from month to month while the caller's stamps are shared by
    // all of them.
    PageScribbles scribbles = stamps;
    scribbles.lines = lines;
    scribbles.plan = {};
    MonthAreas areas;
    try {
        recordPrintPage(paper, year, month, page, scribbles);
        // Reached only if the recording finished. After an exception areas.title stays empty, and
        // plannerPdf then adds no link back to the sheet.
        const Band title = pageBands(page.left(), page.top(), page.width(), page.height(),
                                     ymAreaSizeOf(*calWrt().IniMain))
                               .title;
        areas.title = QRect(title.left, title.top, title.width, title.height);
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    Surface marks(&paper);
    FontState font;
    font.name = QStringLiteral("ＭＳ Ｐゴシック");
    font.size = kMarkPoints;
    font.color = 0x606060;
    marks.setFont(font);
    marks.setBrushStyle(BrushStyle::Clear);
    const int linkHeight = MmToDots(kMarkLinkHeightMm, setup.dpi);
    const int middle = page.top() + page.height() / 2;
    // Centres the text in the margin strip but returns the strip's full width as the area to tap:
    // for a strip 118 wide and text 100 wide, x is left + 9 and the area stays 118 wide. Text
    // wider than the strip starts left of it.
    const auto mark = [&](const QString& text, int left, int width) {
        const int x = left + (width - marks.textWidth(text)) / 2;
        marks.textOut(x, middle - marks.lineHeight() / 2, text);
        return QRect(left, middle - linkHeight / 2, width, linkHeight);
    };
    // January must not get a previous mark: its target m - 1 would be 0, the year sheet. A next
    // mark in December would lead to 13, which addLinks refuses because the last page is 12.
    if (month > 1) areas.previous = mark(QString::fromUtf16(kPreviousMark), 0, page.left());
    if (month < 12) {
        const int right = page.left() + page.width();
        areas.next = mark(QString::fromUtf16(kNextMark), right, printable.width() - right);
    }
    paper.paint(painter, document);
    return areas;
}

}  // namespace

void writeYearSheetPdf(QIODevice& device, int year, const YearLogs& logs, const PageScribbles& stamps,
                       const PaperSetup& setup) {
    QPdfWriter writer(&device);
    setUp(writer, setup);
    const QRect printable = writer.pageLayout().paintRectPixels(setup.dpi);
    const YearSheetLayout layout = yearSheetLayout(printable.size(), setup.dpi);
    PaperDocument document;
    QPainter painter;
    if (!painter.begin(&writer)) throw UserError(QStringLiteral("PDF を書き込めません。"));
    std::exception_ptr error;
    try {
        paintYearSheet(painter, layout, setup.dpi, year, logs, stamps, document, setup.screenPicture);
    } catch (...) {
        error = std::current_exception();
    }
    // Ends the painter even after a drawing error. If ending fails as well, that error is the one
    // thrown.
    endPainter(painter);
    if (error) std::rethrow_exception(error);
}

QByteArray plannerPdf(int year, const YearLogs& logs, const PageScribbles& stamps, const PaperSetup& setup,
                      PlannerLinks links) {
    QByteArray bytes;
    PdfNavigation navigation;
    navigation.dpi = setup.dpi;
    std::exception_ptr error;
    {
        // The block destroys painter, writer and buffer, in that order, before bytes is used
        // below.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        setUp(writer, setup);
        const QRect printable = writer.pageLayout().paintRectPixels(setup.dpi);
        const YearSheetLayout layout = yearSheetLayout(printable.size(), setup.dpi);
        PaperDocument document;  // every picture once for the whole planner
        QPainter painter;
        if (!painter.begin(&writer)) throw UserError(QStringLiteral("PDF を書き込めません。"));
        try {
            paintYearSheet(painter, layout, setup.dpi, year, logs, stamps, document, setup.screenPicture);
        } catch (...) {
            error = std::current_exception();
        }
        const YearTitle title = yearTitle(year);
        navigation.outline.push_back({title.western, 0, 0});
        for (int m = 1; m <= 12; ++m) {
            // The sheet is page 0, so month m is page m, while the layout counts months from 0:
            // March takes months[2] and leads to page 3. These pages do not exist yet; the numbers
            // are checked when the links are added.
            navigation.links.push_back({0, layout.months[static_cast<size_t>(m - 1)], m});
            navigation.outline.push_back({QStringLiteral("%1月").arg(m), m, 1});
        }
        for (int m = 1; m <= 12; ++m) {
            // Called before each month, since the sheet already occupies the first page.
            writer.newPage();
            const MonthAreas areas = paintMonth(painter, printable.size(), year, m, logs[static_cast<size_t>(m - 1)],
                                                stamps, setup, document, error);
            if (!areas.title.isEmpty()) navigation.links.push_back({m, areas.title, 0});
            if (!areas.previous.isEmpty()) navigation.links.push_back({m, areas.previous, m - 1});
            if (!areas.next.isEmpty()) navigation.links.push_back({m, areas.next, m + 1});
        }
        endPainter(painter);
    }
    // A drawing error discards the bytes, though the PDF itself was finished.
    if (error) std::rethrow_exception(error);
    // Plain returns the bytes just as QPdfWriter wrote them; the navigation gathered above is then
    // unused.
    return links == PlannerLinks::Linked ? addPdfNavigation(bytes, navigation) : bytes;
}

}  // namespace tv
