#include "sync/data_folder_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace tv {

DataFolderLock::DataFolderLock(const QString& folder, std::chrono::milliseconds staleAfter)
    : m_staleAfter(staleAfter) {
    if (!QDir(folder).exists()) return;
    m_path = folder + lockFileName();
    take();
}

DataFolderLock::~DataFolderLock() = default;

void DataFolderLock::take() {
    m_file = std::make_unique<QLockFile>(m_path);
    // No age limit for a lock of this machine: it is stale only when the copy that wrote it is gone.
    m_file->setStaleLockTime(0);
    if (m_file->tryLock(0)) {
        m_owned = true;
        m_otherMachine.clear();
        return;
    }
    if (m_file->error() != QLockFile::LockFailedError) {
        // Any other error (a read-only folder, say) leaves no lock; saving reports its own failures.
        m_file.reset();
        return;
    }
    qint64 pid = 0;
    QString host, app;
    const bool known = m_file->getLockInfo(&pid, &host, &app);
    if (!known || host.isEmpty() || host == QSysInfo::machineHostName()) {
        m_acquired = false;  // a running copy on this machine
        m_file.reset();
        return;
    }
    // Another machine's copy: alive while it refreshes the lock's time; else its lock is taken over.
    const QDateTime touched = QFileInfo(m_path).lastModified();
    const qint64 age = touched.isValid() ? std::abs(touched.msecsTo(QDateTime::currentDateTime())) : 0;
    if (age > m_staleAfter.count() && m_file->removeStaleLockFile() && m_file->tryLock(0)) {
        m_owned = true;
        m_otherMachine.clear();
        return;
    }
    m_otherMachine = host;
    m_file.reset();
}

void DataFolderLock::refresh() {
    if (m_path.isEmpty() || !m_acquired) return;
    if (!m_owned) {
        take();
        return;
    }
    QFile file(m_path);
    if (file.open(QIODevice::ReadWrite)) file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}

}  // namespace tv
