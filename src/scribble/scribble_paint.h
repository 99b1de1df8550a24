// The drawing routines that live input and the replay share: the line and the four shapes, the
// stamp, and the eraser's square.
#pragma once

#include "scribble/gml_record.h"
#include "surface/surface.h"

#include <QImage>
#include <QRect>

namespace tv {

struct CleanPage;

// A line from the first point to the second, or a box or ellipse in the box of the two corners
// (any order), with the surface's pen and brush as they are.
void DrawScribbleShape(Surface& canvas, ObjectKind kind, int x1, int y1, int x2, int y2);

// The stamp stretched into (left, top, right, bottom): the mask clears the figure's pixels, the
// picture then fills them and leaves the page under a white background as it was. Ends in plain
// copying. Draws nothing when the slot holds no picture.
void DrawStamp(Surface& canvas, int left, int top, int right, int bottom, const QImage& picture, const QImage& mask);

// The eraser's square around (x, y): half its width and height either side, right and bottom
// excluded; kept within a band no sum can overflow.
QRect EraserSquare(int x, int y, int eraserWidth, int eraserHeight);

// Copies the square around (x, y) from the clean page onto the surface; the square it covered, or
// an empty one when the square is empty.
QRect EraseSquare(Surface& canvas, int x, int y, const QImage& cleanPage, int eraserWidth, int eraserHeight);
// The same from the clean page as it is kept, with its own square size.
QRect EraseSquare(Surface& canvas, int x, int y, const CleanPage& cleanPage);

}  // namespace tv
