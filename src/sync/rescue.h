// Rescue files: the month a close or a signal could not save (a full disk, a read-only folder), kept
// in the user's state folder until a later start takes it back into its month file.
#pragma once

#include "scribble/scribble_lines.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace tv {

// $XDG_STATE_HOME/tovimarelsky/rescue/ ($HOME/.local/state when unset), ending in "/".
QString rescueFolder();

struct Rescue {
    QString file;       // the month as the window held it: a month file of its own
    QString monthFile;  // the month file it belongs to
    QDateTime written;  // when it was written (UTC)
};

// Writes `mine`, the log of `monthFile` that could not be saved, as a rescue file, together with
// `base` (the month file's log as this copy last loaded or saved it, where `mine` started from) and
// the month file's path. Tries the state folder, then the temporary folder (when the state folder's
// disk is the full one). A rescue of the same month with the same log is not written twice. Returns
// the rescue file's path, or an empty text with `error` set.
QString writeRescue(const QString& monthFile, const ScribbleLines& mine, const ScribbleLines& base, QString* error);

// The rescue files that belong to month files in `dataFolder` (ending in "/"), oldest first.
std::vector<Rescue> findRescues(const QString& dataFolder);

// Removes a rescue file and what was written beside it.
void removeRescue(const QString& rescueFile);

struct RescueTaken {
    bool ok = false;
    QString error;           // why not, when not
    size_t objectsAdded = 0; // the rescue's objects the month file did not hold
};

// Takes the rescue back into its month file: the objects both kept, then those the month file gained
// since (another copy, a later run), then the rescue's own, merged as two copies' changes are. The
// month file is written through writeMonthFile, so what it held becomes a version. On success the
// rescue's files are removed; on failure they stay for a later try.
RescueTaken takeBackRescue(const Rescue& rescue);

}  // namespace tv
