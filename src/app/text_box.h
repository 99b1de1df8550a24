// The text box on the page: the box the text tool's drag opens, its four handles (move, width,
// height, size), and the commit that draws the typed text and records it into the month it was
// typed on. The box belongs to the main window; the window tells it when to open, span, close and
// commit, and the box tells the window what part of the page it drew.
#pragma once

#include "month/month_document.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <array>
#include <functional>

class QPlainTextEdit;
class QWidget;
class QFont;
class QColor;

namespace tv {

class PageView;

class TextBox : public QObject {
    Q_OBJECT
public:
    struct Host {
        QWidget* window = nullptr;  // the box and its handles are its children
        PageView* page = nullptr;
        int pageTop = 0;  // where the page starts in the window
        std::function<MonthDocument*()> document;
        std::function<bool()> closed;                      // the window closed: nothing is committed
        std::function<void(const QRect&)> showChangedPart;  // in picture pixels
        std::function<void()> committed;                   // an object was recorded (the palette's gauge)
        std::function<void()> dropGesture;                 // a handle pressed: the page's drag is over
        std::function<void(QWidget*)> watchKeys;           // the window sees the box's keys first
    };
    explicit TextBox(Host host);

    // The box, made when first asked for (the start does not build it).
    QPlainTextEdit* edit();
    // The box when it has been made; null before.
    QPlainTextEdit* madeEdit() const { return m_edit; }
    // The four handles, made with the box's owner: move (1), width (2), height (3), size (4).
    QWidget* handle(int tag) const { return m_handles[static_cast<size_t>(tag - 1)]; }

    // The box is on screen.
    bool shown() const;
    // The text in the box while it is on screen; empty otherwise.
    QString typed() const;
    // A text is being typed: the box is on screen, has the window's focus and holds a text.
    bool typing() const;
    // A handle is being dragged.
    bool handleDragged() const { return m_handleMode != -1; }
    // A handle drag ends as its release would: the handles come back around the box.
    void endHandleDrag();

    // The text tool's drag: the box opened at the press (false when the log is full and no box
    // opens), spanned by the drag, focused at its end.
    bool open(QPoint at);
    void span(QPoint down, QPoint to);
    void ready();
    // The box loses the focus (its text is committed), whether or not the window is active.
    void leave();
    // The box and its handles put away (nothing is committed here).
    void close();
    // Draws the typed text where the box stands and records it into the month shown (once: the
    // same text committed again records nothing).
    void commit();
    // The lines of the object the commit would record now (without its closing "!!"); empty when
    // nothing is being typed or its text stands committed already. Search finds the text there.
    std::vector<std::string> pendingObject() const;

    void setFont(const QFont& font);
    void setColor(const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a commit of `text` records and where it draws, from the box's place and font.
    struct Record;
    Record recordOf(const QString& text) const;
    void placeHandles();
    void handlePress(QWidget* handle);
    void handleMove(int x, int y);
    void handleRelease();

    Host m_host;
    QPlainTextEdit* m_edit = nullptr;
    std::array<QWidget*, 4> m_handles{};
    int m_handleMode = -1, m_handleOffsetX = 0, m_handleOffsetY = 0;
};

}  // namespace tv
