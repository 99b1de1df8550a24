// The inputs of the paper comparisons: a year of month files each holding a full log of pen
// strokes, and the same strokes as a Xournal++ document.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <vector>

namespace tv::bench {

inline constexpr int kPenStrokes = 1023;   // a full log
inline constexpr int kStrokePoints = 50;
inline constexpr int kStrokeWidth = 3;     // pixels

struct PenStroke {
    int colour = 0;               // COLORREF
    std::vector<QPoint> points;   // absolute, in 1e-8 of the page's width and height
};

// The pen strokes of one month (1 to 12); the same every run.
std::vector<PenStroke> penStrokesOfMonth(int month);

// The month's data file holding those strokes, as the program saves it.
QByteArray penMonthFile(int month);

// Where the strokes lie on a Xournal++ page, in points: the page, the area the calendar page takes
// on paper (inside the margins) and the stroke width.
struct XournalPage {
    double width, height;
    double left, top, areaWidth, areaHeight;
    double strokeWidth;
};

// The twelve months' strokes as the XML of a Xournal++ document, one page per month.
QByteArray xournalDocument(const XournalPage& page);

}  // namespace tv::bench
