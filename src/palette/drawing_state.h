// The drawing state the palette sets and the main window's mouse input reads.
#pragma once

#include "palette/tool.h"

namespace tv {

struct DrawingState {
    Tool DrawTool = Tool::Pen;
    int PenSize = 1;        // pen width in pixels, 1..5
    int DrawColor = 0;       // COLORREF
    int StampIndex = 0;      // 0..5
    bool ScribbleMode = false;
};

// The one drawing state of the program.
DrawingState& drawing();

}  // namespace tv
