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
    QPainter p(this);
    p.fillRect(rect(), colorFromRef(m_colorRef));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColorShape::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button());
    event->accept();
}

}  // namespace tv
