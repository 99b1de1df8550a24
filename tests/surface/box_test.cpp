// Boxes written straight into the scan lines keep exactly the pixels QPainter gives a whole box: the
// outline as a path with mitred corners in the pen's width, the brush inside.
#include "surface/bitmap.h"
#include "surface/surface.h"
#include "surface/noise_image.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

namespace tv {
namespace {

// The box (left, top)-(right, bottom), covering left..right-1 and top..bottom-1, drawn by QPainter
// without antialiasing: the outline through the outermost covered pixels.
void painterBox(QImage& img, const QRect& box, int width, QColor pen, const QColor* brush) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(pen, width, Qt::SolidLine, width == 1 ? Qt::FlatCap : Qt::RoundCap, Qt::MiterJoin));
    p.setBrush(brush ? QBrush(*brush) : QBrush(Qt::NoBrush));
    p.drawRect(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1));
}

std::string describe(const QRect& box, int width, bool filled) {
    char buf[120];
    std::snprintf(buf, sizeof buf, "box %d,%d %dx%d width %d %s", box.left(), box.top(), box.width(), box.height(),
                  width, filled ? "filled" : "outline");
    return buf;
}

TEST(Box, CopyAndInvertCoverExactlyThePaintersPixels) {
    // The painter's pixels are taken from a canvas large enough to hold the whole box: where a box
    // crosses the picture's edge the painter, clipping its one-pixel outline into open lines, leaves
    // out a corner pixel; the spans give the clipped part of the whole box.
    constexpr int kMargin = 200;
    const QImage background = noise(90, 70, 5);
    QRandomGenerator rng(77);
    auto in = [&](int lo, int hi) { return lo + static_cast<int>(rng.bounded(static_cast<quint32>(hi - lo + 1))); };
    for (int i = 0; i < 800; ++i) {
        // Sizes from 2 x 2 up, small ones often; boxes inside, across every edge, and around the page.
        const int w = i % 3 == 0 ? in(2, 6) : in(2, 160), h = i % 3 == 1 ? in(2, 6) : in(2, 120);
        const int left = in(-w - 8, 90 + 8), top = in(-h - 8, 70 + 8);
        const QRect box(left, top, w, h);
        const int width = i % 4 == 0 ? 1 : in(1, 12);
        const bool filled = i % 2 == 0;
        // Corners handed over in any order.
        const bool flipX = in(0, 1), flipY = in(0, 1);
        const int x1 = flipX ? left + w : left, x2 = flipX ? left : left + w;
        const int y1 = flipY ? top + h : top, y2 = flipY ? top : top + h;

        // The painter's box, red pen and green brush on black, around the picture.
        QImage whole(90 + 2 * kMargin, 70 + 2 * kMargin, QImage::Format_RGB32);
        whole.fill(Qt::black);
        const QColor green(0, 255, 0);
        painterBox(whole, box.translated(kMargin, kMargin), width, QColor(255, 0, 0), filled ? &green : nullptr);

        QImage copied = background.copy(), inverted = background.copy();
        for (QImage* img : {&copied, &inverted}) {
            Surface s(img);
            s.setPen({0x0000FF, width, img == &copied ? PenMode::Copy : PenMode::Invert});
            if (filled) s.setBrushColor(0x00FF00);
            else s.setBrushStyle(BrushStyle::Clear);
            s.rectangle(x1, y1, x2, y2);
        }
        for (int y = 0; y < background.height(); ++y)
            for (int x = 0; x < background.width(); ++x) {
                const QRgb painted = whole.pixel(x + kMargin, y + kMargin) & 0xFFFFFFu;
                const QRgb was = background.pixel(x, y) & 0xFFFFFFu;
                ASSERT_EQ(copied.pixel(x, y) & 0xFFFFFFu, painted ? painted : was)
                    << describe(box, width, filled) << " copy at " << x << "," << y;
                // Invert mode: the pixels under the pen or the brush, each inverted once.
                ASSERT_EQ(inverted.pixel(x, y) & 0xFFFFFFu, painted ? (~was & 0xFFFFFFu) : was)
                    << describe(box, width, filled) << " invert at " << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace tv
