// The copies sync engines leave beside a month file when two machines changed it before either saw
// the other's change: Syncthing keeps one version under the file's name and renames the other
// MEPOyyyymm.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.DAT; Nextcloud names it
// "MEPOyyyymm (conflicted copy YYYY-MM-DD HHMMSS).DAT", ownCloud MEPOyyyymm_conflict-YYYYMMDD-HHMMSS.DAT,
// Dropbox "MEPOyyyymm (HOST's conflicted copy YYYY-MM-DD).DAT". Each is a version of that month
// whose objects belong in it.
#pragma once

#include "scribble/scribble_lines.h"

#include <QString>
#include <QStringList>
#include <cstddef>

namespace tv {

// The name of the month file (MEPOyyyymm.DAT) whose conflict copy `fileName` (a name without a
// folder) is; empty when it is none.
QString monthOfConflictCopy(const QString& fileName);

// The conflict copies beside `monthFile` (full paths), oldest name first.
QStringList conflictCopiesOf(const QString& monthFile);

// Appends to `log` each object of `copy` that `log` lacks, counting equal objects (a copy holding
// an object twice where the log holds it once adds it once). Returns how many were added.
size_t addMissingObjects(ScribbleLines& log, const ScribbleLines& copy);

}  // namespace tv
