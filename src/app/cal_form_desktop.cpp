// The main window among the desktop's windows: what is kept of its place where the window system
// reports places and where it does not (Wayland), where tool windows open, the palette kept in sight,
// a second start answered with the desktop's activation token, and a status bar that fits its text.
#include "app/cal_form.h"

#include "app/page_view.h"
#include "dialogs/desktop_place.h"
#include "palette/write_form.h"
#include "settings/ini_main.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace tv {

void TCalForm::storePalettePlace() {
    // Where the window system does not say where the palette is, its stored place stays.
    if (!m_palette || !platformPlacesWindows()) return;
    IniMain->SetFormTop2(m_palette->y());
    IniMain->SetFormLeft2(m_palette->x());
}

void TCalForm::watchImposedSize() {
    if (m_askedAtMs == -1 || platformPlacesWindows() || !isVisible()) return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_askedAtMs == 0) m_askedAtMs = now;  // the first size the window is shown with
    if (now - m_askedAtMs > 2000) {
        m_askedAtMs = -1;  // later sizes are the user's
        return;
    }
    if (windowState() == Qt::WindowNoState && size() != m_askedSize) m_sizeImposed = true;
}

void TCalForm::placeToolWindow(QWidget* tool, QSize size) {
    if (!platformPlacesWindows()) return;
    // The tool window's frame is not known before it is first shown: one like the main window's.
    const QSize frame = tool->frameGeometry().size().expandedTo(size + frameGeometry().size() - this->size());
    const QRect page(MainImg->mapToGlobal(QPoint(0, 0)), MainImg->size());
    const QRect palette = m_palette && m_palette->isVisible() ? m_palette->frameGeometry() : QRect();
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    tool->move(toolWindowPlace(frameGeometry(), page, palette, frame, screen));
}

void TCalForm::showPaletteAbove(bool activate) {
    if (!m_palette) return;
    m_palette->show();
    m_palette->raise();
    if (activate) m_palette->activateWindow();
    m_paletteMayBeBehind = false;
}

void TCalForm::bringForward(const QByteArray& token) {
    if (m_closed) return;
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    // A Wayland compositor raises a window only with an activation token: the one the desktop gave
    // the second start, read by the platform from the environment as the window is activated.
    if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token);
    activateWindow();
    if (!token.isEmpty()) qunsetenv("XDG_ACTIVATION_TOKEN");
    // Without a token a compositor keeps the window where it is: it is marked as wanting attention.
    else if (!platformPlacesWindows()) QApplication::alert(this);
}

void TCalForm::fitClockPanel() {
    // The longest texts the clock shows in this locale: two-digit months, days and hours, morning
    // and afternoon.
    const QLocale locale;
    const QFontMetrics metrics(CalPanelClock->font());
    int widest = 0;
    for (const QDate date : {QDate(2026, 12, 28), QDate(2026, 10, 30), QDate(2026, 9, 29)}) {
        for (const QTime time : {QTime(23, 58, 58), QTime(11, 58, 58), QTime(20, 48, 48), QTime(8, 48, 48)})
            widest = std::max(widest, metrics.horizontalAdvance(clockText(locale, QDateTime(date, time))));
    }
    const int frame = 2 * CalPanelClock->frameWidth() + 2 * CalPanelClock->margin() + metrics.averageCharWidth();
    CalPanelClock->setFixedWidth(widest + frame);
}

QSize TCalForm::frameAllowance() const {
    const QSize known = frameGeometry().size() - size();
    if (known.width() > 0 || known.height() > 0) return known;
    const int border = std::max(style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth), 2);
    const int title = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), 32);
    return QSize(2 * border, title + 2 * border);
}

}  // namespace tv
