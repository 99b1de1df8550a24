// MainImg: the picture of the month page. It holds the page bitmap with its drawing surface, shows it,
// and hands mouse events in picture coordinates to the main window.
#pragma once

#include "surface/surface.h"

#include <QImage>
#include <QWidget>
#include <functional>

namespace tv {

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    QImage& bitmap() { return m_image; }
    Surface& surface() { return *m_surface; }
    int clientWidth() const { return m_image.width(); }
    int clientHeight() const { return m_image.height(); }

    // Gives the bitmap the widget's current size, filled white.
    void resizeBitmap();
    // Shows the changed part of the bitmap again; an empty rectangle means all of it.
    void showChanged(const QRect& rect = QRect());

    std::function<void(Qt::MouseButton, int, int)> onMouseDown;
    std::function<void(int, int)> onMouseMove;
    std::function<void(Qt::MouseButton, int, int)> onMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    std::unique_ptr<Surface> m_surface;
};

}  // namespace tv
