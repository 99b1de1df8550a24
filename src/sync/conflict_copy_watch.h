// Takes in the sync engines' conflict copies of the months no window shows whenever the data folder
// changes (the month shown takes in its own, see month_sync.h): a change notice of the folder, or a
// slow poll where notices do not come (network shares, FUSE folders), starts a look a moment after
// the folder has rested, on a thread of its own, since it reads and writes month files. What it
// took in is said by `taken`, on the thread that made the watch.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class QFileSystemWatcher;
class QTimer;

namespace tv {

class ConflictCopyWatch : public QObject {
    Q_OBJECT
public:
    // Watches `dataFolder` (ending in "/"). A look starts `restMs` after the folder's last change,
    // and every `pollMs` besides.
    explicit ConflictCopyWatch(const QString& dataFolder, int restMs = 1000, int pollMs = 30000, QObject* parent = nullptr);
    // Ends a look in progress between two months and waits for it.
    ~ConflictCopyWatch() override;
    // The month file a window shows (empty: none); its copies are left to its document.
    void setShownFile(const QString& path);
    // Looks once the folder has rested (as a change notice does).
    void lookSoon();

signals:
    // The names of the conflict copies taken in and moved among their months' versions.
    void taken(const QStringList& names);

private:
    void look();
    void lookEnded(const QStringList& names);

    struct Shared {
        std::mutex lock;
        QString shown;  // absolute path
        std::atomic<bool> stop{false};
    };
    QString m_folder;
    std::shared_ptr<Shared> m_shared;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_rest = nullptr;
    QTimer* m_poll = nullptr;
    std::thread m_thread;
    bool m_looking = false;
    bool m_again = false;  // the folder changed during the look: another follows
};

}  // namespace tv
