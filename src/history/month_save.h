// The one routine every save of a month file goes through: it writes the new bytes atomically and
// keeps the content it replaces as a version of the month.
#pragma once

#include <QByteArray>
#include <QString>

namespace tv {

enum class KeepVersion { Yes, No };

struct MonthWrite {
    bool written = false;  // the file holds the new bytes, whole
    QString error;         // why not, when not written
    // The version that now holds the content the save replaced; empty when nothing was kept (no
    // file before, the same bytes, versions not asked for, or keeping failed).
    QString version;
    bool versionFailed = false;  // the file held other content and it could not be kept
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
// Keeping a version never stops a save: a version that could not be kept is reported in the result
// and the new bytes are written all the same. Shows nothing: the caller tells the user.
MonthWrite writeMonthFile(const QString& monthFile, const QByteArray& bytes, KeepVersion keep = KeepVersion::Yes);

}  // namespace tv
