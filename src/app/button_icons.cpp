/*
 * Draws each button picture with painter calls in a 20 x 20 coordinate space, so no image files
 * are needed. buttonIcon wraps the drawing in a callable and hands it to paintedIcon together with
 * that side length. Shapes are painted from back to front, so the order of calls within a picture
 * matters.
 */
#include "app/button_icons.h"

#include "palette/painted_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace tv {

namespace {

// Draws the picture in a square of 20 x 20 units.
void drawPicture(QPainter& p, ButtonPicture picture) {
    // This pen outlines every shape until a case sets its own. The switch has no default: a new
    // enumerator without a case gives an empty picture.
    const QColor ink(40, 40, 60);
    p.setPen(QPen(ink, 1.6));
    switch (picture) {
    case ButtonPicture::Close: {
        p.setBrush(QColor(250, 240, 220));
        p.drawRect(QRectF(4.5, 2.5, 10, 15));
        p.setPen(QPen(QColor(200, 40, 40), 2.2));
        // The shaft and both barbs end at (18, 10), which forms the arrow's tip.
        p.drawLine(QPointF(12, 10), QPointF(18, 10));
        p.drawLine(QPointF(15.5, 7.5), QPointF(18, 10));
        p.drawLine(QPointF(15.5, 12.5), QPointF(18, 10));
        break;
    }
    case ButtonPicture::Print: {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.setBrush(QColor(150, 160, 180));
        p.drawRoundedRect(QRectF(2.5, 8.5, 15, 6), 1.5, 1.5);
        p.setBrush(Qt::white);
        // Drawn after the body, which ends at 14.5, so this sheet covers its lower edge from 12.5
        // and seems to come out of it.
        p.drawRect(QRectF(5.5, 12.5, 9, 5));
        break;
    }
    case ButtonPicture::Prev:
    case ButtonPicture::Next: {
        QPainterPath arrow;
        if (picture == ButtonPicture::Prev) {
            arrow.moveTo(14, 3);
            arrow.lineTo(5, 10);
            arrow.lineTo(14, 17);
        } else {
            // Mirror image of the other arrow about x = 10: 14 becomes 6 and the tip at 5 becomes
            // 15.
            arrow.moveTo(6, 3);
            arrow.lineTo(15, 10);
            arrow.lineTo(6, 17);
        }
        arrow.closeSubpath();
        p.setBrush(QColor(70, 120, 200));
        p.drawPath(arrow);
        break;
    }
    case ButtonPicture::Calendar: {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 3.5, 15, 14));
        p.fillRect(QRectF(3, 4, 14, 3.5), QColor(200, 60, 60));
        p.setPen(QPen(ink, 1));
        // The 15-unit width is split into four columns, with lines at 6.25, 10 and 13.75. They
        // start at 8, just below the red band that ends at 7.5.
        for (int i = 1; i < 4; ++i) p.drawLine(QPointF(2.5 + i * 3.75, 8), QPointF(2.5 + i * 3.75, 17.5));
        p.drawLine(QPointF(2.5, 12.5), QPointF(17.5, 12.5));
        break;
    }
    case ButtonPicture::Property: {
        p.setBrush(QColor(150, 150, 160));
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            // Each tooth is drawn pointing up and turned about the centre. Without save and
            // restore the shifts and turns would add up from one tooth to the next.
            p.save();
            p.translate(10, 10);
            p.rotate(i * 45);
            p.drawRect(QRectF(-1.5, -9, 3, 4));
            p.restore();
        }
        // The disc's radius of 6 hides the inner ends of the teeth, which reach from 5 to 9 units
        // out.
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(10, 10), 2.2, 2.2);
        break;
    }
    case ButtonPicture::Find: {
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QPointF(8.5, 8.5), 5.5, 5.5);
        p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
        // The lens outline crosses the diagonal near 12.4, so the handle starting at 12.8 joins
        // it.
        p.drawLine(QPointF(12.8, 12.8), QPointF(17.5, 17.5));
        break;
    }
    case ButtonPicture::Scribble: {
        p.setPen(QPen(QColor(60, 60, 200), 2.2, Qt::SolidLine, Qt::RoundCap));
        QPainterPath wave;
        wave.moveTo(2, 14);
        wave.cubicTo(6, 2, 9, 20, 13, 8);
        wave.cubicTo(15, 3, 17, 8, 18, 6);
        // drawPath fills even an open curve, so a brush left set on the painter would colour the
        // wave's inside.
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
        break;
    }
    }
}

}  // namespace

QIcon buttonIcon(ButtonPicture picture) {
    // The picture is captured by value, so the callable stays valid after this function returns.
    return paintedIcon([picture](QPainter& p) { drawPicture(p, picture); }, 20);
}

}  // namespace tv
