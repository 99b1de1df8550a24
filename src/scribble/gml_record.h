// The scribble record: object kinds, the point unit and the order of each kind's field lines, with
// the writer that produces the lines and the reader that the replay takes them back with.
#pragma once

#include "scribble/gml.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// The kind line of each object; the letter is what the record holds.
enum class ObjectKind : char {
    Pen = 'A',
    Text = 'B',
    Line = 'C',
    Box = 'D',
    FilledBox = 'E',
    Circle = 'F',
    FilledCircle = 'G',
    Stamp = 'H',
    Eraser = 'I',
};

// The line that closes an object and stands in front of the next one.
inline constexpr std::string_view kObjectEnd = "!!";

// Stored points are in units of 1e-8 of the picture's width and height.
inline constexpr double kPointUnit = 100000000.0;

// One point line "dx_dy": an object's first point is its position, each later one the displacement
// from the point before.
struct PointValue {
    int dx = 0;
    int dy = 0;
    bool operator==(const PointValue&) const = default;
};

// A distance in pixels of a picture of the given size, in stored units (rounded half to even).
PointValue toPointValue(int dxPixels, int dyPixels, int pictureWidth, int pictureHeight);
// A stored value as a distance in pixels across a page of `size` pixels, unrounded.
inline double fromPointUnits(int value, int size) { return size * (value / kPointUnit); }

// The fields of a text object after its point, as the record holds them (CP932 bytes).
struct TextFields {
    std::string face;
    int size = 0;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::vector<std::string> lines;  // the text, one record line per line of it
    bool operator==(const TextFields&) const = default;
};

// Where a typed text lands and in which font: every place that draws or marks a text (the text
// box's commit, the replay, the search's day of a text and its mark on the page) asks these two.
// The corner of the text's first line on a page of `width` x `height` pixels: the recorded distance
// from the page's corner, rounded (unlike the other kinds, before any offset is added).
QPoint textCorner(const PointValue& at, int width, int height);
// The font the text is drawn in, in `color`.
FontState textFont(const TextFields& text, int color);

// One object with every field the record holds for its kind; fields the kind has not stay zero.
struct ScribbleObject {
    ObjectKind kind = ObjectKind::Pen;
    int color = 0;                   // every kind but the stamp
    int width = 0;                   // pen, line, the four shapes, eraser
    int stamp = 0;                   // stamp only
    std::vector<PointValue> points;  // pen and eraser: the whole list; line and shapes: corner and
                                     // displacement; text and stamp: the top-left corner
    TextFields text;                 // text only
    bool operator==(const ScribbleObject&) const = default;
};

// Writer. Each function gives the lines of one part of an object, in the record's order; the live
// input appends them as the drag goes on, writeScribbleObject all at once.
std::string kindLine(ObjectKind kind);
std::string pointLine(const PointValue& point);
// Kind, colour and width: the head of a pen, line, shape or eraser object.
std::vector<std::string> strokeHeadLines(ObjectKind kind, int color, int width);
// Kind and colour: the head of a text object, before its point.
std::vector<std::string> textHeadLines(int color);
// Face, size, the four style words and the text's lines: a text object after its point. A line that
// reads exactly "!!" gets a trailing blank, so it cannot end the object.
std::vector<std::string> textTailLines(const TextFields& text);
// Kind and stamp number: the head of a stamp object, before its point.
std::vector<std::string> stampHeadLines(int stamp);
// Every line of the object but the closing "!!".
std::vector<std::string> scribbleObjectLines(const ScribbleObject& object);

// Appends the lines to the bound log.
void AddLogLines(const std::vector<std::string>& lines);
// Appends the object's lines to the bound log and ends the object (counting it).
void writeScribbleObject(const ScribbleObject& object);

// Reader. With `i` on a kind line, reads that object's fields and leaves `i` on the last line it
// used. Kinds with fixed fields take them by position; the point list of the pen and eraser ends at
// the first line that is "!!", empty, has no "_", or only blanks on one side of its first "_". A text
// keeps its further lines up to the next "!!". Returns nothing, leaving `i` as it was, for a kind
// line that paints nothing ("Z" or any other text). Throws ConversionError naming a field that is no
// decimal integer (a line beyond the end reads as empty).
std::optional<ScribbleObject> readScribbleObject(const ScribbleLines& lines, size_t& i);
// The same into `out`, whose lists keep their room for the next object read into it (a replay reads
// a thousand objects one after another); false where the optional above is empty.
bool readScribbleObject(const ScribbleLines& lines, size_t& i, ScribbleObject& out);

}  // namespace tv
