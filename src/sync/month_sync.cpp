#include "sync/month_sync.h"

#include "common/messages.h"
#include "history/kept_aside.h"
#include "history/versions.h"
#include "sync/conflict_copies.h"
#include "sync/data_folder_lock.h"
#include "sync/object_record.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <iterator>
#include <mutex>

namespace tv {
namespace {

// A month file holding these lines.
QByteArray bytesOfLines(const ScribbleLines& lines) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(lines.byteCount() + 2 * lines.size()));
    for (const std::string_view line : lines) {
        bytes.append(line.data(), static_cast<qsizetype>(line.size()));
        bytes.append("\r\n", 2);
    }
    return bytes;
}

FileContents contentsOfLines(const ScribbleLines& lines) {
    const QByteArray bytes = bytesOfLines(lines);
    return contentsOf(bytes.constData(), bytes.size());
}

bool refused(const MonthFileRead& file) {
    return !file.readable || !HasMonthFormat(file.lines);
}

// The merged lines become the bound log: nothing undone or cleared belongs to it any more, as with
// a log loaded from its file.
void installLog(ScribbleLines&& lines, size_t objects) {
    GmlState& s = gml();
    *s.store = std::move(lines);
    ++s.Revision;
    s.Undone.clear();
    s.Cleared.clear();
    s.ObjectCount = static_cast<int>(objects);
    s.LogFull = s.ObjectCount >= kMaxObjects;
}

bool write(const QString& path, KnownMonthFile& known, MonthSync& result) {
    FileContents written;
    if (!SaveScribbleLog(path, &written)) {
        result.ok = false;
        return false;
    }
    known = KnownMonthFile{true, written, *gml().store, {}, {}};
    result.written = true;
    return true;
}

void keepTheirsAside(const QString& path, MonthSync& result) {
    result.keptAside = keepAside(path, KeptAside::Conflict);
    result.keepAsideFailed = result.keptAside.isEmpty();
    showMessage(MessageIcon::Warning,
                result.keepAsideFailed
                    ? QStringLiteral("この月のデータファイルは別の場所で変更されていましたが、その版を残せませんでした。\r\n%1")
                          .arg(QDir::toNativeSeparators(path))
                    : QStringLiteral("この月のデータファイルは別の場所で変更されていました。\r\n"
                                     "その版は次のファイルに残しました。\r\n%1")
                          .arg(QDir::toNativeSeparators(result.keptAside)));
}

// Held while a month's conflict copies are taken in: the month shown is looked at on the window's
// thread, the other months on a thread of their own (see conflict_copy_watch.h), and a month shown
// meanwhile must not have its copies taken in by both at once.
std::timed_mutex& conflictCopiesLock() {
    static std::timed_mutex lock;
    return lock;
}

void takeInConflictCopies(const QString& path, KnownMonthFile& known, MonthSync& result, const ObjectTallies& tallies) {
    const std::lock_guard<std::timed_mutex> hold(conflictCopiesLock());
    const QStringList copies = conflictCopiesOf(path);
    if (copies.isEmpty()) return;
    ScribbleLines lines = *gml().store;
    size_t added = 0;
    QStringList taken;
    for (const QString& copy : copies) {
        const MonthFileRead read = ReadMonthFile(copy);
        if (refused(read)) continue;
        ScribbleLines trial = lines;
        size_t n = addMissingObjects(trial, read.lines);
        // What some machine removed does not come back from an older copy.
        if (n > 0 && settleByRecords(trial, {}, tallies)) n = 1;  // written again, as it now stands
        if (objectsOf(trial).size() > static_cast<size_t>(kMaxObjects)) continue;
        lines = std::move(trial);
        added += n;
        taken << copy;
    }
    if (taken.isEmpty()) return;
    if (added > 0) {
        const size_t objects = objectsOf(lines).size();
        installLog(std::move(lines), objects);
        result.logReplaced = true;
        result.merged = true;
        // The copies go only once the month file holds what they added.
        if (!write(path, known, result)) return;
    }
    for (const QString& copy : taken) {
        if (keepVersionFrom(path, copy, versionClockNow()).isEmpty()) continue;  // stays beside the file
        if (QFile::remove(copy)) result.conflictCopies << QFileInfo(copy).fileName();
    }
}

MonthSync syncWithFile(const QString& path, KnownMonthFile& known, SyncStep step, const ObjectTallies& tallies);

std::set<std::string> idSet(const ScribbleLines& log) {
    const std::vector<std::string> ids = objectIds(log);
    return {ids.begin(), ids.end()};
}

}  // namespace

MonthSync syncMonthFile(const QString& path, KnownMonthFile& known, SyncStep step) {
    const QString machine = known.machine.isEmpty() ? DataFolderLock::thisMachine() : known.machine;
    // What this machine's user did since the last look (drew, undid, cleared) is recorded before
    // anything is merged, so that every merge, here and elsewhere, knows it.
    const std::set<std::string> before = known.recorded ? *known.recorded : idSet(known.lines);
    const std::set<std::string> now = idSet(*gml().store);
    std::set<std::string> added, removed;
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::inserter(added, added.end()));
    std::set_difference(before.begin(), before.end(), now.begin(), now.end(), std::inserter(removed, removed.end()));
    // An object no record names (drawn before there were records, or elsewhere) was added once
    // when it is first removed: a restore or redo that brings it back then makes it stand again.
    if (!removed.empty()) {
        const ObjectTallies earlier = readObjectRecords(path);
        for (const std::string& id : removed)
            if (!earlier.count(id)) added.insert(id);
    }
    const bool recorded = recordObjects(path, machine, added, removed);
    // Without this machine's own record the others' could take a redone object for removed: the
    // merge goes by the files alone then, and the record is tried again at the next look.
    const ObjectTallies tallies = recorded ? readObjectRecords(path) : ObjectTallies{};

    MonthSync result = syncWithFile(path, known, step, tallies);
    if (result.ok) takeInConflictCopies(path, known, result, tallies);
    if (result.ok) {
        // What another machine removed leaves the log here too, though the file still held it.
        ScribbleLines lines = *gml().store;
        if (settleByRecords(lines, {}, tallies)) {
            const size_t objects = objectsOf(lines).size();
            installLog(std::move(lines), objects);
            result.logReplaced = true;
            result.merged = true;
            write(path, known, result);
        }
    }
    known.machine = machine;
    if (recorded) known.recorded = idSet(*gml().store);
    else known.recorded = before;
    return result;
}

QStringList takeInConflictCopiesOfFolder(const QString& dataFolder, const QString& except) {
    const QString shown = QFileInfo(except).absoluteFilePath();
    return takeInConflictCopiesOfFolder(dataFolder, [&shown](const QString& monthFile) {
        return QFileInfo(monthFile).absoluteFilePath() == shown;
    });
}

QStringList takeInConflictCopiesOfFolder(const QString& dataFolder, const std::function<bool(const QString&)>& shown,
                                         const std::atomic<bool>* stop) {
    QMap<QString, QStringList> byMonth;
    const QDir folder(dataFolder);
    for (const QString& name : folder.entryList({QStringLiteral("MEPO*")}, QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString month = monthOfConflictCopy(name);
        if (month.isEmpty()) continue;
        byMonth[dataFolder + month] << dataFolder + name;
    }
    QStringList taken;
    for (auto it = byMonth.cbegin(); it != byMonth.cend(); ++it) {
        const QString& monthFile = it.key();
        // A copy the month shown took in meanwhile is gone: it reads as refused and is passed over.
        // The window's thread may hold the lock while its message of a failed save is open: a stop
        // asked meanwhile ends the wait.
        std::unique_lock<std::timed_mutex> hold(conflictCopiesLock(), std::defer_lock);
        while (!hold.try_lock_for(std::chrono::milliseconds(50)))
            if (stop && stop->load()) return taken;
        if (shown(monthFile)) continue;
        ScribbleLines lines;
        const bool exists = QFileInfo(monthFile).isFile();
        if (exists) {
            MonthFileRead read = ReadMonthFile(monthFile);
            if (refused(read)) continue;  // its own load keeps it aside and says so
            lines = std::move(read.lines);
        }
        size_t added = 0;
        QStringList fromThisMonth;
        const ObjectTallies tallies = readObjectRecords(monthFile);
        for (const QString& copy : it.value()) {
            const MonthFileRead read = ReadMonthFile(copy);
            if (refused(read)) continue;
            ScribbleLines trial = lines;
            if (trial.empty())
                for (size_t i = 0; i < 3 && i < read.lines.size(); ++i) trial.push_back(read.lines[i]);
            size_t n = addMissingObjects(trial, read.lines);
            // What some machine removed does not come back from an older copy.
            if (n > 0 && settleByRecords(trial, {}, tallies)) n = 1;  // written again, as it now stands
            if (objectsOf(trial).size() > static_cast<size_t>(kMaxObjects)) continue;
            lines = std::move(trial);
            added += n;
            fromThisMonth << copy;
        }
        if (fromThisMonth.isEmpty()) continue;
        if (added > 0 || !exists) {
            if (!writeMonthFile(monthFile, bytesOfLines(lines)).written) continue;  // the copies stay
        }
        for (const QString& copy : fromThisMonth) {
            if (keepVersionFrom(monthFile, copy, versionClockNow()).isEmpty()) continue;
            if (QFile::remove(copy)) taken << QFileInfo(copy).fileName();
        }
    }
    return taken;
}

KnownMonthFile knownAfterLoad(const QString& path, const std::optional<FileContents>& loaded) {
    KnownMonthFile known;
    known.lines = *gml().store;
    if (loaded) {
        known.exists = true;
        known.contents = loaded;
        return known;
    }
    const QFileInfo info(path);
    known.exists = info.isFile();
    FileContents contents;
    if (known.exists && readContents(path, contents)) known.contents = contents;
    return known;
}

namespace {

MonthSync syncWithFile(const QString& path, KnownMonthFile& known, SyncStep step, const ObjectTallies& tallies) {
    MonthSync result;
    const bool exists = QFileInfo(path).isFile();
    MonthFileRead now;
    if (exists) now = ReadMonthFile(path);
    if (exists && known.exists) {
        result.changedElsewhere = now.readable ? known.contents != now.contents : known.contents.has_value();
    } else {
        result.changedElsewhere = exists;  // made elsewhere; a file gone meanwhile is simply written again
    }

    if (!result.changedElsewhere) {
        if (step == SyncStep::FollowDisk) return result;
        // Written only when its content would change, and never for a month that holds nothing.
        const bool same = exists ? now.readable && now.contents == ScribbleLogContents()
                                 : objectsOf(*gml().store).empty();
        if (same) {
            known = KnownMonthFile{exists, exists ? std::optional<FileContents>(now.contents) : std::nullopt, *gml().store, {}, {}};
            return result;
        }
        write(path, known, result);
        return result;
    }

    if (!refused(now)) {
        MergedMonth merged = mergeMonthLogs(known.lines, now.lines, *gml().store);
        // An object either side saved and no machine removed stays, though the other side's file
        // lacks it (a sync engine kept the other machine's file over this one's).
        // Where that would pass the object limit, the merge goes by the files and the other side's
        // version is kept beside the file as before.
        ScribbleLines settled = merged.lines;
        if (settleByRecords(settled, {&now.lines, &*gml().store, &known.lines}, tallies) &&
            objectsOf(settled).size() <= static_cast<size_t>(kMaxObjects)) {
            merged.lines = std::move(settled);
            merged.objects = objectsOf(merged.lines).size();
        }
        if (merged.objects <= static_cast<size_t>(kMaxObjects)) {
            result.merged = true;
            result.theirsAdded = merged.theirsAdded;
            const FileContents mergedContents = contentsOfLines(merged.lines);
            result.logReplaced = mergedContents != ScribbleLogContents();
            if (result.logReplaced) installLog(std::move(merged.lines), merged.objects);
            if (mergedContents == now.contents) {
                known = KnownMonthFile{true, now.contents, *gml().store, {}, {}};  // the file holds it already
                return result;
            }
            write(path, known, result);
            return result;
        }
    }
    // No merge keeps both: the other side's file is refused, or both together pass the object limit.
    keepTheirsAside(path, result);
    write(path, known, result);
    return result;
}

}  // namespace
}  // namespace tv
