// Shared state for the year's tests: the print tests' settings and session, a month of 2002 with a
// red filled box, and PDFs read back through poppler (text with positions) and qpdf (links, outline).
#pragma once

#include "print/print_fixture.h"
#include "year/planner.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace tv::test {

// A word of a PDF page as pdftotext -bbox gives it, in points from the page's top-left corner.
struct PdfWord {
    int page = 0;  // from 0
    QString text;
    QRectF box;
};
std::vector<PdfWord> pdfWords(const QString& pdfFile);

// A rectangle of device pixels at `dpi` in points.
inline QRectF inPoints(const QRect& r, int dpi) {
    const double k = 72.0 / dpi;
    return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k);
}

// A link annotation read back: its page, rectangle (points, y downwards from the top like the
// words) and the page its destination shows (from 0; -1 when it has none).
struct ReadLink {
    int page = 0;
    QRectF box;
    int target = -1;
};
struct ReadOutline {
    QString title;
    int page = -1;
    int level = 0;
};
struct ReadPdf {
    int pages = 0;
    std::vector<ReadLink> links;
    std::vector<ReadOutline> outline;  // depth first, in order
    QString pageMode;
};
// Everything a reader sees of the PDF's navigation, through qpdf; pages 0 when it cannot be read.
ReadPdf readNavigation(const QString& pdfFile);

class YearTest : public PrintTest {
protected:
    static constexpr int kSheetYear = 2002;
    static constexpr int kBoxMonth = 3;

    void SetUp() override;

    // A year's logs: March has a red filled box over (40 %, 40 %) .. (60 %, 60 %) of its page.
    YearLogs logs() const;
    // The PDF of the sheet (or planner) written into the temporary folder at `dpi`; its path.
    QString sheetPdf(const QString& name, int dpi = 150,
                     QPageLayout::Orientation orientation = QPageLayout::Landscape);
    QString plannerFile(const QString& name, int dpi = 150);

    ScribbleLines march;
};

}  // namespace tv::test
