// Gestures: what a drag on the page does with each tool group. Press, move and release draw on the
// page and record into the month's log as the tool does; cancel ends the drag when something else
// comes first. Each returns the part of the picture it changed.
#pragma once

#include "palette/tool.h"
#include "scribble/gml.h"

#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>

namespace tv {

class Surface;

// The page a gesture draws on: the picture's surface and size, the clean page the eraser copies
// from, and the stamps.
struct GesturePage {
    Surface* surface = nullptr;
    int width = 0;
    int height = 0;
    const CleanPage* clean = nullptr;
    const StampImages* stampPictures = nullptr;
    const StampImages* stampMasks = nullptr;
};

// The text tool's drag opens and sizes the text box, which belongs to the window.
struct TextBoxActions {
    std::function<bool(QPoint at)> open;               // false: no box opens (the log is full)
    std::function<void(QPoint down, QPoint to)> span;  // the box spans the drag
    std::function<void()> ready;                       // the drag ended: the box takes the focus
};

class Gesture {
public:
    virtual ~Gesture() = default;
    virtual QRect press(int x, int y) = 0;
    virtual QRect move(int x, int y) = 0;
    virtual QRect release(int x, int y) = 0;
    // Ended by something other than its release (a month change, a dialog, a right click, the
    // program losing the focus): a pen or eraser stroke ends at its last point, as a release there
    // would end it; a shape or stamp is cancelled, its preview removed bit for bit and nothing
    // recorded; the text box stays where the drag left it, ready for typing.
    virtual QRect cancel() = 0;
    // The drag began on the page and is still to be finished by its release (false after a text
    // tool's press that opened no box).
    virtual bool holds() const { return true; }
};

// The gesture of `tool` on `page`, with the drawing state's colour, pen size and stamp.
std::unique_ptr<Gesture> makeGesture(Tool tool, const GesturePage& page, TextBoxActions text = {});

}  // namespace tv
