#include "sync/conflict_copy_watch.h"

#include "sync/month_sync.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaObject>
#include <QTimer>

namespace tv {

ConflictCopyWatch::ConflictCopyWatch(const QString& dataFolder, int restMs, int pollMs, QObject* parent)
    : QObject(parent), m_folder(dataFolder), m_shared(std::make_shared<Shared>()) {
    m_rest = new QTimer(this);
    m_rest->setSingleShot(true);
    m_rest->setInterval(restMs);
    connect(m_rest, &QTimer::timeout, this, &ConflictCopyWatch::look);
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &ConflictCopyWatch::lookSoon);
    if (QFileInfo(m_folder).isDir()) m_watcher->addPath(m_folder);
    m_poll = new QTimer(this);
    m_poll->setInterval(pollMs);
    connect(m_poll, &QTimer::timeout, this, &ConflictCopyWatch::lookSoon);
    m_poll->start();
}

ConflictCopyWatch::~ConflictCopyWatch() {
    m_shared->stop = true;
    if (m_thread.joinable()) m_thread.join();
}

void ConflictCopyWatch::setShownFile(const QString& path) {
    const std::lock_guard<std::mutex> hold(m_shared->lock);
    m_shared->shown = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

void ConflictCopyWatch::lookSoon() {
    // Each change starts the rest again: a sync engine writing several files is looked at once.
    m_rest->start();
}

void ConflictCopyWatch::look() {
    if (m_looking) {
        m_again = true;
        return;
    }
    if (m_thread.joinable()) m_thread.join();  // ended already: its result came
    m_looking = true;
    m_again = false;
    m_thread = std::thread([this, folder = m_folder, shared = m_shared] {
        const QStringList names = takeInConflictCopiesOfFolder(
            folder,
            [&shared](const QString& monthFile) {
                const std::lock_guard<std::mutex> hold(shared->lock);
                return QFileInfo(monthFile).absoluteFilePath() == shared->shown;
            },
            &shared->stop);
        // The watch lives until this thread ends (its destructor waits): the answer is queued to it,
        // and dropped by Qt when it is gone before the answer is handled.
        if (shared->stop) return;
        QMetaObject::invokeMethod(this, [this, names] { lookEnded(names); }, Qt::QueuedConnection);
    });
}

void ConflictCopyWatch::lookEnded(const QStringList& names) {
    m_looking = false;
    if (!names.isEmpty()) emit taken(names);
    if (m_again) lookSoon();
}

}  // namespace tv
