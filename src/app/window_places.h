// Where the main window and its tool windows lie on the desktop: the window's place, size and state
// kept in the settings where the window system reports them (on Wayland it does not: the stored
// places stay as they were, and a size the compositor imposed is not kept), the palette's first
// place beside the window and its place kept, tool windows (search, 履歴) opened off the page's
// middle and the palette, and the palette brought above the window.
#pragma once

#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace tv {

class TIni_Main;

class WindowPlaces {
public:
    // `window` is the main window; `page` gives the page in it, `palette` the palette once made
    // (null before).
    WindowPlaces(QWidget* window, TIni_Main* settings, std::function<QWidget*()> page, std::function<QWidget*()> palette);

    enum class StoreWhen { AnyState, NormalOnly };
    // The window's state, and its place and size, into the settings.
    void store(StoreWhen when);
    // The window's place, size and state from the settings.
    void apply();
    // The palette's place into the settings, where the window system reports it.
    void storePalette();
    // A size the compositor gives the window as it first shows it (a tile), differing from the one
    // asked for, is no size the user chose: it is not kept. Watched for a moment after each placing.
    void watchImposedSize();
    // Where a tool window of `size` opens: beside the window, off the page's middle and the palette.
    // Where the compositor places windows, it is left to it (nothing is moved).
    void placeToolWindow(QWidget* tool, QSize size);
    // The palette shown above the main window (raised; with `activate`, made the active window too,
    // which a Wayland compositor needs to bring it forward).
    void showPaletteAbove(bool activate);
    // Set when the main window became the active one while the palette was shown on a window system
    // that does not keep it above: the palette may be behind the main window.
    void mainWindowActivated();
    bool paletteMayBeBehind() const { return m_paletteMayBeBehind; }
    // The palette is shown for the first time: placed beside the window when the settings held no
    // place for it and the window system lets a client place its windows.
    void placePaletteFirstTime(int topPanelHeight);
    void setPaletteUnplaced(bool unplaced) { m_paletteUnplaced = unplaced; }
    // What the window's frame adds to its size: the frame's own once the window system has framed
    // it, else room for a usual title bar and borders.
    QSize frameAllowance() const;

private:
    QWidget* m_window;
    TIni_Main* m_settings;
    std::function<QWidget*()> m_page;
    std::function<QWidget*()> m_palette;
    QSize m_askedSize;
    qint64 m_askedAtMs = -1;
    bool m_sizeImposed = false;
    bool m_paletteMayBeBehind = false;
    bool m_paletteUnplaced = false;
};

}  // namespace tv
