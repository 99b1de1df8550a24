#include "app/first_frame_icon.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace tv {
namespace {

// Waits for the window's first paint; the window's children are painted in the same pass, and a
// zero timer fires after that pass has ended and the frame has gone to the screen.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<QIcon()> makeIcon)
        : QObject(&window), m_makeIcon(std::move(makeIcon)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QApplication::setWindowIcon(m_makeIcon());
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<QIcon()> m_makeIcon;
    bool m_seen = false;
};

}  // namespace

void setWindowIconAfterFirstFrame(QWidget& window, std::function<QIcon()> makeIcon) {
    if (window.isMinimized() || !window.isVisible()) {
        QApplication::setWindowIcon(makeIcon());
        return;
    }
    window.installEventFilter(new FirstPaintWatch(window, std::move(makeIcon)));
}

}  // namespace tv
