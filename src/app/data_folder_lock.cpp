#include "app/data_folder_lock.h"

#include <QDir>

namespace tv {

DataFolderLock::DataFolderLock(const QString& folder) {
    if (!QDir(folder).exists()) return;
    m_file = std::make_unique<QLockFile>(folder + lockFileName());
    // No age limit: a lock is stale only when the copy that wrote it is gone.
    m_file->setStaleLockTime(0);
    if (m_file->tryLock(0)) return;
    if (m_file->error() == QLockFile::LockFailedError) {
        m_acquired = false;
    }
    // Any other error (a read-only folder, say) leaves no lock; saving reports its own failures.
    m_file.reset();
}

}  // namespace tv
