// What the palette window needs from the main window, which implements it. The palette sends
// commands and shows what it is told: it never touches the month's log or the page itself.
#pragma once

#include <QColor>
#include <QFont>

class QKeyEvent;

namespace tv {

class PaletteHost {
public:
    virtual ~PaletteHost() = default;
    // Draws the chosen parts (PagePart) of the month shown onto the whole page picture; with the
    // scribbles, the log's count follows the replay. Throws what drawing throws.
    virtual void drawMonthPage(unsigned parts) = 0;
    // The page picture changed and must be shown again.
    virtual void pageChanged() = 0;
    // Hides the text box InputMemo and its four handles; a text being typed is committed first.
    virtual void hideTextBox() = 0;
    // The text box takes the text tool's font.
    virtual void setTextFont(const QFont& font) = 0;
    // The text box shows typed text in the colour chosen in the font dialog.
    virtual void setTextColor(const QColor& color) = 0;
    // The main window's clear command: asks, then empties the log and redraws the page.
    virtual void NClearClick() = 0;
    // Scribble mode ended with the palette's closing: raise "書きなぐり", arrow cursor on the page.
    virtual void scribbleModeEnded() = 0;
    // A drag on the page still in progress ends before the palette touches the log or the page.
    virtual void endGesture() {}
    // A key pressed while the palette is the active window: the main window acts on its own keys
    // (month, print, close, undo and redo) as it does with its own focus. True when it took the key.
    virtual bool paletteKey(QKeyEvent* /*event*/) { return false; }
    // A tool was chosen on the palette (the page's pointer shows it).
    virtual void toolChosen() {}
    // Takes back the object undone last, when there is one, and shows the page with it.
    virtual void redoLastObject() = 0;
    // The palette's Undo (and Backspace): the last object taken back, the page shown without it.
    virtual void undoLastObject() = 0;
    // What the palette's gauge shows of the month's log.
    struct LogGauge {
        int lines = 0;
        int objects = 0;
        bool full = false;
    };
    virtual LogGauge logGauge() const = 0;
};

}  // namespace tv
