// MainImg: the picture of the month page. It holds the page bitmap with its drawing surface in device
// pixels, shows it, and hands mouse and stylus input in picture pixels to the main window.
#pragma once

#include "surface/surface.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QMouseEvent;
class QTabletEvent;

namespace tv {

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    // The picture, in device pixels: the widget's size times the display scale.
    QImage& bitmap() { return m_image; }
    Surface& surface() { return *m_surface; }
    int clientWidth() const { return m_image.width(); }
    int clientHeight() const { return m_image.height(); }
    // Device pixels per pixel of the widget, and whether the bitmap has the size the widget needs.
    double scale() const;
    bool bitmapFits() const;

    // Gives the bitmap the widget's current size in device pixels, filled white.
    void resizeBitmap();
    // Shows the changed part of the bitmap (in picture pixels) again; an empty rectangle means all of it.
    void showChanged(const QRect& rect = QRect());

    // Between picture pixels and the widget's own coordinates.
    QPoint toPicture(const QPointF& widgetPos) const;
    QPoint toWidget(const QPoint& picturePos) const;

    // The end of a stylus that pressed the drag in progress; a mouse press counts as the pen end.
    enum class PointerEnd { Pen, Eraser };
    PointerEnd pressedEnd() const { return m_pressedEnd; }
    bool stylusNear() const { return m_stylusNear; }

    std::function<void(Qt::MouseButton, int, int)> onMouseDown;
    std::function<void(int, int)> onMouseMove;
    std::function<void(Qt::MouseButton, int, int)> onMouseUp;
    // The display scale changed (the window moved to another screen): the page must be drawn again.
    std::function<void()> onScaleChanged;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;

private:
    // A press that a touch screen made, by itself or through the system's mouse emulation.
    static bool fromTouch(const QMouseEvent& event);

    QImage m_image;
    std::unique_ptr<Surface> m_surface;
    double m_imageScale = 1.0;
    PointerEnd m_pressedEnd = PointerEnd::Pen;
    bool m_stylusNear = false;    // between the stylus's entering and leaving proximity
    bool m_stylusDown = false;    // a drag pressed by the stylus, until its release
    bool m_ignoringTouch = false;  // a touch press refused, until its release
};

}  // namespace tv
