// The drawing tools of the palette. Each value is the one the settings file stores as Palette.mode.
#pragma once

namespace tv {

enum class Tool : int {
    Pen = 1,
    Text = 2,
    Line = 3,
    Box = 4,
    FilledBox = 5,
    Circle = 6,
    FilledCircle = 7,
    Stamp = 8,
    Eraser = 9,
    ObjectMove = 10,  // its button is never shown; it draws nothing
};

// The tool a stored value names; any value that names none acts as the object move.
constexpr Tool toolFromStored(int value) {
    return value >= static_cast<int>(Tool::Pen) && value <= static_cast<int>(Tool::ObjectMove) ? static_cast<Tool>(value)
                                                                                             : Tool::ObjectMove;
}
constexpr int storedValue(Tool tool) { return static_cast<int>(tool); }

// The nine tools that have a palette button.
constexpr bool hasPaletteButton(Tool tool) { return tool != Tool::ObjectMove; }

}  // namespace tv
