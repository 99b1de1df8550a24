// How the main window's mouse input groups the tools, and the object kind each tool records.
#pragma once

#include "palette/tool.h"
#include "scribble/gml_record.h"

namespace tv {

// Tools of a group share their press, move and release.
enum class ToolGroup {
    Stroke,  // pen and eraser: a point at every move
    Shape,   // line, box, filled box, circle, filled circle: a rubber band between two corners
    Stamp,
    Text,
    None,    // the object move, and any value that names no tool
};

constexpr ToolGroup toolGroup(Tool tool) {
    switch (tool) {
    case Tool::Pen:
    case Tool::Eraser: return ToolGroup::Stroke;
    case Tool::Line:
    case Tool::Box:
    case Tool::FilledBox:
    case Tool::Circle:
    case Tool::FilledCircle: return ToolGroup::Shape;
    case Tool::Stamp: return ToolGroup::Stamp;
    case Tool::Text: return ToolGroup::Text;
    case Tool::ObjectMove: return ToolGroup::None;
    }
    return ToolGroup::None;
}

// The kind of object the stroke and shape tools record.
constexpr ObjectKind recordedKind(Tool tool) {
    switch (tool) {
    case Tool::Pen: return ObjectKind::Pen;
    case Tool::Line: return ObjectKind::Line;
    case Tool::Box: return ObjectKind::Box;
    case Tool::FilledBox: return ObjectKind::FilledBox;
    case Tool::Circle: return ObjectKind::Circle;
    case Tool::FilledCircle: return ObjectKind::FilledCircle;
    case Tool::Eraser: return ObjectKind::Eraser;
    case Tool::Text: return ObjectKind::Text;
    case Tool::Stamp: return ObjectKind::Stamp;
    case Tool::ObjectMove: break;
    }
    return ObjectKind::Pen;  // not reached for a tool that records
}

// Shapes whose inside the brush fills.
constexpr bool isFilled(Tool tool) { return tool == Tool::FilledBox || tool == Tool::FilledCircle; }

}  // namespace tv
