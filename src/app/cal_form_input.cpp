// Mouse input on the page picture: scribble mode, the tools, the rubber-band previews, the stamp,
// the eraser and the recording of points.
#include "app/cal_form.h"

#include "app/page_view.h"
#include "common/numbers.h"
#include "dialogs/dialogs.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "render/cal_wrt.h"

#include <QPlainTextEdit>
#include <QToolButton>
#include <string>

namespace tv {
namespace {

std::string num(int v) { return std::to_string(v); }

const char* kindOf(int tool) {
    switch (tool) {
    case 1: return "A";
    case 3: return "C";
    case 4: return "D";
    case 5: return "E";
    case 6: return "F";
    case 7: return "G";
    case 9: return "I";
    default: return "";
    }
}

QRect boxOf(int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized(); }

}  // namespace

void TCalForm::btnSettingClick() {
    DrawingState& d = drawing();
    if (btnSetting->isChecked()) {
        if (m_palette) m_palette->show();
        d.ScribbleMode = true;
        MainImg->setCursor(Qt::CrossCursor);
    } else {
        if (m_palette) m_palette->close();
        d.ScribbleMode = false;
        MainImg->setCursor(Qt::ArrowCursor);
        hideTextBox();
    }
}

void TCalForm::scribbleModeEnded() {
    drawing().ScribbleMode = false;
    btnSetting->setChecked(false);
    MainImg->setCursor(Qt::ArrowCursor);
}

void TCalForm::RecordPoint(int x, int y) {
    const double w = MainImg->clientWidth(), h = MainImg->clientHeight();
    const int dx = roundToInt(static_cast<double>(x - PrevX) / w * 100000000.0);
    const int dy = roundToInt(static_cast<double>(y - PrevY) / h * 100000000.0);
    AddLogLine(num(dx) + "_" + num(dy));
    PrevX = x;
    PrevY = y;
}

void TCalForm::setPenForTool() {
    const DrawingState& d = drawing();
    MainImg->surface().setPenColor(d.DrawColor);
    MainImg->surface().setPenWidth(d.PenSize);
}

static void drawShape(Surface& s, int tool, int x1, int y1, int x2, int y2) {
    if (tool == 3) {
        s.moveTo(x1, y1);
        s.lineTo(x2, y2);
    } else if (tool == 4 || tool == 5) {
        s.rectangle(x1, y1, x2, y2);
    } else {
        s.ellipse(x1, y1, x2, y2);
    }
}

void TCalForm::MainImgMouseDown(Qt::MouseButton button, int x, int y) {
    DrawingState& d = drawing();
    if (!d.ScribbleMode || !m_logBound) return;
    if (gml().LogFull) {
        dialogs().message(this, MessageIcon::Information,
                          QStringLiteral("スイマセン...　内部メモリの制限を越えたためこれ以上かけません。"));
        return;
    }
    MouseHeld = button == Qt::LeftButton;
    if (!MouseHeld) return;
    Surface& s = MainImg->surface();
    const int tool = d.DrawTool;
    switch (tool) {
    case 1:
    case 9:
        setPenForTool();
        s.setPenMode(PenMode::Copy);
        s.setBrushStyle(BrushStyle::Solid);
        s.moveTo(x, y);
        s.lineTo(x, y);
        changed(QRect(x, y, 1, 1), d.PenSize);
        DownX = x, DownY = y;
        PrevX = 0, PrevY = 0;
        AddLogLine(kindOf(tool));
        AddLogLine(num(s.pen().color));
        AddLogLine(num(s.pen().width));
        RecordPoint(x, y);
        PreviewShown = false;
        break;
    case 2:
        textToolDown(x, y);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        setPenForTool();
        s.setPenMode(PenMode::Invert);
        if (tool == 4 || tool == 6) s.setBrushStyle(BrushStyle::Clear);
        else if (tool == 5 || tool == 7) s.setBrushColor(d.DrawColor);
        s.moveTo(x, y);
        DownX = x, DownY = y;
        PrevX = 0, PrevY = 0;
        LastX = x, LastY = y;
        AddLogLine(kindOf(tool));
        AddLogLine(num(d.DrawColor));
        AddLogLine(num(d.PenSize));
        RecordPoint(x, y);
        PreviewShown = false;
        break;
    case 8: {
        setPenForTool();
        s.setPenMode(PenMode::Invert);
        s.setBrushColor(d.DrawColor);
        s.moveTo(x, y);
        DownX = LastX = x;
        DownY = LastY = y;
        const int slot = std::clamp(d.StampIndex, 0, 5);
        const QImage& picture = gml().StampPictures[static_cast<size_t>(slot)];
        const QSize size = ScaleStampSize(picture.isNull() ? QSize(32, 32) : picture.size(),
                                          MainImg->clientWidth(), MainImg->clientHeight());
        PrevX = size.width();
        PrevY = size.height();
        PreviewShown = false;
        break;
    }
    default:
        break;
    }
}

void TCalForm::MainImgMouseMove(int x, int y) {
    const DrawingState& d = drawing();
    if (!d.ScribbleMode || gml().LogFull || !m_logBound) return;
    if (MouseHeld) {
        Surface& s = MainImg->surface();
        switch (d.DrawTool) {
        case 1: {
            const QPoint from = s.penPos();
            s.lineTo(x, y);
            changed(boxOf(from.x(), from.y(), x, y), s.pen().width);
            if (x != DownX || y != DownY) RecordPoint(x, y);
            break;
        }
        case 2:
            textToolMove(x, y);
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            if (PreviewShown) drawShape(s, d.DrawTool, DownX, DownY, LastX, LastY);
            drawShape(s, d.DrawTool, DownX, DownY, x, y);
            changed(boxOf(DownX, DownY, LastX, LastY).united(boxOf(DownX, DownY, x, y)), s.pen().width);
            LastX = x, LastY = y;
            break;
        case 8:
            if (PreviewShown) s.rectangle(LastX, LastY, LastX + PrevX, LastY + PrevY);
            s.rectangle(x, y, x + PrevX, y + PrevY);
            changed(QRect(LastX, LastY, PrevX, PrevY).united(QRect(x, y, PrevX, PrevY)), s.pen().width);
            LastX = x, LastY = y;
            break;
        case 9: {
            if (x == DownX && y == DownY) break;
            const int ew = calWrt().EraserWidth / 2, eh = calWrt().EraserHeight / 2;
            const QRect square(QPoint(x - ew, y - eh), QPoint(x + ew - 1, y + eh - 1));
            s.copyRect(square, calWrt().PageBitmap);
            changed(square);
            RecordPoint(x, y);
            break;
        }
        default:
            break;
        }
    }
    PreviewShown = true;
}

void TCalForm::MainImgMouseUp(Qt::MouseButton button, int x, int y) {
    if (button == Qt::RightButton) {
        btnSetting->setChecked(!btnSetting->isChecked());
        btnSettingClick();
        return;
    }
    const DrawingState& d = drawing();
    if (!d.ScribbleMode || !m_logBound) return;
    MouseHeld = false;
    if (gml().LogFull || button != Qt::LeftButton) return;
    Surface& s = MainImg->surface();
    switch (d.DrawTool) {
    case 1:
        RecordPoint(x, y);
        EndScribbleObject();
        break;
    case 2:
        textToolUp();
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        drawShape(s, d.DrawTool, DownX, DownY, LastX, LastY);  // removes the last preview
        s.setPenMode(PenMode::Copy);
        drawShape(s, d.DrawTool, DownX, DownY, x, y);
        changed(boxOf(DownX, DownY, LastX, LastY).united(boxOf(DownX, DownY, x, y)), s.pen().width);
        RecordPoint(x, y);
        EndScribbleObject();
        break;
    case 8: {
        if (PreviewShown) s.rectangle(LastX, LastY, LastX + PrevX, LastY + PrevY);
        const int slot = std::clamp(d.StampIndex, 0, 5);
        const QImage& mask = gml().StampMasks[static_cast<size_t>(slot)];
        if (!mask.isNull()) {
            s.setPenMode(PenMode::Copy);
            s.setCopyMode(CopyMode::SrcErase);
            s.stretchDraw(x, y, x + PrevX, y + PrevY, mask);
            s.setCopyMode(CopyMode::SrcInvert);
            s.stretchDraw(x, y, x + PrevX, y + PrevY, gml().StampPictures[static_cast<size_t>(slot)]);
            s.setCopyMode(CopyMode::SrcCopy);
        }
        changed(QRect(LastX, LastY, PrevX, PrevY).united(QRect(x, y, PrevX, PrevY)), s.pen().width);
        PrevX = 0, PrevY = 0;
        AddLogLine("H");
        AddLogLine(num(d.StampIndex));
        RecordPoint(x, y);
        EndScribbleObject();
        break;
    }
    case 9:
        EndScribbleObject();
        break;
    default:
        break;
    }
    showPaletteGauge();
}

}  // namespace tv
