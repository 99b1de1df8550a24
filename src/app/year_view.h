// The year at a glance: the twelve months of a year drawn small by the window's page routine, over
// the whole main window. A click or Enter shows a month, PageUp / PageDown and the wheel change the
// year, Escape goes back. The small pages are drawn on worker threads and kept while their month
// file (and the style, the size and the day) stay as they were.
#pragma once

#include "scribble/gml.h"

#include <QDate>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QToolButton;

namespace tv {

class YearView : public QWidget {
    Q_OBJECT
public:
    // What the view draws from: the data folder (ending in "/"), the program's stamps, the window's
    // picture (whose shape and look the small pages keep), today, and the month the window shows
    // with its log as it is in memory, saved or not.
    struct Sources {
        QString dataFolder;
        PageScribbles stamps;
        QSize picture{841, 548};
        QDate today;
        int shownYear = 0;
        int shownMonth = 0;
        std::shared_ptr<const ScribbleLines> shownLines;
        size_t style = 0;  // a fingerprint of the style settings
    };

    // Covers `parent` whole and follows its size.
    explicit YearView(QWidget* parent);
    ~YearView() override;  // waits for the pages being drawn

    // Shows the year of the month shown, with that month chosen.
    void open(Sources sources);
    // While the view is open: what it draws from changed (the month shown edited, undone or cleared,
    // the style set anew). The year and the month chosen stay; pages whose sources changed are drawn
    // again. Pages are also looked at again whenever the window becomes active, so a background
    // picture or a month file changed elsewhere is seen on coming back.
    void refresh(Sources sources);
    int year() const { return m_year; }
    void setYear(int year);
    int chosenMonth() const { return m_chosen; }

    // Where month m (1 to 12) lies, in the view's coordinates; its page as drawn, null until it is.
    QRect pageRect(int month) const;
    QImage page(int month) const;
    bool pagesReady() const;
    // Waits for the pages being drawn to arrive (tests; hiding).
    void finishDrawing();
    // How many pages have been drawn since the view was made (a page taken from the store is not).
    int pagesDrawn() const { return m_drawn; }

    std::function<void(int year, int month)> onOpenMonth;
    std::function<void()> onBack;
    std::function<void(int year)> onPrint;
    std::function<void(int year)> onPlanner;

    QToolButton* backButton() const { return m_back; }
    QToolButton* printButton() const { return m_print; }
    QToolButton* plannerButton() const { return m_planner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What a small page was drawn from; a page is drawn again when any of it changes.
    struct Key {
        int year = 0;
        int month = 0;
        QSize size;
        int referenceWidth = 0;
        qreal scale = 1.0;
        qint64 fileSize = -1;  // -1: no file
        qint64 fileTime = 0;   // modification time in milliseconds
        quint64 shownRevision = 0;  // for the month shown: a hash of its lines in memory
        size_t style = 0;
        QDate today;
        size_t events = 0;  // a hash of the month's appointments from the calendar files
        size_t pictures = 0;  // the background pictures the month is drawn with: names, sizes, times
        bool operator==(const Key&) const = default;
    };
    // The background pictures of the data folder ("backmain…" and "backym…"), listed once for all
    // twelve keys.
    struct Pictures;
    Key keyOf(int month, const Pictures& pictures) const;
    void requestPages();
    void pageArrived(const Key& key, const QImage& image);
    void layoutGrid();
    int monthAt(QPoint at) const;
    void choose(int month);
    void updateTitle();

    Sources m_sources;
    quint64 m_shownHash = 0;
    int m_year = 2000;
    int m_chosen = 1;
    int m_wheelSum = 0;
    int m_drawn = 0;
    std::array<QRect, 12> m_rects{};
    int m_columns = 4;
    std::array<Key, 12> m_wanted{};  // the key each month's page must have
    struct Stored {
        Key key;
        QImage image;
    };
    QHash<int, Stored> m_store;   // by year * 12 + month - 1
    QHash<int, Key> m_inFlight;   // pages being drawn
    // The pages handed to the pool and not yet finished with. Waiting for them leaves the pool's
    // threads running: a thread keeps the fonts it loaded (Qt's font cache is per thread), which
    // QThreadPool::waitForDone would end with the threads.
    void waitForPages();
    QMutex m_pendingLock;
    QWaitCondition m_pendingDone;
    int m_pending = 0;
    // Pages handed out before the view was hidden are passed over, not drawn.
    std::atomic<quint64> m_generation{0};
    QThreadPool m_pool;
    QLabel* m_title = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_prevYear = nullptr;
    QToolButton* m_nextYear = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_planner = nullptr;
};

// A fingerprint of the style settings the page is drawn from.
class TIni_Main;
size_t styleFingerprint(const TIni_Main& ini);

}  // namespace tv
