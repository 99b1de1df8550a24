#include "settings/gui/color_swatch.h"

#include "surface/colorref.h"

#include <QPainter>

namespace tv {

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
}

void ColorSwatch::setColorRef(int ref) {
    if (ref == m_ref) return;
    m_ref = ref;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, colorFromRef(m_ref));
    // A sunken two-tone frame, as the flat picture button over the swatch shows it.
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace tv
