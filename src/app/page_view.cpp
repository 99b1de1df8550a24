#include "app/page_view.h"

#include "surface/bitmap.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QPaintEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTimer>
#include <cmath>

namespace tv {
namespace {

int toDevice(double logical, double scale) { return static_cast<int>(std::nearbyint(logical * scale)); }

}  // namespace

PageView::PageView(QWidget* parent) : QWidget(parent), m_image(makeSurfaceImage(1, 1)) {
    m_surface = std::make_unique<Surface>(&m_image);
    setMouseTracking(true);  // moves without a button still count (the preview flag)
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    // A stylus entering or leaving proximity is told to the application, not to a widget.
    qApp->installEventFilter(this);
}

PageView::~PageView() = default;

double PageView::scale() const { return devicePixelRatioF(); }

bool PageView::bitmapFits() const {
    const double s = scale();
    return m_imageScale == s && m_image.width() == std::max(toDevice(width(), s), 1) &&
           m_image.height() == std::max(toDevice(height(), s), 1);
}

void PageView::resizeBitmap() {
    m_surface->flush();
    // The old bitmap goes before the new one is made, so that two never live side by side.
    m_image = QImage();
    const double s = scale();
    // Fonts are sized in points at the picture's resolution and pens are widened alike, so the page
    // looks as it does at a scale of 1, drawn with more pixels.
    m_image = makeSurfaceImage(std::max(toDevice(width(), s), 1), std::max(toDevice(height(), s), 1),
                               toDevice(96, s));
    m_imageScale = s;
    m_surface->setLineScale(s);
    update();
}

QPoint PageView::toPicture(const QPointF& widgetPos) const {
    return QPoint(toDevice(widgetPos.x(), m_imageScale), toDevice(widgetPos.y(), m_imageScale));
}

QPoint PageView::toWidget(const QPoint& picturePos) const {
    return QPoint(toDevice(picturePos.x(), 1.0 / m_imageScale), toDevice(picturePos.y(), 1.0 / m_imageScale));
}

void PageView::showChanged(const QRect& rect) {
    if (rect.isNull()) {
        update();
        return;
    }
    const QRectF logical(rect.x() / m_imageScale, rect.y() / m_imageScale, rect.width() / m_imageScale,
                         rect.height() / m_imageScale);
    update(logical.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(this->rect()));
}

bool PageView::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal && !bitmapFits()) {
        // Drawn once the move to the other screen is complete.
        QTimer::singleShot(0, this, [this] {
            if (!bitmapFits() && onScaleChanged) onScaleChanged();
        });
    }
    return QWidget::event(event);
}

void PageView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect r = event->rect();
    if (m_imageScale == 1.0) {
        // Only what the bitmap does not cover is filled: each pixel of the frame is written once.
        for (const QRect& rest : QRegion(r).subtracted(m_image.rect())) p.fillRect(rest, Qt::white);
        p.drawImage(r.topLeft(), m_image, r);
        return;
    }
    p.fillRect(r, Qt::white);
    // The bitmap's device pixels go one to one onto the window's.
    const QRect source = QRectF(r.x() * m_imageScale, r.y() * m_imageScale, r.width() * m_imageScale,
                                r.height() * m_imageScale)
                             .toAlignedRect()
                             .intersected(m_image.rect());
    const QRectF target(source.x() / m_imageScale, source.y() / m_imageScale, source.width() / m_imageScale,
                        source.height() / m_imageScale);
    p.drawImage(target, m_image, source);
}

bool PageView::fromTouch(const QMouseEvent& event) {
    const QPointingDevice* device = event.pointingDevice();
    const auto type = device ? device->type() : QInputDevice::DeviceType::Mouse;
    if (type == QInputDevice::DeviceType::TouchScreen || type == QInputDevice::DeviceType::TouchPad) return true;
    // The system's mouse emulation of a touch does not always name the touch screen.
    return event.source() == Qt::MouseEventSynthesizedBySystem && type != QInputDevice::DeviceType::Stylus &&
           type != QInputDevice::DeviceType::Airbrush && type != QInputDevice::DeviceType::Puck;
}

void PageView::mousePressEvent(QMouseEvent* event) {
    // While the stylus draws, the mouse events the system makes of it are duplicates; while it is
    // near, a touch is the hand resting on the screen.
    if (m_stylusDown) return;
    if (m_stylusNear && fromTouch(*event)) {
        m_ignoringTouch = true;
        return;
    }
    m_pressedEnd = PointerEnd::Pen;
    const QPoint pos = toPicture(event->position());
    if (onMouseDown) onMouseDown(event->button(), pos.x(), pos.y());
}

void PageView::mouseMoveEvent(QMouseEvent* event) {
    if (m_stylusDown || m_ignoringTouch) return;
    const QPoint pos = toPicture(event->position());
    if (onMouseMove) onMouseMove(pos.x(), pos.y());
}

void PageView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_stylusDown) return;
    if (m_ignoringTouch) {
        if (event->buttons() == Qt::NoButton) m_ignoringTouch = false;
        return;
    }
    const QPoint pos = toPicture(event->position());
    if (onMouseUp) onMouseUp(event->button(), pos.x(), pos.y());
}

void PageView::tabletEvent(QTabletEvent* event) {
    // The stylus is handled here, so Qt makes no mouse events of it. Its pressure is not used: the
    // scribble record has no place for it.
    event->accept();
    const QPoint pos = toPicture(event->position());
    switch (event->type()) {
    case QEvent::TabletPress:
        if (m_stylusDown) return;
        m_stylusDown = true;
        m_ignoringTouch = false;
        m_pressedEnd = event->pointerType() == QPointingDevice::PointerType::Eraser ? PointerEnd::Eraser
                                                                                     : PointerEnd::Pen;
        if (onMouseDown) onMouseDown(event->button(), pos.x(), pos.y());
        break;
    case QEvent::TabletMove:
        if (onMouseMove) onMouseMove(pos.x(), pos.y());
        break;
    case QEvent::TabletRelease:
        if (!m_stylusDown) return;
        if (event->buttons() == Qt::NoButton) m_stylusDown = false;
        if (onMouseUp) onMouseUp(event->button(), pos.x(), pos.y());
        if (!m_stylusDown) m_pressedEnd = PointerEnd::Pen;
        break;
    default:
        break;
    }
}

bool PageView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::TabletEnterProximity) m_stylusNear = true;
    else if (event->type() == QEvent::TabletLeaveProximity) m_stylusNear = false;
    return QWidget::eventFilter(watched, event);
}

}  // namespace tv
