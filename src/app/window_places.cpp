#include "app/window_places.h"

#include "dialogs/desktop_place.h"
#include "dialogs/window_place.h"
#include "settings/ini_main.h"

#include <QDateTime>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace tv {

WindowPlaces::WindowPlaces(QWidget* window, TIni_Main* settings, std::function<QWidget*()> page,
                           std::function<QWidget*()> palette)
    : m_window(window), m_settings(settings), m_page(std::move(page)), m_palette(std::move(palette)) {}

void WindowPlaces::store(StoreWhen when) {
    QWidget& w = *m_window;
    const Qt::WindowStates st = w.windowState();
    WindowNow now;
    now.state = st.testFlag(Qt::WindowMinimized) ? 1 : st.testFlag(Qt::WindowMaximized) ? 2 : 0;
    now.sizeImposed = m_sizeImposed;
    if (now.state == 0) {
        now.known = true;
        now.place = w.pos();
        now.size = w.size();
    } else if (when == StoreWhen::AnyState && w.normalGeometry().isValid()) {
        // Maximised or minimised: the place it comes back to, never the maximised size. The
        // frame's corner lies as far from the window's as it does now.
        const QRect normal = w.normalGeometry();
        now.known = true;
        now.place = normal.topLeft() - (w.geometry().topLeft() - w.frameGeometry().topLeft());
        now.size = normal.size();
    }
    const auto& f = m_settings->Form;
    const StoredPlace kept = placeToStore({f.left, f.top, f.width, f.height, f.state}, now, platformPlacesWindows());
    m_settings->SetFormState(kept.state);
    m_settings->SetFormTop(kept.top);
    m_settings->SetFormLeft(kept.left);
    m_settings->SetFormWidth(kept.width);
    m_settings->SetFormHeight(kept.height);
}

void WindowPlaces::apply() {
    QWidget& w = *m_window;
    const auto& f = m_settings->Form;
    w.setWindowState(Qt::WindowNoState);
    const QPoint saved(f.left, f.top);
    // The program's own standard size (the first start's, or the settings' reset) can be larger
    // than a small screen at a large display scale (841 x 594 at 200 %): it is fitted into the
    // screen's available area, the window lying wholly on it. A size the user gave the window
    // stays. A place on a screen that is no longer there comes back onto the primary screen.
    // The fitted window counts its frame: the title bar and borders lie on the screen as well.
    const QSize stored(std::max(f.width, 200), std::max(f.height, 150));
    const QSize frame = frameAllowance();
    const QSize size = stored == QSize(841, 594) ? fittedSize(saved, stored + frame) - frame : stored;
    w.move(size == stored ? reachablePlace(saved, size) : fittedPlace(saved, size + frame));
    w.resize(size);
    m_askedSize = size;
    m_askedAtMs = 0;
    if (f.state == 2) w.setWindowState(Qt::WindowMaximized);
    else if (f.state == 1) w.setWindowState(Qt::WindowMinimized);
}

void WindowPlaces::storePalette() {
    // Where the window system does not say where the palette is, its stored place stays.
    QWidget* palette = m_palette();
    if (!palette || !platformPlacesWindows()) return;
    m_settings->SetFormTop2(palette->y());
    m_settings->SetFormLeft2(palette->x());
}

void WindowPlaces::watchImposedSize() {
    if (m_askedAtMs == -1 || platformPlacesWindows() || !m_window->isVisible()) return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_askedAtMs == 0) m_askedAtMs = now;  // the first size the window is shown with
    if (now - m_askedAtMs > 2000) {
        m_askedAtMs = -1;  // later sizes are the user's
        return;
    }
    if (m_window->windowState() == Qt::WindowNoState && m_window->size() != m_askedSize) m_sizeImposed = true;
}

void WindowPlaces::placeToolWindow(QWidget* tool, QSize size) {
    if (!platformPlacesWindows()) return;
    const QWidget& w = *m_window;
    // The tool window's frame is not known before it is first shown: one like the main window's.
    const QSize frame = tool->frameGeometry().size().expandedTo(size + w.frameGeometry().size() - w.size());
    const QWidget* shown = m_page();
    const QRect page(shown->mapToGlobal(QPoint(0, 0)), shown->size());
    QWidget* palette = m_palette();
    const QRect paletteFrame = palette && palette->isVisible() ? palette->frameGeometry() : QRect();
    const QRect screen = w.screen() ? w.screen()->availableGeometry() : QRect();
    tool->move(toolWindowPlace(w.frameGeometry(), page, paletteFrame, frame, screen));
}

void WindowPlaces::showPaletteAbove(bool activate) {
    QWidget* palette = m_palette();
    if (!palette) return;
    palette->show();
    palette->raise();
    if (activate) palette->activateWindow();
    m_paletteMayBeBehind = false;
}

void WindowPlaces::mainWindowActivated() {
    // Where the window system does not keep the palette above, the main window coming forward may
    // cover it: the next right click shows it rather than closing it unseen.
    QWidget* palette = m_palette();
    if (palette && palette->isVisible() && !platformPlacesWindows()) m_paletteMayBeBehind = true;
}

void WindowPlaces::placePaletteFirstTime(int topPanelHeight) {
    QWidget* palette = m_palette();
    if (!palette || !m_paletteUnplaced || !platformPlacesWindows()) return;
    m_paletteUnplaced = false;
    // Beside the main window where the screen has room, else inside its right edge below the
    // button bar, never over the buttons.
    const QWidget& w = *m_window;
    const QRect main = w.frameGeometry();
    const QRect screen = w.screen() ? w.screen()->availableGeometry() : main;
    // The palette's frame is not known before it is first shown: allow for one like the main window's.
    const QSize frame = palette->frameGeometry().size().expandedTo(palette->size() + main.size() - w.size());
    const int top = std::clamp(w.geometry().top() + topPanelHeight, screen.top(),
                               std::max(screen.top(), screen.bottom() + 1 - frame.height()));
    int left;
    if (main.right() + 1 + frame.width() <= screen.right() + 1) left = main.right() + 1;
    else if (main.left() - frame.width() >= screen.left()) left = main.left() - frame.width();
    else left = std::max(screen.left(), main.right() + 1 - frame.width());
    palette->move(left, top);
}

QSize WindowPlaces::frameAllowance() const {
    const QSize known = m_window->frameGeometry().size() - m_window->size();
    if (known.width() > 0 || known.height() > 0) return known;
    const QStyle* style = m_window->style();
    const int border = std::max(style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth), 2);
    const int title = std::max(style->pixelMetric(QStyle::PM_TitleBarHeight), 32);
    return QSize(2 * border, title + 2 * border);
}

}  // namespace tv
