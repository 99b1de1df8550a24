#include "dialogs/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

}  // namespace tv
