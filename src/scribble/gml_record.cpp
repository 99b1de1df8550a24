// The scribble record's writer and reader.
#include "scribble/gml_record.h"

#include "common/cp932.h"
#include "common/errors.h"
#include "common/numbers.h"

#include <algorithm>

namespace tv {
namespace {

constexpr std::string_view kBold = "bold";
constexpr std::string_view kItalic = "italic";
constexpr std::string_view kUnderline = "underline";
constexpr std::string_view kStrikeOut = "strikeout";
constexpr std::string_view kStyleOff = "-";

std::string num(int v) { return std::to_string(v); }

// A line of the log by number; a line beyond the end reads as empty.
std::string_view lineAt(const ScribbleLines& lines, size_t i) {
    return i < lines.size() ? std::string_view(lines[i]) : std::string_view();
}

// A point line "dx_dy": both parts must be decimal integers.
PointValue parsePoint(std::string_view line) {
    const size_t sep = line.find('_');
    if (sep == std::string_view::npos) {
        throw ConversionError(QStringLiteral("'%1' は座標 (整数_整数) ではありません")
                                  .arg(fromCp932(line.substr(0, 200))));
    }
    return {strToInt(line.substr(0, sep)), strToInt(line.substr(sep + 1))};
}

// One to nine digits after an optional '-', moving `p` past them; false when there is no digit.
inline bool readPlainNumber(const char*& p, const char* end, int& value) {
    const bool negative = p != end && *p == '-';
    p += negative;
    const char* const first = p;
    const char* const limit = end - p > 9 ? p + 9 : end;
    unsigned v = 0;
    for (; p != limit; ++p) {
        const unsigned digit = static_cast<unsigned>(*p) - '0';
        if (digit > 9) break;
        v = v * 10 + digit;
    }
    if (p == first) return false;
    value = negative ? -static_cast<int>(v) : static_cast<int>(v);
    return true;
}

// Reads a point line as the log writes it: on each side of the '_' an optional '-' and one to nine
// digits, nothing else. False for anything else, which then goes by the general rules of parsePoint
// and continuesPointList (with their messages); a pen stroke's many point lines take this short way.
inline bool readPlainPoint(std::string_view line, PointValue& out) {
    const char* p = line.data();
    const char* const end = p + line.size();
    int dx = 0, dy = 0;
    if (!readPlainNumber(p, end, dx) || p == end || *p != '_') return false;
    ++p;
    if (!readPlainNumber(p, end, dy) || p != end) return false;
    out = {dx, dy};
    return true;
}

// Whether a line continues the point list of a pen or eraser stroke.
bool continuesPointList(std::string_view line) {
    if (line.empty() || line == kObjectEnd) return false;
    const size_t sep = line.find('_');
    if (sep == std::string_view::npos) return false;
    return !isBlankOnly(line.substr(0, sep)) && !isBlankOnly(line.substr(sep + 1));
}

std::optional<ObjectKind> kindOf(std::string_view line) {
    if (line.size() != 1 || line[0] < 'A' || line[0] > 'I') return std::nullopt;
    return static_cast<ObjectKind>(line[0]);
}

}  // namespace

PointValue toPointValue(int dxPixels, int dyPixels, int pictureWidth, int pictureHeight) {
    return {roundToInt(static_cast<double>(dxPixels) / pictureWidth * kPointUnit),
            roundToInt(static_cast<double>(dyPixels) / pictureHeight * kPointUnit)};
}

std::string kindLine(ObjectKind kind) { return std::string(1, static_cast<char>(kind)); }

std::string pointLine(const PointValue& point) { return num(point.dx) + "_" + num(point.dy); }

std::vector<std::string> strokeHeadLines(ObjectKind kind, int color, int width) {
    return {kindLine(kind), num(color), num(width)};
}

std::vector<std::string> textHeadLines(int color) { return {kindLine(ObjectKind::Text), num(color)}; }

std::vector<std::string> textTailLines(const TextFields& text) {
    std::vector<std::string> out = {
        text.face,
        num(text.size),
        std::string(text.bold ? kBold : kStyleOff),
        std::string(text.italic ? kItalic : kStyleOff),
        std::string(text.underline ? kUnderline : kStyleOff),
        std::string(text.strikeOut ? kStrikeOut : kStyleOff),
    };
    // A line of the text that reads exactly "!!" would end the object there: it is kept with a
    // trailing blank, which looks the same on the page.
    for (const std::string& line : text.lines) out.push_back(line == kObjectEnd ? line + ' ' : line);
    return out;
}

std::vector<std::string> stampHeadLines(int stamp) { return {kindLine(ObjectKind::Stamp), num(stamp)}; }

std::vector<std::string> scribbleObjectLines(const ScribbleObject& o) {
    std::vector<std::string> out;
    switch (o.kind) {
    case ObjectKind::Text: out = textHeadLines(o.color); break;
    case ObjectKind::Stamp: out = stampHeadLines(o.stamp); break;
    default: out = strokeHeadLines(o.kind, o.color, o.width); break;
    }
    for (const PointValue& p : o.points) out.push_back(pointLine(p));
    if (o.kind == ObjectKind::Text) {
        const std::vector<std::string> tail = textTailLines(o.text);
        out.insert(out.end(), tail.begin(), tail.end());
    }
    return out;
}

void AddLogLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) AddLogLine(line);
}

void writeScribbleObject(const ScribbleObject& object) {
    AddLogLines(scribbleObjectLines(object));
    EndScribbleObject();
}

std::optional<ScribbleObject> readScribbleObject(const ScribbleLines& lines, size_t& i) {
    ScribbleObject o;
    if (!readScribbleObject(lines, i, o)) return std::nullopt;
    return o;
}

bool readScribbleObject(const ScribbleLines& lines, size_t& i, ScribbleObject& o) {
    const std::optional<ObjectKind> kind = kindOf(lineAt(lines, i));
    if (!kind) return false;
    const auto field = [&](size_t n) { return strToInt(lineAt(lines, i + n)); };
    const auto point = [&](size_t n) { return parsePoint(lineAt(lines, i + n)); };
    o.kind = *kind;
    o.color = 0;
    o.width = 0;
    o.stamp = 0;
    o.points.clear();
    o.text.face.clear();
    o.text.size = 0;
    o.text.bold = o.text.italic = o.text.underline = o.text.strikeOut = false;
    o.text.lines.clear();
    switch (*kind) {
    case ObjectKind::Pen:
    case ObjectKind::Eraser: {
        o.color = field(1);
        o.width = field(2);
        o.points.push_back(point(3));
        size_t last = i + 3;
        for (;;) {
            const std::string_view next = lineAt(lines, last + 1);
            PointValue p;
            if (!readPlainPoint(next, p)) {
                if (!continuesPointList(next)) break;
                p = parsePoint(next);
            }
            ++last;
            o.points.push_back(p);
        }
        i = last;
        break;
    }
    case ObjectKind::Text: {
        o.color = field(1);
        o.points.push_back(point(2));
        o.text.face.assign(lineAt(lines, i + 3));
        o.text.size = field(4);
        o.text.bold = lineAt(lines, i + 5) == kBold;
        o.text.italic = lineAt(lines, i + 6) == kItalic;
        o.text.underline = lineAt(lines, i + 7) == kUnderline;
        o.text.strikeOut = lineAt(lines, i + 8) == kStrikeOut;
        // The first line of the text is taken by position, whatever it holds; the further lines of
        // a text with line breaks run up to the next "!!".
        size_t last = i + 9;
        o.text.lines.emplace_back(lineAt(lines, last));
        while (last + 1 < lines.size() && lines[last + 1] != kObjectEnd) o.text.lines.emplace_back(lines[++last]);
        i = last;
        break;
    }
    case ObjectKind::Stamp:
        o.stamp = field(1);
        o.points.push_back(point(2));
        i += 2;
        break;
    default:  // line and the four shapes
        o.color = field(1);
        o.width = field(2);
        o.points.push_back(point(3));
        o.points.push_back(point(4));
        i += 4;
        break;
    }
    return true;
}

}  // namespace tv
