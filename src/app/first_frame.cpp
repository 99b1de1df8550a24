#include "app/first_frame.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace tv {
namespace {

// Waits for the window's first paint; the window's children are painted in the same pass, and a
// zero timer fires after that pass has ended and the frame has gone to the screen.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> work) : QObject(&window), m_work(std::move(work)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_work();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_work;
    bool m_seen = false;
};

}  // namespace

void afterFirstFrame(QWidget& window, std::function<void()> work) {
    if (window.isMinimized() || !window.isVisible()) {
        work();
        return;
    }
    window.installEventFilter(new FirstPaintWatch(window, std::move(work)));
}

void setWindowIconAfterFirstFrame(QWidget& window, std::function<QIcon()> makeIcon) {
    afterFirstFrame(window, [makeIcon = std::move(makeIcon)] { QApplication::setWindowIcon(makeIcon()); });
}

}  // namespace tv
