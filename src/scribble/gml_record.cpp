// The scribble record's writer and reader.
#include "scribble/gml_record.h"

#include "common/cp932.h"
#include "common/errors.h"
#include "common/numbers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

// One to nine digits after an optional '-' at `p`, in a line ending at `lineEnd`, moving `p` past
// them; false when there is no digit. The bytes are read eight at a time: up to `bytesEnd` they may be
// read beyond the line's end (the next lines follow in the same buffer), and what lies beyond the
// line is taken for no digit.
inline bool readPlainNumber(const char*& p, const char* lineEnd, const char* bytesEnd, int& value) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    const bool negative = p != lineEnd && *p == '-';
    p += negative;
    const size_t inLine = static_cast<size_t>(lineEnd - p);
    std::uint64_t word = 0;
    if (bytesEnd - p >= 8) std::memcpy(&word, p, 8);
    else std::memcpy(&word, p, inLine);  // the buffer's last line: only its own bytes
    // Each byte as its distance from '0': a digit is 0..9. A byte of 10 or more, or one with the top
    // bit set, marks a non-digit; the low seven bits are added to separately so no carry crosses
    // from one byte into the next.
    const std::uint64_t x = word ^ (kOnes * '0');
    std::uint64_t stop = (((x & (kOnes * 0x7F)) + kOnes * (0x80 - 10)) | x) & (kOnes * 0x80);
    if (inLine < 8) stop |= (kOnes * 0x80) << (8 * inLine);
    const int count = stop ? __builtin_ctzll(stop) / 8 : 8;
    if (count == 0) return false;
    // The digits moved to the top, so the bytes below stand for leading zeros, and the eight digits
    // combined pairwise: tens and units, then hundreds, then ten thousands (least significant last).
    std::uint64_t v = x << (8 * (8 - count));
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
    p += count;
    if (count == 8 && p != lineEnd) {
        const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (digit <= 9) {
            v = v * 10 + digit;
            ++p;
        }
    }
    value = negative ? -static_cast<int>(v) : static_cast<int>(v);
    return true;
}

// Reads a point line as the log writes it: on each side of the '_' an optional '-' and one to nine
// digits, nothing else. False for anything else, which then goes by the general rules of parsePoint
// and continuesPointList (with their messages); a pen stroke's many point lines take this short way.
inline bool readPlainPoint(const char* p, const char* lineEnd, const char* bytesEnd, PointValue& out) {
    int dx = 0, dy = 0;
    if (!readPlainNumber(p, lineEnd, bytesEnd, dx) || p == lineEnd || *p != '_') return false;
    ++p;
    if (!readPlainNumber(p, lineEnd, bytesEnd, dy) || p != lineEnd) return false;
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

QPoint textCorner(const PointValue& at, int width, int height) {
    return {roundToInt(fromPointUnits(at.dx, width)), roundToInt(fromPointUnits(at.dy, height))};
}

FontState textFont(const TextFields& text, int color) {
    FontState font;
    font.name = fromCp932(text.face);
    font.size = text.size;
    font.color = color;
    font.bold = text.bold;
    font.italic = text.italic;
    font.underline = text.underline;
    font.strikeOut = text.strikeOut;
    return font;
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
        size_t last = i + 3;  // a line of the store: point(3) read it
        const char* const bytes = lines.bytes();
        const char* const bytesEnd = bytes + lines.byteCount();
        for (;;) {
            // The point lines as the log writes them, walked straight through the store's bytes.
            const char* begin = bytes + lines.lineEnd(last);
            for (PointValue p; last + 1 < lines.size(); ++last) {
                const char* const end = bytes + lines.lineEnd(last + 1);
                if (!readPlainPoint(begin, end, bytesEnd, p)) break;
                o.points.push_back(p);
                begin = end;
            }
            // Any other line by the general rules.
            const std::string_view next = lineAt(lines, last + 1);
            if (!continuesPointList(next)) break;
            o.points.push_back(parsePoint(next));
            ++last;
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
