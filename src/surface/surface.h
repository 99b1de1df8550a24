// The drawing surface: a QImage with a pen, a brush, a font, a copy mode and a pen position, drawing
// with the rules of the Windows GDI that stored pages and scribbles were made with.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

namespace tv {

// Wider pens are drawn this wide: the widest pen the palette offers is far below it, and a bigger
// width read from a damaged file would only cost time.
inline constexpr int kMaxPenWidth = 1000;

class PaperPage;

enum class PenMode { Copy, Invert };
enum class BrushStyle { Solid, Clear };
enum class CopyMode { SrcCopy, SrcErase, SrcInvert };

struct PenState {
    int color = 0;  // COLORREF
    int width = 1;
    PenMode mode = PenMode::Copy;
    bool operator==(const PenState&) const = default;
};

struct FontState {
    QString name;
    int size = 9;   // points at the surface's own resolution
    int color = 0;  // COLORREF
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontState&) const = default;
};

// One pen stroke of a batch: the pen's colour and width, its first point, and the points the
// line then runs through (`count` of them, in a buffer the batch's caller keeps).
struct PenStroke {
    int color = 0;  // COLORREF
    int width = 1;
    QPoint start;
    const QPoint* points = nullptr;
    size_t count = 0;
};

class Surface {
public:
    // Draws onto `image`, which must outlive the surface and be Format_RGB32.
    explicit Surface(QImage* image);
    // Draws onto paper: the page, which must outlive the surface, records what is drawn with the
    // geometry a picture of the page's size and resolution gets, and paints it onto a printer or PDF
    // device as vectors, texts and pictures. Pixels cannot be read back from paper.
    explicit Surface(PaperPage* paper);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // The picture drawn onto; null on paper.
    QImage* image() const { return m_paper ? nullptr : m_image; }
    bool isPaper() const { return m_paper != nullptr; }
    PaperPage* paper() const { return m_paper; }  // null on a picture
    int width() const;
    int height() const;
    int dpiY() const { return m_image->logicalDpiY(); }

    // Pen.
    const PenState& pen() const { return m_pen; }
    void setPen(const PenState& pen) { m_pen = pen; }
    void setPenColor(int ref) { m_pen.color = ref; }
    void setPenWidth(int width) { m_pen.width = width; }
    void setPenMode(PenMode mode) { m_pen.mode = mode; }

    // Pen widths are drawn this many times as wide, rounded: a picture made at a display scale
    // looks as it does at 1, only sharper. The pen keeps the width it was given.
    void setLineScale(double scale) { m_lineScale = scale > 0 ? scale : 1.0; }
    double lineScale() const { return m_lineScale; }
    // A pen width as this surface draws it: at least 1.
    int drawnWidth(int width) const;
    // The pen as paper is given it: its width drawn as this surface draws it.
    PenState paperPen() const;

    // Brush. Setting a colour makes the brush solid.
    void setBrushColor(int ref) { m_brushColor = ref; m_brushStyle = BrushStyle::Solid; }
    void setBrushStyle(BrushStyle style) { m_brushStyle = style; }

    // Font.
    void setFont(const FontState& font) { m_font = font; }
    void setFontColor(int ref) { m_font.color = ref; }

    // Copy mode of stretchDraw.
    CopyMode copyMode() const { return m_copyMode; }
    void setCopyMode(CopyMode mode) { m_copyMode = mode; }

    // Pen position.
    QPoint penPos() const { return m_penPos; }
    void moveTo(int x, int y) { m_penPos = QPoint(x, y); }
    // A line from the pen position to (x, y), without its last pixel; the pen position moves there.
    void lineTo(int x, int y);
    // lineTo each of the points in turn, with the same pixels: the pen, the picture and the painter
    // are looked at once for the whole stroke instead of once a segment.
    void polylineTo(const QPoint* points, size_t count);
    // The strokes in turn, each as setPen (its colour and width, copy mode), moveTo its start and
    // polylineTo its points would draw it; the pen is left as the last one leaves it. A batch of many
    // points on a picture is drawn by two threads at once, each writing its own band of rows, each
    // band getting every stroke in order: the same pixels as one stroke after another.
    void penStrokes(const PenStroke* strokes, size_t count);

    // Rectangles (left, top, right, bottom) cover left..right-1 and top..bottom-1; corners in any order.
    void fillRect(int left, int top, int right, int bottom);
    void rectangle(int left, int top, int right, int bottom);
    void ellipse(int left, int top, int right, int bottom);
    // A frame of the page: at a line scale of 1 the rectangle's outline; otherwise the outermost
    // covered pixels as wide as the pen draws, so every frame line has the same width.
    void frame(int left, int top, int right, int bottom);

    // Text with its top-left corner at (x, y); no background while the brush is clear.
    void textOut(int x, int y, const QString& text);
    void textRect(const QRect& clip, int x, int y, const QString& text);
    int textWidth(const QString& text);
    // The height of one line of text in the current font (every line of a font is equally high).
    int lineHeight();

    // Draws the whole of `source` stretched into the rectangle with the current copy mode.
    void stretchDraw(int left, int top, int right, int bottom, const QImage& source);
    // Copies the rectangle of `source` onto the same rectangle of this surface, pixels unchanged.
    void copyRect(const QRect& rect, const QImage& source);

    int pixel(int x, int y) const;  // COLORREF; -1 outside the image and on paper
    void setPixel(int x, int y, int ref);

    // Ends the open painter; the next drawing opens it again. Call before handing the image elsewhere.
    void flush();

    // The QFont the font state gives at this surface's resolution.
    QFont qfont() const;
    // Its metrics at this surface's resolution; kept until the font state changes.
    const QFontMetrics& metrics();

private:
    QPainter& painter();
    void applyPen(QPainter& p, const QColor& color);
    QRect normalized(int left, int top, int right, int bottom) const;
    void drawShape(int kind, int left, int top, int right, int bottom);
    void drawShapeInverted(int kind, const QRect& box);
    void paperText(int x, int y, const QString& text, const QRect* clip);
    // The span rasteriser on the picture's scan lines, or null when the picture is not one it writes
    // (then the painter draws).
    struct SpanCache;
    SpanCache* spans();
    // A line of pen width 2 or more, or a box of at least 2 x 2 pixels, written by the span
    // rasteriser; false when it does not write this picture.
    bool drawWideLine(QPoint from, QPoint to, int width);
    bool drawSpanBox(const QRect& box);
    // A one-pixel line written by the span rasteriser with the painter's pixels; false where it
    // leaves the line to the painter.
    bool drawThinLine(QPoint from, QPoint to);

    QImage* m_image;  // on paper, the page's one-pixel picture that fonts are measured on
    PaperPage* m_paper = nullptr;
    std::unique_ptr<QPainter> m_painter;
    PenState m_pen;
    int m_brushColor = 0xFFFFFF;
    BrushStyle m_brushStyle = BrushStyle::Solid;
    FontState m_font;
    // The fonts drawn with lately, each with its metrics, the most recent last. Keeping them alive
    // keeps Qt's font engines for them loaded: a QFont made afresh for every text or every change
    // between the number and holiday fonts of a page loads its engine again through fontconfig.
    struct ResolvedFont {
        FontState key;  // the font state without its colour
        int dpi = 0;
        QFont font;
        QFontMetrics metrics;
        bool syntheticBold = false;    // bold thickened from a face without a bold style
        bool syntheticItalic = false;  // italic slanted from a face without an italic style
    };
    static constexpr size_t kResolvedFonts = 32;
    std::vector<std::unique_ptr<ResolvedFont>> m_fonts;
    std::unique_ptr<SpanCache> m_spans;  // made on first use
    std::unique_ptr<QPen> m_penCache;  // the QPen last applied, reused while width and colour stay
    int m_penCacheWidth = 0;
    QRgb m_penCacheRgb = 0;
    CopyMode m_copyMode = CopyMode::SrcCopy;
    QPoint m_penPos;
    double m_lineScale = 1.0;
};

}  // namespace tv
