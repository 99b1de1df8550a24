// The main window among the desktop's windows: a second start answered with the desktop's
// activation token (the places are kept by WindowPlaces).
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

}  // namespace tv
