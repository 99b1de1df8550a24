#include "app/page_view.h"

#include "surface/bitmap.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

namespace tv {

PageView::PageView(QWidget* parent) : QWidget(parent), m_image(makeSurfaceImage(1, 1)) {
    m_surface = std::make_unique<Surface>(&m_image);
    setMouseTracking(true);  // moves without a button still count (the preview flag)
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

PageView::~PageView() = default;

void PageView::resizeBitmap() {
    m_surface->flush();
    m_image = makeSurfaceImage(std::max(width(), 1), std::max(height(), 1));
    update();
}

void PageView::showChanged(const QRect& rect) {
    if (rect.isNull()) update();
    else update(rect.intersected(this->rect()));
}

void PageView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect r = event->rect();
    p.fillRect(r, Qt::white);
    p.drawImage(r.topLeft(), m_image, r);
}

void PageView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (onMouseDown) onMouseDown(event->button(), pos.x(), pos.y());
}

void PageView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (onMouseMove) onMouseMove(pos.x(), pos.y());
}

void PageView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (onMouseUp) onMouseUp(event->button(), pos.x(), pos.y());
}

}  // namespace tv
