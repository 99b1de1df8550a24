// Replay: paints the scribble objects of the log onto a surface, scaled to a target rectangle.
#include "scribble/gml.h"

#include "common/cp932.h"
#include "common/errors.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "render/cal_wrt.h"

#include <algorithm>
#include <cstdint>

namespace tv {
namespace {

constexpr double kUnit = 100000000.0;  // stored points are in 1e-8 of the picture's width and height

// Pixels handed to operations that add sizes to them stay within this band, so no sum can overflow;
// everything beyond it is far off any page anyway.
constexpr std::int64_t kPixelBand = std::int64_t{1} << 28;

int clampPixel(std::int64_t v) { return static_cast<int>(std::clamp(v, -kPixelBand, kPixelBand)); }

bool isBlankOnly(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// Reads the log's lines by number; a line beyond the end reads as empty.
class LineReader {
public:
    explicit LineReader(const ScribbleLines& lines) : m_lines(lines) {}
    size_t size() const { return m_lines.size(); }
    std::string_view operator[](size_t i) const {
        return i < m_lines.size() ? std::string_view(m_lines[i]) : std::string_view();
    }

private:
    const ScribbleLines& m_lines;
};

// A point line "dx_dy": both parts must be decimal integers.
struct RawPoint {
    int dx;
    int dy;
};

RawPoint parsePoint(std::string_view line) {
    const size_t sep = line.find('_');
    if (sep == std::string_view::npos) {
        throw ConversionError(QStringLiteral("'%1' は座標 (整数_整数) ではありません")
                                  .arg(fromCp932(line.substr(0, 200))));
    }
    return {strToInt(line.substr(0, sep)), strToInt(line.substr(sep + 1))};
}

// Whether a line continues the point list of a pen or eraser stroke. The list ends without error at
// "!!", an empty line, a line without "_", or one with only blanks before or after its first "_".
bool continuesPointList(std::string_view line) {
    if (line.empty() || line == "!!") return false;
    const size_t sep = line.find('_');
    if (sep == std::string_view::npos) return false;
    return !isBlankOnly(line.substr(0, sep)) && !isBlankOnly(line.substr(sep + 1));
}

// The painting of one replay: the target rectangle, the surface and the line being read.
class Replayer {
public:
    Replayer(Surface& canvas, const ScribbleLines& lines, int xOffset, int yOffset, int width, int height)
        : m_canvas(canvas), m_lines(lines), m_xOffset(xOffset), m_yOffset(yOffset), m_width(width),
          m_height(height) {}

    // Paints the object whose kind line is at i; returns the last line it used and whether it counts.
    bool paint(size_t& i);

private:
    // Positions are kept as unrounded sums and rounded only when a pixel is needed.
    struct Pos {
        double x;
        double y;
    };
    Pos firstPoint(const RawPoint& p) const {
        return {m_xOffset + m_width * (p.dx / kUnit), m_yOffset + m_height * (p.dy / kUnit)};
    }
    Pos advance(const Pos& from, const RawPoint& d) const {
        return {from.x + m_width * (d.dx / kUnit), from.y + m_height * (d.dy / kUnit)};
    }
    int field(size_t i) const { return strToInt(m_lines[i]); }
    RawPoint point(size_t i) const { return parsePoint(m_lines[i]); }

    void setPen(size_t i) {
        m_canvas.setPenColor(field(i + 1));
        m_canvas.setPenWidth(field(i + 2));
        m_canvas.setPenMode(PenMode::Copy);
    }

    void paintStroke(size_t& i, bool erase);
    void paintText(size_t& i);
    void paintLine(size_t& i);
    void paintShape(size_t& i, bool filled, bool ellipse);
    void paintStamp(size_t& i);

    Surface& m_canvas;
    LineReader m_lines;
    int m_xOffset;
    int m_yOffset;
    int m_width;
    int m_height;
};

bool Replayer::paint(size_t& i) {
    const std::string_view kind = m_lines[i];
    if (kind.size() != 1) return false;
    switch (kind[0]) {
    case 'A': paintStroke(i, false); return true;
    case 'B': paintText(i); return true;
    case 'C': paintLine(i); return true;
    case 'D': paintShape(i, false, false); return true;
    case 'E': paintShape(i, true, false); return true;
    case 'F': paintShape(i, false, true); return true;
    case 'G': paintShape(i, true, true); return true;
    case 'H': paintStamp(i); return true;
    case 'I': paintStroke(i, true); return true;
    default: return false;  // "Z" and any other text paint nothing and do not count
    }
}

// "A" pen and "I" eraser: colour, width, the first point, then displacements until the list ends.
void Replayer::paintStroke(size_t& i, bool erase) {
    setPen(i);
    Pos pos = firstPoint(point(i + 3));
    m_canvas.moveTo(roundToInt(pos.x), roundToInt(pos.y));
    size_t last = i + 3;
    const CalWrtState& page = calWrt();
    const std::int64_t halfW = page.EraserWidth / 2;
    const std::int64_t halfH = page.EraserHeight / 2;
    while (continuesPointList(m_lines[last + 1])) {
        ++last;
        pos = advance(pos, point(last));
        const int x = roundToInt(pos.x);
        const int y = roundToInt(pos.y);
        if (!erase) {
            m_canvas.lineTo(x, y);
            continue;
        }
        // The clean page under the eraser's square comes back; the first point erases nothing.
        const int left = clampPixel(x - halfW), right = clampPixel(x + halfW);
        const int top = clampPixel(y - halfH), bottom = clampPixel(y + halfH);
        if (right > left && bottom > top) {
            m_canvas.copyRect(QRect(left, top, right - left, bottom - top), page.PageBitmap);
        }
    }
    i = last;
}

// "B" text: colour, top-left corner, face, size, four style words, the text's first line.
void Replayer::paintText(size_t& i) {
    const int color = field(i + 1);
    const RawPoint at = point(i + 2);
    const int size = field(i + 4);
    FontState font;
    font.name = fromCp932(m_lines[i + 3]);
    font.size = size;
    font.color = color;
    font.bold = m_lines[i + 5] == "bold";
    font.italic = m_lines[i + 6] == "italic";
    font.underline = m_lines[i + 7] == "underline";
    font.strikeOut = m_lines[i + 8] == "strikeout";
    // Unlike the other kinds, the offset is added after the distance is rounded.
    const std::int64_t x = std::int64_t{m_xOffset} + roundToInt(m_width * (at.dx / kUnit));
    const std::int64_t y = std::int64_t{m_yOffset} + roundToInt(m_height * (at.dy / kUnit));
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.setFont(font);
    m_canvas.textOut(clampPixel(x), clampPixel(y), fromCp932(m_lines[i + 9]));
    m_canvas.setBrushStyle(BrushStyle::Solid);
    i += 9;
}

// "C" line: colour, width, start point, end point as displacement from the start.
void Replayer::paintLine(size_t& i) {
    setPen(i);
    const Pos from = firstPoint(point(i + 3));
    const Pos to = advance(from, point(i + 4));
    m_canvas.moveTo(roundToInt(from.x), roundToInt(from.y));
    m_canvas.lineTo(roundToInt(to.x), roundToInt(to.y));
    i += 4;
}

// "D" to "G": colour, width, first corner, opposite corner as displacement from the first.
void Replayer::paintShape(size_t& i, bool filled, bool ellipse) {
    setPen(i);
    const Pos a = firstPoint(point(i + 3));
    const Pos b = advance(a, point(i + 4));
    if (filled) m_canvas.setBrushColor(field(i + 1));
    else m_canvas.setBrushStyle(BrushStyle::Clear);
    const int x1 = roundToInt(a.x), y1 = roundToInt(a.y), x2 = roundToInt(b.x), y2 = roundToInt(b.y);
    if (ellipse) m_canvas.ellipse(x1, y1, x2, y2);
    else m_canvas.rectangle(x1, y1, x2, y2);
    m_canvas.setBrushStyle(BrushStyle::Solid);
    i += 4;
}

// "H" stamp: the stamp number and its top-left corner. The mask clears the figure's pixels, the
// picture then fills them and leaves the page under a white background as it was.
void Replayer::paintStamp(size_t& i) {
    m_canvas.setPenMode(PenMode::Copy);
    const int n = field(i + 1);
    const Pos at = firstPoint(point(i + 2));
    i += 2;
    // A number beyond the six slots (only a damaged file holds one) paints nothing, like an empty slot.
    if (n < 0 || n >= static_cast<int>(gml().StampPictures.size())) return;
    const QImage& picture = gml().StampPictures[static_cast<size_t>(n)];
    const QImage& mask = gml().StampMasks[static_cast<size_t>(n)];
    if (picture.isNull() || mask.isNull()) return;
    const QSize size = ScaleStampSize(picture.size(), m_width, m_height);
    const std::int64_t left = roundToInt(at.x), top = roundToInt(at.y);
    const int l = clampPixel(left), t = clampPixel(top);
    const int r = clampPixel(left + size.width()), b = clampPixel(top + size.height());
    m_canvas.setCopyMode(CopyMode::SrcErase);
    m_canvas.stretchDraw(l, t, r, b, mask);
    m_canvas.setCopyMode(CopyMode::SrcInvert);
    m_canvas.stretchDraw(l, t, r, b, picture);
    m_canvas.setCopyMode(CopyMode::SrcCopy);
}

}  // namespace

void ReplayScribbleLog(Surface& canvas, int XOffset, int YOffset, int Width, int Height) {
    GmlState& state = gml();
    const ScribbleLines& lines = *state.store;
    if (lines.size() < 2 || lines[1] != "#2") {
        showMessage(MessageIcon::Warning, QStringLiteral("データが不正です"));
        ResetScribbleLog();
        return;
    }
    state.ObjectCount = 0;
    state.LogFull = false;
    Replayer replayer(canvas, lines, XOffset, YOffset, Width, Height);
    // Each "!!" is followed by the kind line of an object; every other line between objects is passed
    // over. The count is kept up to date object by object, so an error leaves the objects before it counted.
    size_t i = 1;
    while (i < lines.size()) {
        if (lines[i] == "!!") {
            ++i;
            if (i < lines.size() && replayer.paint(i)) ++state.ObjectCount;
        }
        ++i;
        if (state.ObjectCount >= kMaxObjects) {
            state.LogFull = true;
            break;
        }
    }
}

}  // namespace tv
