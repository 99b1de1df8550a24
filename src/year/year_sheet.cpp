/*
 * Works out where the title and twelve months lie on a sheet, then paints them. Each month is
 * recorded at full page size on its own PaperPage and scaled down only when replayed into its
 * place. The layout passed to paintYearSheet must be computed for the same dpi, because the
 * recorded pages use both. A failure in the title or a month is kept until the rest is painted,
 * and the first one is then thrown.
 */
#include "year/year_sheet.h"

#include "common/numbers.h"
#include "print/print_render.h"
#include "render/japanese_era.h"
#include "surface/paper_page.h"
#include "surface/surface.h"

#include <QPainter>
#include <algorithm>
#include <exception>

namespace tv {
namespace {

constexpr double kTitleShare = 0.08;  // of the sheet's height
constexpr int kGapMm = 4;             // between the months

FontState titleFont(int points, int colour) {
    FontState f;
    f.name = QStringLiteral("ＭＳ Ｐゴシック");
    f.size = std::max(1, points);
    f.color = colour;
    f.bold = true;
    return f;
}

void paintTitle(QPainter& painter, const YearSheetLayout& layout, int dpi, int year, PaperDocument& document) {
    PaperPage paper(layout.printable, dpi);
    {
        Surface s(&paper);
        s.setBrushStyle(BrushStyle::Clear);
        const YearTitle title = yearTitle(year);
        const QRect& band = layout.title;
        // The large year fills about two thirds of the band, the era beside it half as high.
        const int large = roundToInt(band.height() * 0.62 * 72.0 / dpi);
        s.setFont(titleFont(large, 0x000000));
        const int largeHeight = s.lineHeight();
        const int top = band.top() + (band.height() - largeHeight) / 2;
        s.textOut(band.left(), top, title.western);
        // Measured while the large font is still set; after the next setFont the widths would be
        // those of the small one. The width of one large digit serves as the gap.
        const int eraX = band.left() + s.textWidth(title.western) + s.textWidth(QStringLiteral("0"));
        if (!title.era.isEmpty()) {
            FontState small = titleFont(large / 2, 0x606060);
            small.bold = false;
            s.setFont(small);
            // The era's baseline sits near the large year's.
            s.textOut(eraX, top + largeHeight - s.lineHeight() - largeHeight / 8, title.era);
        }
    }
    paper.paint(painter, document);
}

}  // namespace

YearSheetLayout yearSheetLayout(QSize printable, int dpi, int marginMm) {
    YearSheetLayout layout;
    layout.printable = printable;
    layout.sheet = PrintPageRect(printable, dpi, PrintMargins{marginMm, marginMm, marginMm, marginMm});
    const QRect& sheet = layout.sheet;
    const int titleHeight = std::max(1, roundToInt(sheet.height() * kTitleShare));
    layout.title = QRect(sheet.left(), sheet.top(), sheet.width(), titleHeight);
    // A square sheet is not upright and gets four columns by three rows.
    const bool upright = sheet.height() > sheet.width();
    const int columns = upright ? 3 : 4;
    const int rows = upright ? 4 : 3;
    const int gap = MmToDots(kGapMm, dpi);
    const int gridTop = sheet.top() + titleHeight + gap / 2;
    // bottom() is the last row inside the sheet, so + 1 gives the edge to measure from.
    const int gridHeight = sheet.bottom() + 1 - gridTop;
    // The gaps come off before the division, and its remainder stays free at the right: width 1000
    // with gaps of 47 gives (1000 - 141) / 4 = 214, leaving 3 pixels. The minimum of 1 keeps the
    // scale above zero for the division further down.
    const int cellWidth = std::max(1, (sheet.width() - (columns - 1) * gap) / columns);
    const int cellHeight = std::max(1, (gridHeight - (rows - 1) * gap) / rows);
    for (int i = 0; i < 12; ++i) {
        // Fills row by row: in four columns June, i = 5, gets column 1 and row 1.
        const int column = i % columns, row = i / columns;
        layout.months[static_cast<size_t>(i)] =
            QRect(sheet.left() + column * (cellWidth + gap), gridTop + row * (cellHeight + gap), cellWidth, cellHeight);
    }
    // A month is laid out as the printed month page of this paper is, as wide as that page and as
    // high as its place's shape asks: its texts then keep the share of the page they have there.
    const int pageWidth = std::max(1, sheet.width());
    // One factor serves both directions, so nothing is distorted. A place of 720 by 600 on a page
    // 3000 wide gives scale 0.24 and a month paper of 3000 by 2500, which shrinks back to exactly
    // that place.
    layout.scale = static_cast<double>(cellWidth) / pageWidth;
    layout.monthPaper = QSize(pageWidth, std::max(1, roundToInt(cellHeight / layout.scale)));
    return layout;
}

YearTitle yearTitle(int year) {
    YearTitle title;
    title.western = QStringLiteral("%1年").arg(year, 4, 10, QLatin1Char('0'));
    // Only the first and last day are looked at; different names mean the era changed during the
    // year.
    const EraYear first = japaneseEra(year, 1, 1);
    const EraYear last = japaneseEra(year, 12, 31);
    const auto text = [](const EraYear& e) { return e.eraName + QString::number(e.year) + QStringLiteral("年"); };
    // If the last day has no era the text stays empty, and paintTitle leaves that part out. A year
    // that begins without an era but ends in one shows only the later.
    if (!last.eraName.isEmpty()) {
        title.era = first.eraName.isEmpty() || first.eraName == last.eraName ? text(last)
                                                                              : text(first) + QStringLiteral("・") + text(last);
    }
    return title;
}

void paintYearSheet(QPainter& painter, const YearSheetLayout& layout, int dpi, int year, const YearLogs& logs,
                    const PageScribbles& stamps, PaperDocument& document, QSize screenPicture) {
    std::exception_ptr error;
    try {
        paintTitle(painter, layout, dpi, year, document);
    } catch (...) {
        error = std::current_exception();
    }
    const QRect monthPage(QPoint(0, 0), layout.monthPaper);
    // Based on the size a month is recorded at, not on its small place: the painter's scaling
    // below thins the pens along with everything else.
    const double lineScale = paperLineScale(layout.monthPaper, screenPicture);
    for (int i = 0; i < 12; ++i) {
        PaperPage paper(layout.monthPaper, dpi);
        paper.setLineScale(lineScale);
        PageScribbles scribbles = stamps;
        scribbles.lines = logs[static_cast<size_t>(i)];
        scribbles.plan = {};
        try {
            recordPrintPage(paper, year, i + 1, monthPage, scribbles);
        } catch (...) {
            // Painted as far as it was drawn, as the printed month page is.
            if (!error) error = std::current_exception();
        }
        const QRect& place = layout.months[static_cast<size_t>(i)];
        // The order matters. The clip and the offset are in sheet pixels, so both come before the
        // scaling, which would shrink them too. restore() undoes all three; otherwise the next
        // month would be placed relative to this one.
        painter.save();
        painter.setClipRect(place);
        painter.translate(place.topLeft());
        painter.scale(layout.scale, layout.scale);
        paper.paint(painter, document);
        painter.restore();
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace tv
