#include "surface/page_runs.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace tv {
namespace {

// A page with what runs must keep apart: plain paper, long runs ending at the last pixel, single
// pixels of every colour (noise, as a photograph in the background gives), and a colour that equals
// its neighbour but for one bit.
QImage testPage(int w, int h) {
    QImage page(w, h, QImage::Format_RGB32);
    page.fill(0xFFFFFFFF);
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(7559);
    QRandomGenerator random(17);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(page.scanLine(y));
        if (y % 7 == 3) std::fill(row + w / 3, row + w, 0xFF000000 | (random.generate() & 0xFFFFFF));
        if (y % 5 == 1) row[0] = 0xFFFFFFFE;
        if (y > h / 2 && y < h / 2 + 20)
            for (int x = w / 4; x < w / 2; ++x) row[x] = 0xFF000000 | (random.generate() & 0xFFFFFF);
        row[w - 1] = y % 2 ? 0xFF0000FF : 0xFFFFFFFF;
    }
    return page;
}

TEST(PageRuns, GiveBackThePageExactlyWithItsResolution) {
    const QImage page = testPage(301, 211);
    const PageRuns runs(page);
    EXPECT_EQ(runs.size(), QSize(301, 211));
    const QImage back = runs.toImage();
    EXPECT_EQ(back, page);
    EXPECT_EQ(back.dotsPerMeterX(), 3780);
    EXPECT_EQ(back.dotsPerMeterY(), 7559);
    // Plain rows cost one run: far fewer runs than pixels.
    EXPECT_LT(runs.runCount(), static_cast<size_t>(301 * 211 / 8));

    // Taken thriftily, a plain page is kept; noise, a run for almost every pixel, is refused.
    PageRuns thrifty;
    EXPECT_TRUE(thrifty.assign(page, true));
    EXPECT_EQ(thrifty.toImage(), page);
    QImage noise(120, 90, QImage::Format_RGB32);
    QRandomGenerator random(5);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, 0xFF000000 | (random.generate() & 0xFFFFFF));
    EXPECT_FALSE(thrifty.assign(noise, true));
    EXPECT_TRUE(thrifty.isNull());
    EXPECT_EQ(PageRuns(noise).toImage(), noise);  // taken without thrift, any picture is kept

    EXPECT_TRUE(PageRuns().isNull());
    EXPECT_TRUE(PageRuns().toImage().isNull());
    EXPECT_TRUE(PageRuns(QImage()).isNull());
}

TEST(PageRuns, CopyExactlyTheSquareAndNothingAroundIt) {
    const QImage page = testPage(240, 160);
    const PageRuns runs(page);
    struct Case {
        QRect rect;
        const char* what;
    };
    const Case cases[] = {
        {QRect(10, 10, 30, 20), "inside"},
        {QRect(-15, -8, 40, 30), "over the top-left corner"},
        {QRect(220, 140, 60, 60), "over the bottom-right corner"},
        {QRect(0, 0, 240, 160), "the whole page"},
        {QRect(60, 80, 120, 20), "through the noise"},
        {QRect(239, 3, 1, 1), "the last pixel of a row"},
        {QRect(300, 300, 10, 10), "outside"},
        {QRect(50, 50, 0, 10), "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage target(240, 160, QImage::Format_RGB32);
        target.fill(0xFF00FF00);
        QImage expected = target.copy();
        const QRect inside = c.rect.intersected(page.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) expected.setPixel(x, y, page.pixel(x, y));
        runs.copyTo(target, c.rect);
        EXPECT_EQ(target, expected);
    }
    // A target smaller than the page takes only what lies on it.
    QImage small(50, 40, QImage::Format_RGB32);
    small.fill(0xFF00FF00);
    runs.copyTo(small, QRect(0, 0, 240, 160));
    EXPECT_EQ(small, page.copy(0, 0, 50, 40));
}

}  // namespace
}  // namespace tv
