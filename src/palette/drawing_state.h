// The drawing state the palette sets and the main window's mouse input reads.
#pragma once

namespace tv {

struct DrawingState {
    int DrawTool = 1;        // 1 pen, 2 text, 3 line, 4 box, 5 filled box, 6 circle, 7 filled circle, 8 stamp, 9 eraser
    int PenSize = 1;         // pen width in pixels, 1..5
    int DrawColor = 0;       // COLORREF
    int StampIndex = 0;      // 0..5
    bool ScribbleMode = false;
};

// The one drawing state of the program.
DrawingState& drawing();

}  // namespace tv
