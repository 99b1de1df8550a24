// PrintUnit: prints the month shown, with its scribbles, on one printer page.
#pragma once

#include "print/print_render.h"

#include <QDate>
#include <QImage>

class QPainter;
class QPrinter;

namespace tv {

// Draws the whole bitmap stretched into (x, y, width, height) of the printer page; the aspect ratio
// is not kept.
void StretchBitmapToPrinter(QPainter& printer, int x, int y, int width, int height, const QImage& bitmap);

// Prints one page: mode 1 draws the page anew at the printer's resolution (first pass, replay into
// the printable rectangle, second pass); any other mode stretches `image` onto the paper.
// `scribbles` are the month's log and stamps. Margins are
// whole millimetres. Errors are reported to the user; the document is always ended.
// Returns false when nothing was printed. The own routine draws pens as thick, relative to the page,
// as the screen's picture of `screenPicture` pixels shows them (as drawn when it is not given).
bool PrintPage(QPrinter& printer, const QImage* image, int mode, int left, int top, int right, int bottom,
               const QDate& currentDate, const PageScribbles& scribbles, QSize screenPicture = QSize());

}  // namespace tv
