#include "palette/color_shape.h"

#include "surface/colorref.h"

#include <QMouseEvent>
#include <QPainter>

namespace tv {

ColorShape::ColorShape(int colorRef, QWidget* parent) : QWidget(parent), m_colorRef(colorRef) {}

void ColorShape::setColorRef(int ref) {
    if (ref == m_colorRef) return;
    m_colorRef = ref;
    update();
}

void ColorShape::paintEvent(QPaintEvent*) {
    // The frame as a filled ring and the colour inside it: at a display scale such as 150 % a line
    // of one pixel falls between device pixels and the colour would show past it.
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const QColor colour = colorFromRef(m_colorRef);
    p.fillRect(inside, colour);
    // A very light colour gets a grey edge inside the frame, so a white swatch reads as a swatch.
    if (colour.lightness() > 230 && inside.width() > 4 && inside.height() > 4) {
        p.setPen(QColor(160, 160, 160));
        p.drawRect(inside.adjusted(0, 0, -1, -1));
    }
}

void ColorShape::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button());
    event->accept();
}

}  // namespace tv
