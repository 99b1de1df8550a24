// The page picture on the screen: the bitmap shown one to one, white wherever the widget reaches past
// it (while a resize has not yet given the bitmap the new size).
#include "app/page_view.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(PageViewPaint, ShowsTheBitmapAndWhitePastIt) {
    PageView view;
    view.resize(30, 20);
    view.resizeBitmap();
    view.bitmap().fill(QColor(200, 0, 0));
    view.bitmap().setPixel(29, 19, qRgb(0, 0, 200));
    struct Case { QSize widget; QPoint at; QRgb rgb; };
    const Case cases[] = {
        {{30, 20}, {0, 0}, qRgb(200, 0, 0)},    {{30, 20}, {29, 19}, qRgb(0, 0, 200)},
        {{60, 45}, {15, 10}, qRgb(200, 0, 0)},  {{60, 45}, {29, 19}, qRgb(0, 0, 200)},
        {{60, 45}, {30, 5}, qRgb(255, 255, 255)}, {{60, 45}, {5, 20}, qRgb(255, 255, 255)},
        {{60, 45}, {59, 44}, qRgb(255, 255, 255)}, {{60, 45}, {45, 10}, qRgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        view.resize(c.widget);  // the bitmap keeps its 30 x 20
        const QImage shot = view.grab().toImage();
        ASSERT_EQ(shot.size(), c.widget);
        EXPECT_EQ(shot.pixel(c.at) & 0xFFFFFFu, c.rgb & 0xFFFFFFu)
            << c.widget.width() << "x" << c.widget.height() << " at " << c.at.x() << "," << c.at.y();
    }
}

}  // namespace
}  // namespace tv
