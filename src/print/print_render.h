// The page of the own print routine: the month drawn anew at a device's resolution with its scribbles.
// Free of Qt Widgets, so the printer, the PDF export and the tests share every line of it.
#pragma once

#include "scribble/gml.h"

#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

namespace tv {

class PaperDocument;
class PaperPage;

// The title of every print job and of every exported PDF.
inline constexpr const char* kPrintJobTitle = "Tovimarelsky Print Object";

// Margins of the printed page in whole millimetres.
struct PrintMargins {
    int left = 10;
    int top = 10;
    int right = 10;
    int bottom = 10;
};

// Printer pixels of a length in millimetres at the printer's vertical resolution, rounded half to even.
int MmToDots(int millimetres, int dotsPerInch);

// The page rectangle inside a printable area of `printable` device pixels: X and Y from the single
// margins, W and H from the converted sums of the opposite margins (not the sum of two roundings).
// W or H is zero or negative when the margins leave nothing to print on.
QRect PrintPageRect(QSize printable, int dotsPerInch, const PrintMargins& margins);

// How many times as wide pens are drawn on a page of `page` pixels so that lines are as thick,
// relative to the page, as on the screen's picture of `screenPicture` pixels (the window's size, not
// its display scale): the smaller of the two ratios of the sides. 1 when no screen size is given.
double paperLineScale(QSize page, QSize screenPicture);

// Draws the month into `target` as the own print routine does, as one picture: the first pass with
// Printing on (the on-top layers left out), the scribbles replayed into `page`, then the on-top
// layers. `target` is a Format_RGB32 image at the device's resolution. The eraser restores squares of
// a clean page rendered at the same scale. Nothing else is touched: the screen's clean page and the
// log's count stay as they were. Throws what drawing and the replay throw. Printing draws on paper
// (`recordPrintPage`); this picture of the same page is what paper is checked against.
void renderPrintPage(QImage& target, int year, int month, const QRect& page, const PageScribbles& scribbles,
                     double lineScale = 1.0);

// The same page drawn onto paper (vectors, texts and pictures at the paper's resolution). The eraser
// brings back a clean page of every layer recorded at the same scale, only when the log erases.
// Nothing shared is written: the settings, holidays, stamps and `scribbles` are only read, so months
// may be recorded side by side on several threads. Throws what drawing and the replay throw.
void recordPrintPage(PaperPage& paper, int year, int month, const QRect& page, const PageScribbles& scribbles);

// The own routine onto a painter open on a paged device whose printable area is `printable` pixels at
// `dotsPerInch`, the painter's origin at the printable area's top-left corner: the page is recorded
// on paper and painted, also when drawing fails part way (what was drawn is painted, then the error is
// thrown). The pictures of a document with several pages go through one `document`, so
// each is written once; without one, the page has its own.
// `lineScale` widens the pens as PaperPage::setLineScale does.
void paintPrintPage(QPainter& painter, QSize printable, int dotsPerInch, int year, int month, const QRect& page,
                    const PageScribbles& scribbles, PaperDocument* document = nullptr, double lineScale = 1.0);

// Draws an image into a rectangle of a device without lossy compression and without smoothing.
void drawImageLossless(QPainter& painter, const QRect& target, const QImage& image);

}  // namespace tv
