// Saving a month's file when another copy of the program (on another machine sharing the folder)
// may have written it meanwhile, and following such changes while the month is shown: the file's
// content is compared with what this copy last loaded or saved, never its time; a change made
// elsewhere is merged object by object into the log here; the file is written only when its content
// would change.
#pragma once

#include "scribble/gml.h"
#include "sync/month_merge.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace tv {

// The month file as this copy last loaded or saved it.
struct KnownMonthFile {
    bool exists = false;
    std::optional<FileContents> contents;  // none: it could not be read
    ScribbleLines lines;                   // the log then (where both copies started from)
    // The machine whose record of the month's objects this copy writes (empty: this machine).
    QString machine;
    // The objects of the log when this copy last recorded what its user did (see object_record.h);
    // none recorded yet: the log as the file held it (`lines`).
    std::optional<std::set<std::string>> recorded;
};

// The bound log has just been loaded from `path` (`loaded`: what was read; none when the file is
// missing or was refused): remembers the file as it is.
KnownMonthFile knownAfterLoad(const QString& path, const std::optional<FileContents>& loaded);

enum class SyncStep {
    Save,        // write the log when the file would change (merging first when it changed elsewhere)
    FollowDisk,  // only when the file changed elsewhere: take that change into the log (merging)
};

struct MonthSync {
    bool ok = true;              // false: a write failed (its messages were shown)
    bool changedElsewhere = false;
    bool written = false;        // the file was written
    bool logReplaced = false;    // the bound log changed (the other side's objects merged in): draw it again
    bool merged = false;
    QString keptAside;           // where the other side's version was kept, when no merge could keep both
    bool keepAsideFailed = false;
    size_t theirsAdded = 0;
    // Sync engines' conflict copies of the month whose objects were taken in and which were then
    // moved among the month's versions (their names as they were).
    QStringList conflictCopies;
};

// Brings the month file at `path` and the bound log together (see SyncStep); `known` is updated to
// what the file holds afterwards. When the other side's file is refused, or a merge would pass the
// object limit, the other side's version is kept beside the file (MEPOyyyymm.DAT.conflict-…) and
// the user is told which file holds it.
// Conflict copies a sync engine left beside the file (see conflict_copies.h) are taken in too: each
// object of theirs the log lacks is added, the file written, and each copy moved among the month's
// versions, so nothing in it is lost and the folder does not fill with them. A copy that is not a
// month file, or whose objects would pass the object limit, stays where it is.
MonthSync syncMonthFile(const QString& path, KnownMonthFile& known, SyncStep step);

// The conflict copies of every month in `dataFolder` (ending in "/") but `except` (the month file
// shown, which its document takes in): each month file gains the objects of its copies it lacks
// (written as any save, keeping the content it replaces as a version), then the copies are moved
// among its versions. A copy or month that is not a month file is left as it is. Returns the
// names of the copies taken in.
QStringList takeInConflictCopiesOfFolder(const QString& dataFolder, const QString& except);
// The same, leaving out each month for which `shown` (asked just before the month is taken up, from
// the thread this runs on) says a window shows it. Safe to run on a thread of its own while the
// window saves and follows the month shown: a month's copies are never taken in by both at once.
// `stop`, once set, ends it between months.
QStringList takeInConflictCopiesOfFolder(const QString& dataFolder, const std::function<bool(const QString& monthFile)>& shown,
                                         const std::atomic<bool>* stop = nullptr);

}  // namespace tv
