#include "dialogs/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tv {

void centreOnScreen(QWidget* window) {
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame is known once the platform window exists (and on some platforms only once it is
    // shown; until then the window's own size stands for it).
    if (!window->testAttribute(Qt::WA_WState_Created)) window->winId();
    const QRect frame = window->frameGeometry();
    const QSize size = frame.size().expandedTo(window->size());
    const QRect area = screen->availableGeometry();
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QPoint reachablePlace(const QPoint& saved, const QSize& size) {
    // The piece of the top strip that must be on a screen for the window to be taken and moved.
    constexpr int kStripHeight = 20, kMinimumWidth = 40;
    const QRect strip(saved, QSize(std::max(size.width(), 1), kStripHeight));
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect on = strip.intersected(screen->geometry());
        if (on.width() >= std::min(kMinimumWidth, strip.width()) && on.height() >= kStripHeight) return saved;
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return saved;
    const QRect area = primary->availableGeometry();
    const int x = std::clamp(saved.x(), area.left(), std::max(area.left(), area.left() + area.width() - size.width()));
    const int y = std::clamp(saved.y(), area.top(), std::max(area.top(), area.top() + area.height() - size.height()));
    return QPoint(x, y);
}

QSize fittedSize(const QPoint& place, const QSize& size) {
    QScreen* screen = QGuiApplication::screenAt(place);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return size;
    return size.boundedTo(screen->availableGeometry().size());
}

QPoint fittedPlace(const QPoint& saved, const QSize& size) {
    QScreen* screen = QGuiApplication::screenAt(saved);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return saved;
    const QRect area = screen->availableGeometry();
    const int x = std::clamp(saved.x(), area.left(), std::max(area.left(), area.left() + area.width() - size.width()));
    const int y = std::clamp(saved.y(), area.top(), std::max(area.top(), area.top() + area.height() - size.height()));
    return QPoint(x, y);
}

}  // namespace tv
