// The search window: a field for the text to find, the texts written in any month that hold it
// (newest first, the part that matched marked), and a jump to a date typed in the field. The search
// runs on a thread of its own and starts again, the one before given up, as the user types on.
#pragma once

#include "search/date_query.h"
#include "search/folder_search.h"

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace tv {

// What a search looks through, taken on the window's thread when it starts.
struct SearchSources {
    QString dataFolder;
    PageLayout layout;
    std::optional<MonthInMemory> shown;  // the month shown, as it is in memory now
};

class SearchPanel : public QWidget {
    Q_OBJECT
public:
    explicit SearchPanel(QWidget* parent = nullptr);
    ~SearchPanel() override;

    // Set by the window: where to search, and what to show for a hit or a date.
    std::function<SearchSources()> sources;
    std::function<void(const SearchHit&)> showHit;
    std::function<void(const DateQuery&)> showDate;
    // A key of what the month in memory holds (its month, its log's revision, the text being typed):
    // while the window shows results, a change of the key searches again, so the results follow the
    // month when it is cleared, restored, merged, reloaded or typed into.
    std::function<QString()> contentKey;

    // Shows the window with the field ready for typing (the text already in it selected).
    void open();
    // How long typing must pause before a search starts.
    void setPauseMs(int ms);
    // True while a search runs for the text in the field.
    bool searching() const { return m_running; }

    QLineEdit* edFind = nullptr;
    QPushButton* btnDate = nullptr;  // "yyyy年m月d日を表示", shown while the field holds a date
    QListWidget* lstFound = nullptr;
    QLabel* lblStatus = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textEdited();
    void startSearch();
    void showResult(quint64 generation, const FolderSearchResult& result);
    void activate(QListWidgetItem* item);
    void activateCurrent();

    // The search thread hands its result over here, under the lock, and asks the window's thread
    // to take it (the lock, not the event queue, is what orders the two threads' use of it).
    Q_INVOKABLE void takeResult();
    struct Result {
        quint64 generation = 0;
        FolderSearchResult found;
    };

    void followContent();

    QTimer* m_pause = nullptr;
    QTimer* m_follow = nullptr;
    QString m_searchedKey;   // contentKey() when the latest search started
    QString m_searchedText;  // the text the latest search looks for
    QString m_listedText;    // the text whose results are listed
    std::thread m_worker;  // the latest search; one given up ends at its next check
    std::mutex m_resultLock;
    std::optional<Result> m_result;
    std::shared_ptr<std::atomic<bool>> m_cancel;  // the running search's
    quint64 m_generation = 0;
    bool m_running = false;
    std::optional<DateQuery> m_date;
    std::vector<SearchHit> m_hits;  // newest first, as listed
};

}  // namespace tv
