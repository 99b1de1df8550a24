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
#include <cstdint>
#include <sys/mman.h>

namespace tv {
namespace {

int toDevice(double logical, double scale) { return static_cast<int>(std::nearbyint(logical * scale)); }

// A picture of a large page in memory of its own, aligned to and asked for in huge pages where the
// system offers them. Its 4 KiB pages would each be faulted in on the first write: at 1920 x 1080
// that is 2,000 faults, which on a virtual machine cost more than drawing the page (25 ms against
// 1 ms here); in 2 MiB pages they are four. Smaller pictures, and systems without such memory, get
// a picture as makeSurfaceImage makes it.
constexpr size_t kHugePage = size_t{2} << 20;

struct PictureMemory {
    void* base = nullptr;
    size_t bytes = 0;
};

void releasePictureMemory(void* info) {
    auto* memory = static_cast<PictureMemory*>(info);
    ::munmap(memory->base, memory->bytes);
    delete memory;
}

QImage makePagePicture(int width, int height, int dpi) {
    const size_t bytesPerLine = static_cast<size_t>(width) * 4;
    const size_t bytes = bytesPerLine * static_cast<size_t>(height);
    if (bytes < 2 * kHugePage) return makeSurfaceImage(width, height, dpi);
    const size_t mapped = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    // One huge page more than needed, so that an aligned range lies within; the rest goes back.
    void* raw = ::mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return makeSurfaceImage(width, height, dpi);
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::uintptr_t end = start + mapped + kHugePage;
    if (end > aligned + mapped) ::munmap(reinterpret_cast<void*>(aligned + mapped), end - (aligned + mapped));
    auto* memory = new PictureMemory{reinterpret_cast<void*>(aligned), mapped};
#ifdef MADV_HUGEPAGE
    ::madvise(memory->base, memory->bytes, MADV_HUGEPAGE);  // a hint: without it the picture works the same
#endif
    QImage image(static_cast<uchar*>(memory->base), width, height, static_cast<qsizetype>(bytesPerLine),
                 QImage::Format_RGB32, releasePictureMemory, memory);
    if (image.isNull()) {
        releasePictureMemory(memory);
        return makeSurfaceImage(width, height, dpi);
    }
    const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    return image;
}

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
    m_image = makePagePicture(std::max(toDevice(width(), s), 1), std::max(toDevice(height(), s), 1), toDevice(96, s));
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
