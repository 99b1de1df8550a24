// A frame shown for a moment over the page picture to point at a place on it; the page itself is
// not touched.
#pragma once

#include <QWidget>

namespace tv {

class PlaceMark : public QWidget {
    Q_OBJECT
public:
    // Shows the frame around `rect` (in the coordinates of `over`) for `ms` milliseconds, then removes
    // it. A mark shown before on the same widget goes at once.
    static PlaceMark* flash(QWidget* over, const QRect& rect, int ms = 1600);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit PlaceMark(QWidget* over);
};

}  // namespace tv
