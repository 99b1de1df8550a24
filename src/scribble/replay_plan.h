// A replay in two steps: reading the log into a plan, which needs nothing but the lines and the
// target rectangle (so it can be made on another thread, or while the page under it is drawn), and
// painting the plan. replayScribbles is the one after the other.
#pragma once

#include "scribble/gml.h"
#include "scribble/gml_record.h"

#include <QPoint>
#include <QRect>
#include <exception>
#include <vector>

namespace tv {

struct ReplayPlan {
    QRect target;
    // A pen stroke: its first point is pixels[first], the points its line runs through the `count`
    // after it, already rounded to the target's pixels.
    struct Pen {
        int color = 0;
        int width = 0;
        size_t first = 0;
        size_t count = 0;
    };
    // The objects in the log's order: a pen stroke (pens[index]) or any other (others[index]), with
    // the objects counted before it (damaged ones included).
    struct Step {
        bool pen = false;
        size_t index = 0;
        int countBefore = 0;
    };
    std::vector<Step> steps;
    std::vector<Pen> pens;
    std::vector<QPoint> pixels;
    std::vector<ScribbleObject> others;
    ReplayResult found;            // what the whole log holds
    std::exception_ptr firstError;  // the first damaged field (a ConversionError), thrown after painting
};

// Reads the lines for a replay into `target`. Touches nothing but its arguments.
ReplayPlan PlanReplay(const ScribbleLines& lines, const QRect& target);
// Paints the plan as replayScribbles paints its lines, and throws as it does.
void PaintReplayPlan(Surface& canvas, const ReplayPlan& plan, const ReplaySources& sources, ReplayResult& found);

}  // namespace tv
