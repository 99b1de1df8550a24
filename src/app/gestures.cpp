#include "app/gestures.h"

#include "app/tool_groups.h"
#include "palette/drawing_state.h"
#include "scribble/gml_record.h"
#include "scribble/scribble_paint.h"
#include "surface/surface.h"

#include <algorithm>

namespace tv {
namespace {

QRect boxOf(int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized(); }

// The pixels a pen drawn this wide can reach around a box, with a margin for antialiased ends.
QRect grown(const QRect& box, int penWidth) {
    const int m = std::clamp(penWidth, 1, kMaxPenWidth) + 2;
    return box.normalized().adjusted(-m, -m, m, m);
}

// What every drawing gesture shares: the page, the tool, and the point recorded last (each point is
// recorded as the move from the one before).
class PageGesture : public Gesture {
public:
    PageGesture(Tool tool, const GesturePage& page) : m_tool(tool), m_page(page), s(*page.surface) {}

protected:
    void setPenForTool() {
        const DrawingState& d = drawing();
        s.setPenColor(d.DrawColor);
        s.setPenWidth(d.PenSize);
    }
    void recordPoint(int x, int y) {
        AddLogLine(pointLine(toPointValue(x - m_prevX, y - m_prevY, m_page.width, m_page.height)));
        m_prevX = x;
        m_prevY = y;
    }

    Tool m_tool;
    GesturePage m_page;
    Surface& s;
    int m_downX = 0, m_downY = 0;
    int m_prevX = 0, m_prevY = 0;
};

// Pen and eraser. Nothing is drawn at the press, as the replay draws nothing at a stroke's first
// point: the first move draws the segment with its round end there, and a release without a move
// leaves the dot.
class StrokeGesture final : public PageGesture {
public:
    using PageGesture::PageGesture;

    QRect press(int x, int y) override {
        setPenForTool();
        s.setPenMode(PenMode::Copy);
        s.setBrushStyle(BrushStyle::Solid);
        s.moveTo(x, y);
        m_downX = m_lastX = x, m_downY = m_lastY = y;
        AddLogLines(strokeHeadLines(recordedKind(m_tool), s.pen().color, s.pen().width));
        recordPoint(x, y);
        return {};
    }

    // The pen draws a segment at every move and records its end; only a move onto the point
    // recorded last (a displacement of 0_0) is left out, drawn and recorded alike, so a stroke
    // passing back through its start keeps that point. The eraser copies the clean page under its
    // square; a move back onto the press point records nothing, and the eraser does nothing there.
    QRect move(int x, int y) override {
        m_lastX = x, m_lastY = y;
        if (m_tool == Tool::Eraser) {
            if (x == m_downX && y == m_downY) return {};
            const QRect square = EraseSquare(s, x, y, *m_page.clean);
            recordPoint(x, y);
            return grown(square, 1);
        }
        if (x == m_prevX && y == m_prevY) return {};
        const QPoint from = s.penPos();
        s.lineTo(x, y);
        recordPoint(x, y);
        return grown(boxOf(from.x(), from.y(), x, y), s.drawnWidth(s.pen().width));
    }

    // The pen's release point is recorded and drawn to, as the replay draws it (a release where the
    // last move was adds a dot, which the segment's end would otherwise lack); the eraser records
    // nothing more.
    QRect release(int x, int y) override {
        QRect part;
        if (m_tool == Tool::Pen) {
            const QPoint from = s.penPos();
            s.lineTo(x, y);
            part = grown(boxOf(from.x(), from.y(), x, y), s.drawnWidth(s.pen().width));
            recordPoint(x, y);
        }
        EndScribbleObject();
        return part;
    }

    QRect cancel() override { return release(m_lastX, m_lastY); }

private:
    int m_lastX = 0, m_lastY = 0;
};

// Line, box, filled box, circle, filled circle: the pen inverts while the rubber band is shown; the
// head and the first corner are recorded at the press.
class ShapeGesture final : public PageGesture {
public:
    using PageGesture::PageGesture;

    QRect press(int x, int y) override {
        const DrawingState& d = drawing();
        m_logLines = gml().store ? gml().store->size() : 0;
        setPenForTool();
        s.setPenMode(PenMode::Invert);
        if (isFilled(m_tool)) s.setBrushColor(d.DrawColor);
        else if (m_tool != Tool::Line) s.setBrushStyle(BrushStyle::Clear);
        s.moveTo(x, y);
        m_downX = m_lastX = x, m_downY = m_lastY = y;
        AddLogLines(strokeHeadLines(recordedKind(m_tool), d.DrawColor, d.PenSize));
        recordPoint(x, y);
        return {};
    }

    // Inverting the last preview again removes it; the new one is drawn to the pointer.
    QRect move(int x, int y) override {
        const ObjectKind kind = recordedKind(m_tool);
        if (m_previewShown) DrawScribbleShape(s, kind, m_downX, m_downY, m_lastX, m_lastY);
        DrawScribbleShape(s, kind, m_downX, m_downY, x, y);
        const QRect part = grown(boxOf(m_downX, m_downY, m_lastX, m_lastY).united(boxOf(m_downX, m_downY, x, y)),
                                 s.drawnWidth(s.pen().width));
        m_lastX = x, m_lastY = y;
        m_previewShown = true;
        return part;
    }

    // The last preview goes (after no movement it has length zero) and the shape is drawn for good.
    QRect release(int x, int y) override {
        const ObjectKind kind = recordedKind(m_tool);
        DrawScribbleShape(s, kind, m_downX, m_downY, m_lastX, m_lastY);
        s.setPenMode(PenMode::Copy);
        DrawScribbleShape(s, kind, m_downX, m_downY, x, y);
        const QRect part = grown(boxOf(m_downX, m_downY, m_lastX, m_lastY).united(boxOf(m_downX, m_downY, x, y)),
                                 s.drawnWidth(s.pen().width));
        recordPoint(x, y);
        EndScribbleObject();
        return part;
    }

    // The last preview is inverted away (the page is as it was before the press, bit for bit) and
    // the lines recorded at the press are taken back.
    QRect cancel() override {
        QRect part;
        if (m_previewShown) {
            DrawScribbleShape(s, recordedKind(m_tool), m_downX, m_downY, m_lastX, m_lastY);
            part = grown(boxOf(m_downX, m_downY, m_lastX, m_lastY), s.pen().width);
        }
        s.setPenMode(PenMode::Copy);
        TruncateScribbleLog(m_logLines);
        return part;
    }

private:
    int m_lastX = 0, m_lastY = 0;
    bool m_previewShown = false;
    size_t m_logLines = 0;  // the log's length before the press
};

// The stamp: an inverted frame of its size on this picture follows the pointer; nothing is recorded
// before the release, which draws the stamp with its top-left corner there.
class StampGesture final : public PageGesture {
public:
    using PageGesture::PageGesture;

    QRect press(int x, int y) override {
        const DrawingState& d = drawing();
        setPenForTool();
        s.setPenMode(PenMode::Invert);
        s.setBrushColor(d.DrawColor);
        s.moveTo(x, y);
        m_lastX = x, m_lastY = y;
        m_slot = static_cast<size_t>(std::clamp(d.StampIndex, 0, static_cast<int>(kStampSlots) - 1));
        m_stampIndex = d.StampIndex;
        const QImage& picture = (*m_page.stampPictures)[m_slot];
        m_size = ScaleStampSize(picture.isNull() ? QSize(32, 32) : picture.size(), m_page.width, m_page.height);
        return {};
    }

    QRect move(int x, int y) override {
        if (m_previewShown) frame(m_lastX, m_lastY);
        frame(x, y);
        const QRect part = grown(QRect(QPoint(m_lastX, m_lastY), m_size).united(QRect(QPoint(x, y), m_size)),
                                 s.drawnWidth(s.pen().width));
        m_lastX = x, m_lastY = y;
        m_previewShown = true;
        return part;
    }

    QRect release(int x, int y) override {
        if (m_previewShown) frame(m_lastX, m_lastY);
        s.setPenMode(PenMode::Copy);
        DrawStamp(s, x, y, x + m_size.width(), y + m_size.height(), (*m_page.stampPictures)[m_slot],
                  (*m_page.stampMasks)[m_slot]);
        const QRect part = grown(QRect(QPoint(m_lastX, m_lastY), m_size).united(QRect(QPoint(x, y), m_size)),
                                 s.drawnWidth(s.pen().width));
        AddLogLines(stampHeadLines(m_stampIndex));
        recordPoint(x, y);
        EndScribbleObject();
        return part;
    }

    // Its preview goes; nothing was recorded yet.
    QRect cancel() override {
        QRect part;
        if (m_previewShown) {
            frame(m_lastX, m_lastY);
            part = grown(QRect(QPoint(m_lastX, m_lastY), m_size), s.pen().width);
        }
        s.setPenMode(PenMode::Copy);
        return part;
    }

private:
    void frame(int x, int y) { s.rectangle(x, y, x + m_size.width(), y + m_size.height()); }

    int m_lastX = 0, m_lastY = 0;
    bool m_previewShown = false;
    size_t m_slot = 0;
    int m_stampIndex = 0;
    QSize m_size;
};

// The text tool: the drag spans the text box; the text itself is drawn and recorded when it is
// committed, so the picture never changes here.
class TextGesture final : public Gesture {
public:
    explicit TextGesture(TextBoxActions actions) : m_box(std::move(actions)) {}

    QRect press(int x, int y) override {
        m_down = m_last = QPoint(x, y);
        m_open = m_box.open && m_box.open(m_down);
        return {};
    }
    QRect move(int x, int y) override {
        m_last = QPoint(x, y);
        if (m_open && m_box.span) m_box.span(m_down, m_last);
        return {};
    }
    QRect release(int, int) override {
        if (m_open && m_box.ready) m_box.ready();
        return {};
    }
    // The box stays where the drag left it, with its handles, ready for typing.
    QRect cancel() override { return release(m_last.x(), m_last.y()); }
    bool holds() const override { return m_open; }

private:
    TextBoxActions m_box;
    QPoint m_down, m_last;
    bool m_open = false;
};

}  // namespace

std::unique_ptr<Gesture> makeGesture(Tool tool, const GesturePage& page, TextBoxActions text) {
    switch (toolGroup(tool)) {
    case ToolGroup::Stroke: return std::make_unique<StrokeGesture>(tool, page);
    case ToolGroup::Shape: return std::make_unique<ShapeGesture>(tool, page);
    case ToolGroup::Stamp: return std::make_unique<StampGesture>(tool, page);
    case ToolGroup::Text: return std::make_unique<TextGesture>(std::move(text));
    case ToolGroup::None: break;
    }
    return nullptr;
}

}  // namespace tv
