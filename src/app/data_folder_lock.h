// One writer per data folder: a lock file in the folder that a second copy of the program finds taken.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace tv {

class DataFolderLock {
public:
    // Takes the lock of the folder (ending in "/"). A lock left by a copy that no longer runs is taken
    // over. A folder that does not exist or cannot hold the lock file counts as taken by nobody.
    explicit DataFolderLock(const QString& folder);
    // False only when another running copy of the program holds the folder.
    bool acquired() const { return m_acquired; }
    static QString lockFileName() { return QStringLiteral(".tovimarelsky.lock"); }

private:
    std::unique_ptr<QLockFile> m_file;
    bool m_acquired = true;
};

}  // namespace tv
