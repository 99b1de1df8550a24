// The year as PDF documents: the year sheet on one page, and the planner for pen tablets (the year
// sheet, then the twelve month pages, linked to each other and listed in the bookmarks).
#pragma once

#include "year/year_sheet.h"

#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QSize>
#include <QString>

class QIODevice;

namespace tv {

// The paper the documents are written on.
struct PaperSetup {
    int dpi = 300;
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QSize screenPicture;  // the window's picture: pens keep their thickness relative to it
    QString creator;      // the document's creator, e.g. the program that wrote it
};

// Writes the year sheet as a one-page PDF into `device`. Throws UserError when the device cannot be
// written, and what drawing throws (after the page is finished as far as it could be drawn).
void writeYearSheetPdf(QIODevice& device, int year, const YearLogs& logs, const PageScribbles& stamps,
                       const PaperSetup& setup);

enum class PlannerLinks { Linked, Plain };

// The planner: page 1 the year sheet, pages 2 to 13 the months as the program prints them, each with
// ◀ and ▶ in its left and right margins (none before January or after December). Linked, each month
// of the sheet leads to its page, a month page's title back to the sheet and its marks to the
// neighbouring months, and the bookmarks list the year with its twelve months; Plain leaves links
// and bookmarks out (the same pages). Throws UserError, and the first error drawing met.
QByteArray plannerPdf(int year, const YearLogs& logs, const PageScribbles& stamps, const PaperSetup& setup,
                      PlannerLinks links = PlannerLinks::Linked);

// The marks of a month page: "◀" and "▶".
inline constexpr char16_t kPreviousMark[] = u"◀";
inline constexpr char16_t kNextMark[] = u"▶";

}  // namespace tv
