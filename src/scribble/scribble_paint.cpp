#include "scribble/scribble_paint.h"

#include "scribble/gml.h"

#include <algorithm>
#include <cstdint>

namespace tv {
namespace {

// Pixels handed to operations that add sizes to them stay within this band, so no sum can overflow;
// everything beyond it is far off any page anyway.
constexpr std::int64_t kPixelBand = std::int64_t{1} << 28;

int clampPixel(std::int64_t v) { return static_cast<int>(std::clamp(v, -kPixelBand, kPixelBand)); }

}  // namespace

void DrawScribbleShape(Surface& canvas, ObjectKind kind, int x1, int y1, int x2, int y2) {
    switch (kind) {
    case ObjectKind::Line:
        canvas.moveTo(x1, y1);
        canvas.lineTo(x2, y2);
        break;
    case ObjectKind::Box:
    case ObjectKind::FilledBox: canvas.rectangle(x1, y1, x2, y2); break;
    case ObjectKind::Circle:
    case ObjectKind::FilledCircle: canvas.ellipse(x1, y1, x2, y2); break;
    default: break;
    }
}

void DrawStamp(Surface& canvas, int left, int top, int right, int bottom, const QImage& picture, const QImage& mask) {
    if (picture.isNull() || mask.isNull()) return;
    canvas.setCopyMode(CopyMode::SrcErase);
    canvas.stretchDraw(left, top, right, bottom, mask);
    canvas.setCopyMode(CopyMode::SrcInvert);
    canvas.stretchDraw(left, top, right, bottom, picture);
    canvas.setCopyMode(CopyMode::SrcCopy);
}

QRect EraserSquare(int x, int y, int eraserWidth, int eraserHeight) {
    const std::int64_t halfW = eraserWidth / 2, halfH = eraserHeight / 2;
    const int left = clampPixel(x - halfW), right = clampPixel(x + halfW);
    const int top = clampPixel(y - halfH), bottom = clampPixel(y + halfH);
    if (right <= left || bottom <= top) return QRect();
    return QRect(left, top, right - left, bottom - top);
}

QRect EraseSquare(Surface& canvas, int x, int y, const QImage& cleanPage, int eraserWidth, int eraserHeight) {
    const QRect square = EraserSquare(x, y, eraserWidth, eraserHeight);
    if (!square.isEmpty()) canvas.copyRect(square, cleanPage);
    return square;
}

QRect EraseSquare(Surface& canvas, int x, int y, const CleanPage& cleanPage) {
    if (cleanPage.runs.isNull() || canvas.isPaper())
        return EraseSquare(canvas, x, y, cleanPage.image, cleanPage.eraserWidth, cleanPage.eraserHeight);
    const QRect square = EraserSquare(x, y, cleanPage.eraserWidth, cleanPage.eraserHeight);
    if (square.isEmpty()) return square;
    QImage& picture = *canvas.image();
    // The runs write into the picture's own buffer: a painter still open on a buffer the picture
    // shares with a copy is ended first, as the copy parts from it at the write.
    if (!picture.isDetached()) canvas.flush();
    cleanPage.runs.copyTo(picture, square);
    return square;
}

}  // namespace tv
