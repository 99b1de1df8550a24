// What the window system lets this program do with its windows' places, and the places chosen with
// that in mind: the main window's place kept in the settings, and where a tool window opens.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace tv {

// Whether the window system reports where a window is and lets a client place its windows. X11 does;
// a Wayland compositor does neither: a window's place reads as 0,0 (or the frame's offset) and a
// move is ignored, the compositor alone placing windows.
bool platformPlacesWindows(const QString& platformName);
// The same for the platform this program runs on (QGuiApplication::platformName()).
bool platformPlacesWindows();

// The main window's place as the settings keep it ([Form] left, top, width, height, state).
struct StoredPlace {
    int left = 0, top = 0, width = 0, height = 0, state = 0;
    bool operator==(const StoredPlace&) const = default;
};

// The main window as it is when its place is kept.
struct WindowNow {
    int state = 0;             // 0 normal, 1 minimised, 2 maximised
    bool known = false;        // `place` and `size` hold the place the window has (or comes back to)
    QPoint place;              // the frame's top-left corner
    QSize size;                // the window's own size, without the frame
    bool sizeImposed = false;  // the size the compositor gave the window (a tile), not one the user chose
};

// What the settings keep of the window's place: the state always; where the window is, only where the
// platform reports it (else the stored place stays as it was, so a session under another window
// system finds it again); its size, unless the compositor imposed it.
StoredPlace placeToStore(const StoredPlace& stored, const WindowNow& now, bool platformPlaces);

// Where a tool window of `size` (its frame) opens for a main window whose frame is `main`, showing
// its page at `page` and its palette at `palette` (empty when it is not shown), on a screen whose
// available area is `screen`: beside the main window when there is room, else inside it at the
// page's edges or at the screen's; wholly on the screen and never over the page's middle nor the
// palette where any such place exists (else at the page's right edge, kept on the screen).
QPoint toolWindowPlace(const QRect& main, const QRect& page, const QRect& palette, const QSize& size,
                       const QRect& screen);

// The middle of a page that tool windows leave free: its central third in each direction.
QRect pageMiddle(const QRect& page);

}  // namespace tv
