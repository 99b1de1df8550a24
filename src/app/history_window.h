// The 履歴 window: the versions of the month shown, newest first, each with its time, its number of
// objects and a small picture of its page; the one chosen is shown large and can be made the month's
// content again.
#pragma once

#include "history/versions.h"
#include "scribble/gml.h"

#include <QDialog>
#include <QImage>
#include <QSize>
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

    // The version chosen to become the month's content; set when the window was accepted.
    const QString& chosenVersion() const { return m_chosen; }
    const std::vector<MonthVersion>& versions() const { return m_versions; }

    QListWidget* list() const { return m_list; }
    QLabel* preview() const { return m_preview; }
    QPushButton* restoreButton() const { return m_restore; }

private:
    void fillList();
    void showChosen();
    void restoreChosen();

    int m_year;
    int m_month;
    QSize m_pageSize;
    PageScribbles m_stamps;  // the stamps only; each version brings its own lines
    VersionListing m_listing;
    std::vector<MonthVersion> m_versions;
    std::vector<ScribbleLines> m_logs;  // each version's lines; empty where it could not be read
    QString m_chosen;
    QListWidget* m_list = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_caption = nullptr;
    QPushButton* m_restore = nullptr;
};

}  // namespace tv
