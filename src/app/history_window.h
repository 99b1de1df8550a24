// The 履歴 window: the versions of the month shown, newest first, each with its time, its number of
// objects and a small picture of its page; the one chosen is shown large and can be made the month's
// content again.
#pragma once

#include "history/versions.h"
#include "scribble/gml.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QThreadPool>
#include <deque>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace tv {

// A month page as it was: drawn by the window's page routine from `lines` (null: no scribbles) at
// `size`, with the program's stamps. `objects` receives the number of objects the replay found.
QImage drawVersionPage(int year, int month, QSize size, const ScribbleLines* lines, const PageScribbles& stamps,
                       int* objects = nullptr);

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    // The versions of `monthFile`, the month `year`/`month`; pages are drawn in the shape of
    // `pageSize` (the main window's picture) with the stamps of `stamps`.
    HistoryWindow(const QString& monthFile, int year, int month, QSize pageSize, const PageScribbles& stamps,
                  QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // The version chosen to become the month's content; set when the window was accepted.
    const QString& chosenVersion() const { return m_chosen; }
    const std::vector<MonthVersion>& versions() const { return m_versions; }

    QListWidget* list() const { return m_list; }
    QLabel* preview() const { return m_preview; }
    QPushButton* restoreButton() const { return m_restore; }

    // Small pages drawn so far, and whether the rows in view all have theirs.
    int thumbnailsDrawn() const { return m_drawn; }
    int thumbnailsKept() const { return static_cast<int>(m_iconRows.size()); }
    bool visibleThumbnailsReady() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillList();
    void showChosen();
    void restoreChosen();
    // The small pages are drawn on demand, for the rows in view (and a few beyond), on worker
    // threads; at most kCachedIcons are kept, those furthest from the view given up first.
    std::pair<int, int> rowsInView() const;
    void requestVisible();
    void thumbnailArrived(int row, const QImage& image, int objects);
    void setRowText(int row);

    int m_year;
    int m_month;
    QSize m_pageSize;
    PageScribbles m_stamps;  // the stamps only; each version brings its own lines
    VersionListing m_listing;
    std::vector<MonthVersion> m_versions;
    ScribbleLines m_chosenLines;  // the lines of the version shown large; empty where it cannot be read
    std::vector<int> m_objects;   // per row: its objects, -1 unreadable, -2 not known yet
    std::vector<bool> m_hasIcon;  // per row: its small page is set
    std::vector<bool> m_inFlight; // per row: its small page is being drawn
    std::deque<int> m_iconRows;   // rows with a small page, in the order they got it
    QPixmap m_placeholder;
    int m_drawn = 0;
    QThreadPool m_pool;
    QString m_chosen;
    QListWidget* m_list = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_caption = nullptr;
    QPushButton* m_restore = nullptr;
};

}  // namespace tv
