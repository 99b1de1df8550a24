/*
 * Draws small icons with QPainter, in code rather than from image files. Each public function
 * wraps its drawing steps in a callback and hands it to draw, which passes it with the picture
 * size to paintedIcon and returns the resulting QIcon. The tool is chosen by a switch, where
 * longer drawings are helper functions and short ones are lambdas. Nothing is kept between calls;
 * the pictures share only the size and three colours.
 */
#include "palette/button_pictures.h"

#include "palette/painted_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace tv {

namespace {

// Most shapes use literal coordinates laid out around (9, 9), which equals S / 2 only when S is
// 18. Another size would need those numbers redrawn, as only the parts written with S follow it.
constexpr int S = kButtonPictureSize;

QIcon draw(const std::function<void(QPainter&)>& paint, bool smooth = true) {
    return paintedIcon(paint, S, smooth);
}

const QColor kInk(40, 40, 40);
const QColor kShape(30, 80, 170);
const QColor kFill(110, 160, 230);

// Drawn lying flat around the origin, from x = -8.5 to 8.5, then turned as a whole. The transform
// is not restored, so anything painted later on the same painter would be turned too.
void pen(QPainter& p) {
    // A pencil lying from the lower left to the upper right.
    p.translate(S / 2.0, S / 2.0);
    p.rotate(-45);
    const QRectF body(-4.0, -2.5, 10.0, 5.0);
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(245, 190, 40));
    p.drawRect(body);
    p.setBrush(QColor(230, 120, 140));
    p.drawRect(QRectF(6.0, -2.5, 2.5, 5.0));
    QPainterPath tip;
    tip.moveTo(-4.0, -2.5);
    tip.lineTo(-8.5, 0.0);
    tip.lineTo(-4.0, 2.5);
    tip.closeSubpath();
    p.setBrush(QColor(240, 215, 170));
    p.drawPath(tip);
    // The lead stays within the wood: at x = -7 the tip is about 0.83 high on each side of the
    // axis, the lead 0.8.
    p.setBrush(kInk);
    QPainterPath lead;
    lead.moveTo(-7.0, -0.8);
    lead.lineTo(-8.5, 0.0);
    lead.lineTo(-7.0, 0.8);
    lead.closeSubpath();
    p.drawPath(lead);
}

void letterA(QPainter& p) {
    QFont f(QStringLiteral("DejaVu Serif"));
    // A size in pixels keeps the letter in proportion to the picture whatever the screen's DPI.
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(QRect(0, 0, S, S), Qt::AlignCenter, QStringLiteral("A"));
}

void stamp(QPainter& p) {
    // A rubber stamp: knob, handle, block and its red print underneath.
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(150, 95, 55));
    p.drawEllipse(QRectF(6.0, 1.0, 6.0, 5.0));
    // Starts at 5.5, half a unit above the knob's lower edge at 6, so that no gap shows between
    // them.
    p.drawRect(QRectF(7.5, 5.5, 3.0, 4.5));
    p.setBrush(QColor(120, 120, 130));
    p.drawRect(QRectF(3.0, 10.0, 12.0, 3.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 40, 40));
    p.drawRect(QRectF(3.0, 14.5, 12.0, 2.0));
}

void eraser(QPainter& p) {
    // The two halves meet at x = -1 before the turn, the white one ending up at the lower left.
    p.translate(S / 2.0, S / 2.0 + 1.0);
    p.rotate(-35);
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(70, 110, 200));
    p.drawRect(QRectF(-1.0, -4.0, 8.0, 8.0));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(-7.5, -4.0, 6.5, 8.0));
}

}  // namespace

QIcon toolPicture(Tool tool) {
    const QRectF box(3.5, 4.5, 11.0, 9.0);
    switch (tool) {
    case Tool::Pen: return draw(pen);
    case Tool::Text: return draw(letterA);
    case Tool::Line:
        return draw([](QPainter& p) {
            p.setPen(QPen(kShape, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.0, 15.0), QPointF(15.0, 3.0));
        });
    case Tool::Box:
        return draw([box](QPainter& p) {
            p.setPen(QPen(kShape, 1.0));
            p.drawRect(box);
        }, false);
    // A pen 1 wide centred on 3.5 covers 3 to 4, so the box edges fill whole units and need no
    // smoothing.
    case Tool::FilledBox:
        return draw([box](QPainter& p) {
            p.setPen(QPen(kShape, 1.0));
            p.setBrush(kFill);
            p.drawRect(box);
        }, false);
    case Tool::Circle:
        return draw([](QPainter& p) {
            p.setPen(QPen(kShape, 1.3));
            p.drawEllipse(QRectF(2.5, 3.5, 13.0, 11.0));
        });
    case Tool::FilledCircle:
        return draw([](QPainter& p) {
            p.setPen(QPen(kShape, 1.3));
            p.setBrush(kFill);
            p.drawEllipse(QRectF(2.5, 3.5, 13.0, 11.0));
        });
    case Tool::Stamp: return draw(stamp);
    case Tool::Eraser: return draw(eraser);
    // No picture for this tool: the caller gets a null icon.
    case Tool::ObjectMove: return {};
    }
    return {};
}

// The dot is 2 * size across and centred: size 3 reaches from S / 2 - 3 to S / 2 + 3. Without an
// outline the pen adds no width; a size above S / 2 runs past the picture's edges.
QIcon penSizePicture(int size) {
    return draw([size](QPainter& p) {
        const double d = 2.0 * size;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF((S - d) / 2.0, (S - d) / 2.0, d, d));
    });
}

QIcon fontPicture() {
    return draw([](QPainter& p) {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(13);
        f.setItalic(true);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kShape);
        p.drawText(QRect(0, 0, S, S), Qt::AlignCenter, QStringLiteral("Aa"));
    });
}

QIcon undoPicture() {
    return draw([](QPainter& p) {
        // A curved arrow turning back to the left.
        QPainterPath arc;
        arc.moveTo(5.0, 8.0);
        arc.cubicTo(9.0, 3.5, 16.0, 5.5, 15.0, 11.0);
        arc.cubicTo(14.5, 13.5, 12.0, 15.0, 9.0, 15.0);
        p.setPen(QPen(QColor(30, 120, 60), 2.0, Qt::SolidLine, Qt::RoundCap));
        // Drawn before any brush is set, since drawPath would also fill this open curve. The head
        // painted next covers its start at (5, 8).
        p.drawPath(arc);
        QPainterPath head;
        head.moveTo(2.0, 4.0);
        head.lineTo(8.5, 10.5);
        head.lineTo(2.0, 11.0);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 120, 60));
        p.drawPath(head);
    });
}

QIcon clearPicture() {
    return draw([](QPainter& p) {
        // A waste bin.
        p.setPen(QPen(kInk, 1.0));
        p.setBrush(QColor(200, 205, 215));
        QPainterPath bin;
        bin.moveTo(4.5, 5.5);
        bin.lineTo(13.5, 5.5);
        bin.lineTo(12.5, 16.0);
        bin.lineTo(5.5, 16.0);
        bin.closeSubpath();
        p.drawPath(bin);
        p.drawLine(QPointF(3.0, 4.0), QPointF(15.0, 4.0));
        p.drawLine(QPointF(7.5, 2.0), QPointF(10.5, 2.0));
        p.drawLine(QPointF(7.5, 7.5), QPointF(7.8, 14.0));
        p.drawLine(QPointF(10.5, 7.5), QPointF(10.2, 14.0));
    });
}

QIcon pinPicture() {
    return draw([](QPainter& p) {
        // A push pin, its needle pointing down to the lower left.
        p.translate(S / 2.0, S / 2.0);
        // Positive angles turn clockwise, which swings the needle's end from (0, 8.5) to about
        // (-5.5, 6.5).
        p.rotate(40);
        p.setPen(QPen(kInk, 1.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0.0, 2.0), QPointF(0.0, 8.5));
        p.setBrush(QColor(220, 50, 50));
        p.drawRect(QRectF(-2.5, -6.0, 5.0, 6.0));
        p.drawRect(QRectF(-5.0, 0.0, 10.0, 2.0));
        p.drawRect(QRectF(-4.0, -8.0, 8.0, 2.0));
    });
}

QIcon colorPicture() {
    return draw([](QPainter& p) {
        // Three overlapping colour drops.
        p.setPen(Qt::NoPen);
        // An alpha of 210 out of 255 lets about 18% of what lies beneath show through, so the
        // overlaps mix; a later drop dominates the earlier ones.
        p.setBrush(QColor(230, 50, 50, 210));
        p.drawEllipse(QRectF(2.0, 2.0, 9.0, 9.0));
        p.setBrush(QColor(40, 170, 60, 210));
        p.drawEllipse(QRectF(7.0, 2.0, 9.0, 9.0));
        p.setBrush(QColor(50, 90, 230, 210));
        p.drawEllipse(QRectF(4.5, 7.0, 9.0, 9.0));
    });
}

QIcon closePicture() {
    return draw([](QPainter& p) {
        p.setPen(QPen(QColor(190, 40, 40), 2.0, Qt::SolidLine, Qt::RoundCap));
        // The round caps add half the pen's width, so each stroke reaches about one unit beyond
        // its end points.
        p.drawLine(QPointF(5.0, 5.0), QPointF(13.0, 13.0));
        p.drawLine(QPointF(13.0, 5.0), QPointF(5.0, 13.0));
    });
}

}  // namespace tv
