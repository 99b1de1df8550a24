// The page picture at a display scale: ctest runs this executable once per scale factor, with
// QT_SCALE_FACTOR set before the application starts. The picture has the device size, is drawn at
// the device resolution with frames of one width, and the mouse records the same page fractions.
#include "app_fixture.h"
#include "app/status_bar.h"

#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "render/cal_wrt.h"
#include "scribble/gml.h"
#include "surface/bitmap.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <cmath>

namespace tv::test {
namespace {

// The factor the run was started with; 1 when none was given.
double startedScale() {
    bool ok = false;
    const double s = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && s > 0 ? s : 1.0;
}

int device(double logical) { return static_cast<int>(std::nearbyint(logical * startedScale())); }

constexpr int kRed = 0x0000FF;  // COLORREF of pure red: no text or antialiasing makes it

class Scale : public AppFixture {
protected:
    void SetUp() override {
        // A picture of 800 x 600 (the window adds the button bar and the status bar), frames of every
        // kind of day in pure red, no backgrounds, no holidays.
        const QString red = QString::number(kRed);
        const QStringList lines{QStringLiteral("[Form]"), QStringLiteral("left=10"), QStringLiteral("top=10"),
                                QStringLiteral("width=800"), QStringLiteral("height=%1").arg(600 + 27 + 19),
                                QStringLiteral("[Style]"), QStringLiteral("YMAreaSize=12"), QStringLiteral("UseHolyday=0"),
                                QStringLiteral("UseCalNumNormalColor1=1"), QStringLiteral("UseCalNumNormalColor3=1"),
                                QStringLiteral("CalNumNormalColor3=") + red, QStringLiteral("UseCalNumSatColor3=1"),
                                QStringLiteral("CalNumSatColor3=") + red, QStringLiteral("UseCalNumSunColor3=1"),
                                QStringLiteral("CalNumSunColor3=") + red, QStringLiteral("YMBackFill=0")};
        writeFile(iniPath(), lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }

    // Lengths of the runs of pure red pixels along a line of the picture.
    static std::vector<int> redRuns(const QImage& image, QPoint from, QPoint step, int count) {
        std::vector<int> runs;
        int run = 0;
        for (int i = 0; i < count; ++i) {
            const QPoint p = from + step * i;
            const bool red = (image.pixel(p) & 0xFFFFFF) == 0xFF0000;
            if (red) {
                ++run;
            } else if (run > 0) {
                runs.push_back(run);
                run = 0;
            }
        }
        if (run > 0) runs.push_back(run);
        return runs;
    }
};

TEST_F(Scale, ThePictureHasTheDeviceSize) {
    start();
    const double s = startedScale();
    ASSERT_DOUBLE_EQ(page().devicePixelRatioF(), s) << "QT_SCALE_FACTOR did not take effect";
    EXPECT_EQ(page().width(), 800);
    EXPECT_EQ(page().height(), 600);
    EXPECT_EQ(page().clientWidth(), device(800));
    EXPECT_EQ(page().clientHeight(), device(600));
    // Fonts are points at the picture's resolution, so they grow with it.
    EXPECT_EQ(page().bitmap().logicalDpiY(), device(96));
    // The eraser square is a twenty-fourth of the picture, as at 100 %.
    EXPECT_EQ(form().cleanPage().eraserWidth, device(800) / 24);
    EXPECT_EQ(form().cleanPage().eraserHeight, device(600) / 24);
}

TEST_F(Scale, ThePageIsTheRenderersOwnAtTheDeviceResolution) {
    start();
    // The renderer's output for the device size: at a scale of 1 exactly the page as it always was.
    const double s = startedScale();
    QImage expected = makeSurfaceImage(device(800), device(600), device(96));
    {
        Surface surface(&expected);
        if (s != 1.0) surface.setLineScale(s);
        const QRect rect(0, 0, expected.width(), expected.height());
        DrawPagePass(surface, 2002, 12, rect, PagePass::First, PageTarget::Screen);
        DrawPagePass(surface, 2002, 12, rect, PagePass::Second, PageTarget::Screen);
    }
    EXPECT_TRUE(pageImage() == expected);
}

TEST_F(Scale, FrameLinesHaveOneWidthAllOverThePage) {
    start();
    QTest::keyClick(&form(), Qt::Key_PageDown);  // a month without today's mark
    const QImage image = pageImage();
    const int width = image.width(), height = image.height();
    const int expectedWidth = std::max(1, device(1));
    // The grid's top and row height as the page geometry gives them (title band 12 %).
    const int gridTop = height * 12 / 100 + static_cast<int>(std::nearbyint(height / 30.0));
    const double rowHeight = (height - gridTop) / 6.0;
    // Rows 1 to 3 hold seven days in every month: two frame lines per cell.
    for (int row = 1; row <= 3; ++row) {
        for (double at : {0.3, 0.5, 0.8}) {
            const int y = gridTop + static_cast<int>((row + at) * rowHeight);
            const std::vector<int> runs = redRuns(image, QPoint(0, y), QPoint(1, 0), width);
            ASSERT_EQ(runs.size(), 14u) << "row " << row << " y " << y;
            for (int r : runs) EXPECT_EQ(r, expectedWidth) << "row " << row << " y " << y;
        }
    }
    // Down every column: each row that has a cell there shows its top and bottom frame.
    for (int column = 0; column < 7; ++column) {
        const int x = static_cast<int>((column + 0.5) * width / 7.0);
        const std::vector<int> runs = redRuns(image, QPoint(x, gridTop), QPoint(0, 1), height - gridTop);
        ASSERT_GE(runs.size(), 8u) << "column " << column;
        ASSERT_EQ(runs.size() % 2, 0u) << "column " << column;
        for (int r : runs) EXPECT_EQ(r, expectedWidth) << "column " << column;
    }
}

TEST_F(Scale, TheMouseRecordsTheSamePageFractionsAtEveryScale) {
    using Lines = std::vector<std::string>;
    start();
    scribbleOn();
    // The values are those of the same points on an 800 x 600 picture at 100 %.
    click(100, 50);
    drag(QPoint(200, 100), QPoint(400, 300));
    EXPECT_EQ(objectLines(), (Lines{"A", "0", "1", "12500000_8333333", "0_0", "!!",  //
                                    "A", "0", "1", "25000000_16666667", "6250000_8333333", "6250000_8333333",
                                    "6250000_8333333", "6250000_8333333", "0_0", "!!"}));
    // The stroke is drawn where the pointer went.
    EXPECT_EQ(pageImage().pixel(device(300), device(200)) & 0xFFFFFF, 0u);
}

TEST_F(Scale, ButtonPicturesAreDrawnForThePixelRatio) {
    start();
    const double s = startedScale();
    const QAbstractButton* buttons[] = {form().btnPrint, form().btnPrev,
                                        m_windows->palette().findChild<QAbstractButton*>(QStringLiteral("SelPen"))};
    for (const QAbstractButton* b : buttons) {
        ASSERT_NE(b, nullptr);
        const QSize size = b->iconSize();
        const QPixmap sharp = b->icon().pixmap(size, s);
        EXPECT_EQ(sharp.devicePixelRatio(), s) << b->objectName().toStdString();
        EXPECT_EQ(sharp.width(), static_cast<int>(std::ceil(size.width() * s))) << b->objectName().toStdString();
        if (s < 1.5) continue;
        // Not the small picture enlarged: its edges have pixels of their own.
        const QImage small = b->icon().pixmap(size, 1.0).toImage();
        const QImage enlarged = small.scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                    .convertToFormat(QImage::Format_ARGB32);
        EXPECT_NE(sharp.toImage().convertToFormat(QImage::Format_ARGB32), enlarged) << b->objectName().toStdString();
    }
}

// A Japanese locale at every scale, on the test's small screen (800 x 600, 400 x 300 at 200 %): the
// clock panel holds its longest text whole ("秒" included), and the first window the shipped
// settings give (no window place, the standard size) fits on the screen with its title bar.
TEST_F(Scale, TheStatusBarAndTheFirstWindowFitInAJapaneseLocale) {
    const QLocale usual;
    QLocale::setDefault(QLocale(QStringLiteral("ja_JP")));
    writeFile(iniPath(), "[Style]\r\nYMAreaSize=12\r\n");  // as the shipped file: the style only
    start();
    QApplication::processEvents();
    QLabel* clock = form().CalPanelClock;
    const QFontMetrics metrics(clock->font());
    for (const QTime time : {QTime(23, 58, 58), QTime(10, 0, 0)}) {
        const QString text = StatusBar::clockText(QLocale(), QDateTime(QDate(2026, 12, 28), time));
        ASSERT_TRUE(text.endsWith(QStringLiteral("秒"))) << text.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(text), clock->contentsRect().width()) << text.toStdString();
    }
    EXPECT_TRUE(clock->isVisible());
    EXPECT_LE(clock->geometry().right(), form().CalPanel->width());
    // The window and a title bar above it lie on the screen's available area; the status bar's
    // bottom is the window's.
    const QRect area = form().screen()->availableGeometry();
    const QRect withTitle(form().pos(), form().size() + QSize(0, 32));
    EXPECT_TRUE(area.contains(withTitle)) << form().x() << "," << form().y() << " " << form().width() << "x"
                                          << form().height() << " in " << area.width() << "x" << area.height();
    EXPECT_EQ(form().CalPanel->geometry().bottom(), form().height() - 1);
    stop();
    QLocale::setDefault(usual);
}

}  // namespace
}  // namespace tv::test
