// One writer per data folder on each machine, and a note of the other machines that have the folder
// open (the folder synced between them).
//
// On this machine a start is refused only when a running copy answers on the folder's instance
// channel: what a file says never shuts anyone out, however it was left (empty, cut off, garbled,
// or written by another machine). Two starts at the same moment are kept apart by a lock file
// outside the data folder (in the temporary folder, never synced); a copy that holds it listens
// on the channel shortly after.
//
// Across machines nothing is locked: each machine writes only its own presence file in the data
// folder (.sync/MACHINE/presence, with its host name and a time that every refresh changes), so
// no two machines ever write the same file and a sync engine never has a conflict to resolve.
#pragma once

#include <QString>
#include <chrono>
#include <memory>

class QLockFile;

namespace tv {

class DataFolderLock {
public:
    // How long another machine's presence stays good without being refreshed.
    static constexpr std::chrono::minutes kStaleAfter{5};
    // How often the owner refreshes its presence (refresh()).
    static constexpr std::chrono::minutes kRefreshEvery{1};
    // How long a start waits for the channel of a copy on this machine that holds the local lock
    // but does not listen yet (it is starting at the same moment).
    static constexpr std::chrono::milliseconds kWaitForChannel{3000};

    // Takes the folder (ending in "/") for this copy. `machine` names this machine's own folder
    // under .sync/ (empty: this machine's id, see thisMachine()). A folder that does not exist or
    // cannot be written counts as taken by nobody.
    explicit DataFolderLock(const QString& folder, std::chrono::milliseconds staleAfter = kStaleAfter,
                            const QString& machine = QString());
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // False only when another running copy on this machine answered on the folder's channel.
    bool acquired() const { return m_acquired; }
    // This copy writes the folder (the same as acquired(); kept for the channel's set-up).
    bool owned() const { return m_acquired; }
    // The host name of another machine whose copy has the folder open (its presence is fresh);
    // empty when there is none.
    const QString& otherMachine() const { return m_otherMachine; }
    // Writes this machine's presence again (a new time inside) and looks at the other machines'.
    // Call every kRefreshEvery.
    void refresh();

    // This machine's name for its folder under .sync/: its machine id, or its host name where
    // there is no id; only letters, digits, '-' and '_'.
    static QString thisMachine();
    // The folder (ending in "/") that only `machine` writes: DATA/.sync/MACHINE/.
    static QString machineFolder(const QString& folder, const QString& machine);
    // The lock outside the data folder that keeps two starts on this machine apart.
    static QString localLockPath(const QString& folder);
    static QString presenceFileName() { return QStringLiteral("presence"); }

private:
    void writePresence();
    void readOthers();

    QString m_folder;
    QString m_machine;
    std::chrono::milliseconds m_staleAfter;
    std::unique_ptr<QLockFile> m_local;
    QString m_otherMachine;
    bool m_acquired = true;
};

}  // namespace tv
