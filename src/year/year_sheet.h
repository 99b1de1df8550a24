// The year sheet: the twelve months of a year, each drawn as the printed month page and made small,
// on one sheet of paper under the year's title. Free of Qt Widgets: the print job, the export tool
// and the planner PDF share it.
#pragma once

#include "scribble/gml.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <array>

class QPainter;

namespace tv {

class PaperDocument;

// Each month's log, January first; null where a month has no scribbles.
using YearLogs = std::array<const ScribbleLines*, 12>;

// Where the parts of the sheet lie, in device pixels of the printable area.
struct YearSheetLayout {
    QSize printable;
    QRect sheet;                     // inside the margins
    QRect title;                     // the year's title band at the top
    std::array<QRect, 12> months{};  // January first: four columns by three rows (three by four upright)
    // A month is recorded as a printed page of this size at the sheet's resolution, then drawn
    // `scale` times as large into its place, so its texts keep their share of the page.
    QSize monthPaper;
    double scale = 1.0;
};

// The layout on a printable area of `printable` pixels at `dpi`, within margins of `marginMm`
// millimetres.
YearSheetLayout yearSheetLayout(QSize printable, int dpi, int marginMm = 10);

// The year's title: the Western year and the era year(s) of the months it spans, e.g.
// "2026年" and "令和8年", or "平成31年・令和1年" for 2019 (the era part empty before the eras).
struct YearTitle {
    QString western;
    QString era;
};
YearTitle yearTitle(int year);

// Paints the sheet onto a painter open on a paged device of the layout's resolution, the painter's
// origin at the printable area's top-left pixel: the title, then each month as the own print routine
// draws it, with its scribbles (pens as thick, relative to the page, as the window's picture of
// `screenPicture` pixels shows them; as drawn when it is empty). Pictures go through `document`, so
// each is written once. A month that fails part way is painted as far as it was drawn and the others
// all the same; the first error is thrown at the end.
void paintYearSheet(QPainter& painter, const YearSheetLayout& layout, int dpi, int year, const YearLogs& logs,
                    const PageScribbles& stamps, PaperDocument& document, QSize screenPicture = QSize());

}  // namespace tv
