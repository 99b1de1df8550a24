// The versions of a month file: where they live, their listing, the rule that prunes them, and the
// restore of one.
#pragma once

#include "history/month_save.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace tv {

// How many versions a month keeps: the newest kKeepLatest, and besides them the newest of each of
// the last kKeepDays days (today included, in local time).
inline constexpr int kKeepLatest = 20;
inline constexpr int kKeepDays = 90;

// The versions of data folder/MEPOyyyymm.DAT live in data folder/.versions/MEPOyyyymm/, each a plain
// month file named MEPOyyyymm-yyyyMMdd-HHmmss-zzz-NN.DAT after the moment (UTC) it was replaced: the
// names sort by time, and NN tells apart versions kept within the same millisecond.
QString versionsFolder(const QString& monthFile);

struct MonthVersion {
    QString path;
    QDateTime time;  // when its content was replaced (UTC)
    int sequence = 0;
};
// The month's versions, newest first; none when the folder does not exist.
std::vector<MonthVersion> listVersions(const QString& monthFile);

// Which of the versions (newest first, as listVersions gives them) go under the pruning rule at
// `now`: true for each one to remove.
std::vector<bool> versionsToPrune(const std::vector<MonthVersion>& newestFirst, const QDateTime& now);
// Removes the versions the rule no longer keeps; returns how many went.
int pruneVersions(const QString& monthFile, const QDateTime& now = QDateTime::currentDateTimeUtc());

// Makes the version's content the month's: written through writeMonthFile, so the content it
// replaces becomes a version first and the restore can itself be undone.
MonthWrite restoreVersion(const QString& monthFile, const QString& versionPath);

// Takes a version of the file as it is now (a hard link, or a copy), named after `when`. Returns the
// version's path, or an empty string when it could not be made. Used by writeMonthFile.
QString keepVersionOf(const QString& monthFile, const QDateTime& when);

}  // namespace tv
