// The tool groups' share of the mouse input on the page picture: pen and eraser, the five shapes
// with their rubber band, and the stamp. Each press, move and release draws, records, and returns the
// part of the picture it changed.
#include "app/cal_form.h"

#include "app/page_view.h"
#include "app/tool_groups.h"
#include "palette/drawing_state.h"
#include "scribble/gml_record.h"
#include "scribble/scribble_paint.h"

namespace tv {
namespace {

QRect boxOf(int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized(); }

// The pixels a pen drawn this wide can reach around a box, with a margin for antialiased ends.
QRect grown(const QRect& box, int penWidth) {
    const int m = std::clamp(penWidth, 1, kMaxPenWidth) + 2;
    return box.normalized().adjusted(-m, -m, m, m);
}

}  // namespace

void TCalForm::showChangedPart(const QRect& part) {
    if (!part.isEmpty()) MainImg->showChanged(part);
}

void TCalForm::setPenForTool() {
    const DrawingState& d = drawing();
    MainImg->surface().setPenColor(d.DrawColor);
    MainImg->surface().setPenWidth(d.PenSize);
}

// Pen and eraser: the object's head and its first point are recorded. Nothing is drawn at the press,
// as the replay draws nothing at a stroke's first point: the first move draws the segment with its
// round end there, and a release without a move leaves the dot.
QRect TCalForm::strokePress(int x, int y) {
    Surface& s = MainImg->surface();
    setPenForTool();
    s.setPenMode(PenMode::Copy);
    s.setBrushStyle(BrushStyle::Solid);
    s.moveTo(x, y);
    DownX = x, DownY = y;
    PrevX = 0, PrevY = 0;
    AddLogLines(strokeHeadLines(recordedKind(m_gestureTool), s.pen().color, s.pen().width));
    RecordPoint(x, y);
    PreviewShown = false;
    return {};
}

// The pen draws a segment at every move and records its end; only a move onto the point recorded
// last (a displacement of 0_0) is left out, drawn and recorded alike, so a stroke passing back
// through its start keeps that point. The eraser copies the clean page under its square; a move
// back onto the press point records nothing, and the eraser does nothing there.
QRect TCalForm::strokeMove(int x, int y) {
    Surface& s = MainImg->surface();
    if (m_gestureTool == Tool::Eraser) {
        if (x == DownX && y == DownY) return {};
        const QRect square = EraseSquare(s, x, y, PageBitmap);
        RecordPoint(x, y);
        return grown(square, 1);
    }
    if (x == PrevX && y == PrevY) return {};
    const QPoint from = s.penPos();
    s.lineTo(x, y);
    RecordPoint(x, y);
    return grown(boxOf(from.x(), from.y(), x, y), s.drawnWidth(s.pen().width));
}

// The pen's release point is recorded and drawn to, as the replay draws it (a release where the last
// move was adds a dot, which the segment's end would otherwise lack); the eraser records nothing more.
QRect TCalForm::strokeRelease(int x, int y) {
    QRect part;
    if (m_gestureTool == Tool::Pen) {
        Surface& s = MainImg->surface();
        const QPoint from = s.penPos();
        s.lineTo(x, y);
        part = grown(boxOf(from.x(), from.y(), x, y), s.drawnWidth(s.pen().width));
        RecordPoint(x, y);
    }
    EndScribbleObject();
    return part;
}

// The shapes: the pen inverts while the rubber band is shown; the head and the first corner are
// recorded at the press.
QRect TCalForm::shapePress(int x, int y) {
    const DrawingState& d = drawing();
    Surface& s = MainImg->surface();
    setPenForTool();
    s.setPenMode(PenMode::Invert);
    if (isFilled(m_gestureTool)) s.setBrushColor(d.DrawColor);
    else if (m_gestureTool != Tool::Line) s.setBrushStyle(BrushStyle::Clear);
    s.moveTo(x, y);
    DownX = x, DownY = y;
    PrevX = 0, PrevY = 0;
    LastX = x, LastY = y;
    AddLogLines(strokeHeadLines(recordedKind(m_gestureTool), d.DrawColor, d.PenSize));
    RecordPoint(x, y);
    PreviewShown = false;
    return {};
}

// Inverting the last preview again removes it; the new one is drawn to the pointer.
QRect TCalForm::shapeMove(int x, int y) {
    Surface& s = MainImg->surface();
    const ObjectKind kind = recordedKind(m_gestureTool);
    if (PreviewShown) DrawScribbleShape(s, kind, DownX, DownY, LastX, LastY);
    DrawScribbleShape(s, kind, DownX, DownY, x, y);
    const QRect part = grown(boxOf(DownX, DownY, LastX, LastY).united(boxOf(DownX, DownY, x, y)), s.drawnWidth(s.pen().width));
    LastX = x, LastY = y;
    return part;
}

// The last preview goes (after no movement it has length zero) and the shape is drawn for good.
QRect TCalForm::shapeRelease(int x, int y) {
    Surface& s = MainImg->surface();
    const ObjectKind kind = recordedKind(m_gestureTool);
    DrawScribbleShape(s, kind, DownX, DownY, LastX, LastY);
    s.setPenMode(PenMode::Copy);
    DrawScribbleShape(s, kind, DownX, DownY, x, y);
    const QRect part = grown(boxOf(DownX, DownY, LastX, LastY).united(boxOf(DownX, DownY, x, y)), s.drawnWidth(s.pen().width));
    RecordPoint(x, y);
    EndScribbleObject();
    return part;
}

// A shape ended by something other than its release: the last preview is inverted away (the page is
// as it was before the press, bit for bit) and the lines recorded at the press are taken back.
QRect TCalForm::shapeCancel() {
    Surface& s = MainImg->surface();
    QRect part;
    if (PreviewShown) {
        DrawScribbleShape(s, recordedKind(m_gestureTool), DownX, DownY, LastX, LastY);
        part = grown(boxOf(DownX, DownY, LastX, LastY), s.pen().width);
    }
    s.setPenMode(PenMode::Copy);
    TruncateScribbleLog(m_gestureLogLines);
    return part;
}

// The stamp: PrevX and PrevY hold its size on this picture during the drag; nothing is recorded
// before the release.
QRect TCalForm::stampPress(int x, int y) {
    const DrawingState& d = drawing();
    Surface& s = MainImg->surface();
    setPenForTool();
    s.setPenMode(PenMode::Invert);
    s.setBrushColor(d.DrawColor);
    s.moveTo(x, y);
    DownX = LastX = x;
    DownY = LastY = y;
    const QImage& picture = gml().StampPictures[stampSlot()];
    const QSize size = ScaleStampSize(picture.isNull() ? QSize(32, 32) : picture.size(), MainImg->clientWidth(),
                                      MainImg->clientHeight());
    PrevX = size.width();
    PrevY = size.height();
    PreviewShown = false;
    return {};
}

QRect TCalForm::stampMove(int x, int y) {
    Surface& s = MainImg->surface();
    if (PreviewShown) s.rectangle(LastX, LastY, LastX + PrevX, LastY + PrevY);
    s.rectangle(x, y, x + PrevX, y + PrevY);
    const QRect part = grown(QRect(LastX, LastY, PrevX, PrevY).united(QRect(x, y, PrevX, PrevY)), s.drawnWidth(s.pen().width));
    LastX = x, LastY = y;
    return part;
}

// The preview goes and the stamp is drawn with its top-left corner at the release point.
QRect TCalForm::stampRelease(int x, int y) {
    const DrawingState& d = drawing();
    Surface& s = MainImg->surface();
    if (PreviewShown) s.rectangle(LastX, LastY, LastX + PrevX, LastY + PrevY);
    const size_t slot = stampSlot();
    s.setPenMode(PenMode::Copy);
    DrawStamp(s, x, y, x + PrevX, y + PrevY, gml().StampPictures[slot], gml().StampMasks[slot]);
    const QRect part = grown(QRect(LastX, LastY, PrevX, PrevY).united(QRect(x, y, PrevX, PrevY)), s.drawnWidth(s.pen().width));
    PrevX = 0, PrevY = 0;
    AddLogLines(stampHeadLines(d.StampIndex));
    RecordPoint(x, y);
    EndScribbleObject();
    return part;
}

// A stamp ended by something other than its release: its preview goes; nothing was recorded yet.
QRect TCalForm::stampCancel() {
    Surface& s = MainImg->surface();
    QRect part;
    if (PreviewShown) {
        s.rectangle(LastX, LastY, LastX + PrevX, LastY + PrevY);
        part = grown(QRect(LastX, LastY, PrevX, PrevY), s.pen().width);
    }
    s.setPenMode(PenMode::Copy);
    PrevX = 0, PrevY = 0;
    return part;
}

size_t TCalForm::stampSlot() const {
    return static_cast<size_t>(std::clamp(drawing().StampIndex, 0, static_cast<int>(kStampSlots) - 1));
}

}  // namespace tv
