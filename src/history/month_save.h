// The one routine every save of a month file goes through: it writes the new bytes atomically and
// keeps the content it replaces as a version of the month.
#pragma once

#include <QByteArray>
#include <QString>

namespace tv {

enum class KeepVersion { Yes, No };

// Why a file could not be written, as far as the system tells.
enum class WriteTrouble {
    None,
    NoSpace,       // the file system (or the user's quota) is full
    ReadOnly,      // the file system is mounted read-only
    NoPermission,  // the folder (or the file) may not be written
    NoFolder,      // the folder does not exist, or a part of its path is a file
    FolderInPlace, // a folder has the file's name
    Other,
};

// The cause in words for the user (Japanese, one sentence); empty for None.
QString writeTroubleText(WriteTrouble trouble);

// Why writing `bytes` bytes as `file` failed, from the error number the system gave (0 when not
// known) and from the state of its folder and file system.
WriteTrouble diagnoseWriteFailure(const QString& file, qint64 bytes, int error);

struct MonthWrite {
    bool written = false;  // the file holds the new bytes, whole
    QString error;         // why not, when not written: the system's words
    WriteTrouble trouble = WriteTrouble::None;  // why not, when not written
    // The version that now holds the content the save replaced; empty when nothing was kept (no
    // file before, the same bytes, versions not asked for, or keeping failed).
    QString version;
    bool versionFailed = false;  // the file held other content and it could not be kept
    // Older versions removed because the file system was full, to make room for this save.
    int versionsRemovedForRoom = 0;
};

// Writes `bytes` as the month file `monthFile`, whoever saves (a month change, the close, the
// background save, a restore, a merge): every write of a month file goes through here, so that the
// content it replaces is kept exactly once.
//
// The bytes go to a temporary file beside the old one and reach the disk; when the old file's content
// differs from them (and `keep` is Yes), a hard link to the old file is made in the month's versions
// folder (a copy where the file system has no links); only then does the temporary file take the old
// one's name. A crash at any moment leaves the old file under its name or as a version, whole. A save
// of the content the file already holds keeps nothing. After a version was kept, the month's versions
// are pruned (see pruneVersions); never before the new file is in place.
//
// When the file system is full, older versions are removed to make room (see makeRoomForSave) and
// the save is tried once more; the result says how many went.
//
// Keeping a version never stops a save: a version that could not be kept is reported in the result
// and the new bytes are written all the same. Shows nothing: the caller tells the user.
MonthWrite writeMonthFile(const QString& monthFile, const QByteArray& bytes, KeepVersion keep = KeepVersion::Yes);

}  // namespace tv
