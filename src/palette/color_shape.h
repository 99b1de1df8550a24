// A small filled box with a black outline: the palette's colour swatches and its current-colour box.
#pragma once

#include <QColor>
#include <QWidget>

namespace tv {

class ColorShape : public QWidget {
    Q_OBJECT
public:
    ColorShape(int colorRef, QWidget* parent);

    int colorRef() const { return m_colorRef; }  // COLORREF, 0x00BBGGRR
    void setColorRef(int ref);

signals:
    // Any mouse button pressed on the box; the receiver decides which buttons count.
    void pressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_colorRef;
};

}  // namespace tv
