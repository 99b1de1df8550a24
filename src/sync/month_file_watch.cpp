/*
 * Reduces folder notices, file notices and a timer to one check: a fresh look at the month file is
 * compared with the last one, and a signal goes out only when they differ. Setting the file takes
 * the first look and also starts, redirects or ends the watch over the folder's other months.
 */
#include "sync/month_file_watch.h"

#include "sync/conflict_copies.h"
#include "sync/conflict_copy_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace tv {

MonthFileWatch::MonthFileWatch(int pollMs, QObject* parent) : QObject(parent) {
    m_watcher = new QFileSystemWatcher(this);
    // A save elsewhere replaces the file by renaming a new one over it: the folder sees that, and
    // the file is watched again under its name.
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &MonthFileWatch::noticed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &MonthFileWatch::noticed);
    m_poll = new QTimer(this);
    m_poll->setInterval(pollMs);
    connect(m_poll, &QTimer::timeout, this, &MonthFileWatch::poll);
}

MonthFileWatch::Look MonthFileWatch::look() const {
    const QFileInfo info(m_path);
    const qsizetype copies = conflictCopiesOf(m_path).size();
    // Two looks at a missing file compare equal, so its absence is signalled once and not at every
    // poll.
    if (!info.isFile()) return {false, 0, {}, copies};
    return {true, info.size(), info.lastModified(), copies};
}

void MonthFileWatch::setFile(const QString& path) {
    if (!m_watcher->files().isEmpty()) m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty()) m_watcher->removePaths(m_watcher->directories());
    m_path = path;
    const QString folder = m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath();
    // Another month of the same folder keeps this watch and only changes its shown file below.
    if (m_otherMonths && (folder.isEmpty() || m_otherMonthsFolder != folder)) {
        delete m_otherMonths;  // waits for a look in progress
        m_otherMonths = nullptr;
    }
    if (m_path.isEmpty()) {
        m_poll->stop();
        return;
    }
    if (!m_otherMonths) {
        m_otherMonths = new ConflictCopyWatch(folder + QLatin1Char('/'), 1000, 30000, this);
        m_otherMonthsFolder = folder;
        connect(m_otherMonths, &ConflictCopyWatch::taken, this, &MonthFileWatch::otherConflictCopiesTaken);
    }
    m_otherMonths->setShownFile(m_path);
    // The starting point for comparison, so that opening a month does not itself count as a
    // change.
    m_last = look();
    m_watcher->addPath(folder);
    if (m_last.exists) m_watcher->addPath(m_path);
    m_poll->start();
}

void MonthFileWatch::noticed() {
    if (m_path.isEmpty()) return;
    // The system's watch ends when the file is replaced or removed, so it is set again once the
    // name exists.
    if (QFileInfo(m_path).isFile() && !m_watcher->files().contains(m_path)) m_watcher->addPath(m_path);
    const Look now = look();
    if (now == m_last) return;  // another file of the folder
    m_last = now;
    emit mayHaveChanged();
}

void MonthFileWatch::poll() { noticed(); }

}  // namespace tv
