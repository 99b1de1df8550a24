// Placement of the texts in a day cell.
#pragma once

#include "render/page_geometry.h"

#include <QPoint>

namespace tv {

// Top-left of the day number: align 1 centres (and ignores the indent), 2 puts it at the right or
// bottom edge less the indent, anything else at the left or top edge plus the indent. Indents are
// percent of the room the text leaves free in the cell.
QPoint numberPlace(const CellRect& cell, int textWidth, int textHeight, int hAlign, int vAlign, int hIndent,
                   int vIndent);

// Top-left of a holiday name, five percent of the free room away from the chosen edges.
QPoint holidayPlace(const CellRect& cell, int textWidth, int textHeight, int hAlign, int vAlign);

}  // namespace tv
