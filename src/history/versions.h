// The versions of a month file: where they live, their order, their listing, the rule that prunes
// them, making room on a full disk, and the restore of one.
#pragma once

#include "history/month_save.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace tv {

// How many versions a month keeps of those this machine made: the newest kKeepLatest, and besides
// them the newest of each of the last kKeepDays days (today included, in local time). On a full
// disk, the newest kKeepWhenFull of each month stay whatever else goes.
inline constexpr int kKeepLatest = 20;
inline constexpr int kKeepDays = 90;
inline constexpr int kKeepWhenFull = 3;

// The versions of data folder/MEPOyyyymm.DAT live in data folder/.versions/MEPOyyyymm/, each a plain
// month file named MEPOyyyymm-yyyyMMdd-HHmmss-zzz-sN-MACHINE.DAT: the moment (UTC, by the clock of the
// machine that kept it) its content was replaced, N the month's sequence, MACHINE the tag of that
// machine. The sequence orders the versions: each new one takes one more than the highest in the
// folder, so it grows with every version this machine keeps whatever its clock says, and a version
// kept after one synced from another machine comes after it. The time is only a label. Versions
// named MEPOyyyymm-yyyyMMdd-HHmmss-zzz-NN.DAT were kept before there were sequences; they come
// before every numbered one, by their time.
QString versionsFolder(const QString& monthFile);

struct MonthVersion {
    QString path;
    QDateTime time;        // when its content was replaced (UTC), as the keeping machine's clock said
    qint64 sequence = 0;   // its place in the month's order; 0 for versions from before sequences
    QString machine;       // the tag of the machine that kept it; empty for versions from before sequences
    int number = 0;        // versions from before sequences: their number within one millisecond
    // Kept here: by this machine, or from before sequences (which cannot tell).
    bool isLocal(const QString& thisMachine) const { return machine.isEmpty() || machine == thisMachine; }
};

// This machine's tag in the versions' names: eight hexadecimal digits from the machine's id.
QString thisMachineTag();

// The clock versions are named and pruned by: the system's, unless a test sets another (empty: the
// system's again).
QDateTime versionClockNow();
void setVersionClock(std::function<QDateTime()> clock);

struct VersionListing {
    std::vector<MonthVersion> versions;  // newest first: by sequence, then time
    // Why the month's versions cannot be read (the folder is a file, or may not be read), in words
    // for the user, naming the folder; empty when they can, or when there are none yet.
    QString problem;
};
VersionListing readVersions(const QString& monthFile);
// The month's versions, newest first; none when the folder does not exist or cannot be read.
std::vector<MonthVersion> listVersions(const QString& monthFile);

// Which of the versions (newest first, as listVersions gives them) go under the pruning rule at
// `now`: true for each one to remove. Only this machine's versions are counted and removed: versions
// another machine kept (through a synced folder) are pruned by that machine, and never take the
// places of this machine's, whatever time their names give.
std::vector<bool> versionsToPrune(const std::vector<MonthVersion>& newestFirst, const QDateTime& now,
                                  const QString& thisMachine = thisMachineTag());
// Removes the versions the rule no longer keeps; returns how many went.
int pruneVersions(const QString& monthFile, const QDateTime& now = versionClockNow());

// Makes room for `bytes` more in the data folder of `monthFile` when its file system has less free:
// removes this machine's versions of any month beyond the newest kKeepWhenFull of that month, the
// oldest first, until there is room or none is left. Returns how many went.
int makeRoomForSave(const QString& monthFile, qint64 bytes);

// Makes the version's content the month's: written through writeMonthFile, so the content it
// replaces becomes a version first and the restore can itself be undone.
MonthWrite restoreVersion(const QString& monthFile, const QString& versionPath);

// Takes a version of the file as it is now (a hard link, or a copy), with the next sequence of the
// month, labelled `when`. Returns the version's path, or an empty string when it could not be made.
QString keepVersionOf(const QString& monthFile, const QDateTime& when);
// The same for another file holding a version of the month (a sync engine's conflict copy): it is
// kept among the month's versions as it is now.
QString keepVersionFrom(const QString& monthFile, const QString& from, const QDateTime& when);

}  // namespace tv
