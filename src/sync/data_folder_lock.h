// One writer per data folder on each machine: a lock file in the folder. A second copy on this
// machine finds it taken; a copy on another machine (the folder synced between them) is only told
// that the folder is open there too, and takes over a lock its owner stopped refreshing.
#pragma once

#include <QLockFile>
#include <QString>
#include <chrono>
#include <memory>

namespace tv {

class DataFolderLock {
public:
    // How long a lock written on another machine stays good without being refreshed.
    static constexpr std::chrono::minutes kStaleAfter{5};
    // How often the owner refreshes the lock's time (refresh()).
    static constexpr std::chrono::minutes kRefreshEvery{1};

    // Takes the lock of the folder (ending in "/"). A lock left by a copy on this machine that no
    // longer runs is taken over, and so is one from another machine not refreshed for kStaleAfter.
    // A folder that does not exist or cannot hold the lock file counts as taken by nobody.
    explicit DataFolderLock(const QString& folder, std::chrono::milliseconds staleAfter = kStaleAfter);
    ~DataFolderLock();

    // False only when another running copy of the program on this machine holds the folder.
    bool acquired() const { return m_acquired; }
    // The machine whose running copy holds the lock; empty when this copy holds it or nobody does.
    const QString& otherMachine() const { return m_otherMachine; }
    // The owner refreshes the lock's time; a copy without the lock takes over one that has gone
    // stale meanwhile. Call every kRefreshEvery.
    void refresh();
    bool owned() const { return m_owned; }

    static QString lockFileName() { return QStringLiteral(".tovimarelsky.lock"); }

private:
    void take();

    QString m_path;
    std::chrono::milliseconds m_staleAfter;
    std::unique_ptr<QLockFile> m_file;
    QString m_otherMachine;
    bool m_acquired = true;
    bool m_owned = false;
};

}  // namespace tv
