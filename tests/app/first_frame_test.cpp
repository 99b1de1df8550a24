/*
 * Checks that the application icon is made once, after a visible window's first paint, or at once
 * for a window that is minimised or hidden. The painting window and the icon maker share the
 * fixture's counters, which is how the maker can tell whether a paint came before it.
 */
#include "app/first_frame.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace tv::test {
namespace {

QIcon redIcon() {
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return QIcon(p);
}

class FirstFrameIcon : public ::testing::Test {
protected:
    // The icon belongs to the whole application, so one left set would spoil the isNull checks of
    // the next test.
    void SetUp() override { QApplication::setWindowIcon(QIcon()); }
    void TearDown() override { QApplication::setWindowIcon(QIcon()); }

    // The icon maker, counting its calls and whether the window had been painted by then.
    std::function<QIcon()> counted() {
        return [this] {
            ++m_made;
            m_paintedFirst = m_paints > 0;
            return redIcon();
        };
    }
    int m_made = 0;
    int m_paints = 0;
    bool m_paintedFirst = false;
};

class PaintCounter : public QWidget {
public:
    explicit PaintCounter(int& paints) : m_paints(paints) {}

protected:
    void paintEvent(QPaintEvent*) override { ++m_paints; }

private:
    // Refers to the fixture's counter, which must outlive the window.
    int& m_paints;
};

TEST_F(FirstFrameIcon, IsSetOnceAfterTheFirstPaintNotBefore) {
    PaintCounter window(m_paints);
    window.resize(200, 100);
    window.show();
    setWindowIconAfterFirstFrame(window, counted());
    // No events have been processed since the call, so it made no icon itself.
    EXPECT_EQ(m_made, 0);
    EXPECT_TRUE(QApplication::windowIcon().isNull());

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(m_made, 1);
    EXPECT_TRUE(m_paintedFirst);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_FALSE(window.windowIcon().isNull());  // the window takes the application's icon

    // Later paints make no second icon.
    window.update();
    // update() only queues a paint, which this wait delivers; repaint() paints directly.
    QTest::qWait(20);
    window.repaint();
    QApplication::processEvents();
    EXPECT_EQ(m_made, 1);
}

TEST_F(FirstFrameIcon, MinimisedOrHiddenWindowGetsItAtOnce) {
    for (const bool minimised : {true, false}) {
        SCOPED_TRACE(minimised ? "minimised" : "hidden");
        // Without these resets the hidden pass would start with the minimised pass's icon and a
        // count of 1.
        QApplication::setWindowIcon(QIcon());
        m_made = 0;
        PaintCounter window(m_paints);
        if (minimised) window.showMinimized();
        setWindowIconAfterFirstFrame(window, counted());
        EXPECT_EQ(m_made, 1);
        EXPECT_FALSE(QApplication::windowIcon().isNull());
    }
}

}  // namespace
}  // namespace tv::test
