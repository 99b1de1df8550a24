// The versions folder of a month: versions made by link or copy, listed, pruned and restored.
#include "history/versions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace tv {
namespace {

// Versions kept within one millisecond are numbered 00..99.
constexpr int kMaxSequence = 100;
// A copy being made is written under this prefix and renamed once whole; one left by a crash goes at
// the next prune, once it is clearly not being written any more.
const QString kCopyPrefix = QStringLiteral(".keep-");
constexpr qint64 kLeftoverAgeSecs = 3600;

QString monthStem(const QString& monthFile) { return QFileInfo(monthFile).completeBaseName(); }

QString versionName(const QString& monthFile, const QDateTime& when, int sequence) {
    return versionsFolder(monthFile) + monthStem(monthFile) + QLatin1Char('-') +
           when.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QLatin1Char('-') +
           QStringLiteral("%1").arg(sequence, 2, 10, QLatin1Char('0')) + QStringLiteral(".DAT");
}

// Errors of a file system that cannot link files (or not this one): a copy is made instead.
bool linksImpossible(int error) {
    return error == EPERM || error == EXDEV || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK ||
           error == ENOSYS;
}

// The version as a copy: written whole under a temporary name, on the disk, then given the first
// free version name.
QString copyVersion(const QString& monthFile, const QDateTime& when, int firstSequence) {
    QFile source(monthFile);
    if (!source.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) return {};
    QTemporaryFile copy(versionsFolder(monthFile) + kCopyPrefix + QStringLiteral("XXXXXX"));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush() || ::fsync(copy.handle()) != 0) return {};
    copy.close();
    for (int n = firstSequence; n < kMaxSequence; ++n) {
        const QString name = versionName(monthFile, when, n);
        if (copy.rename(name)) {  // never over an existing file
            copy.setAutoRemove(false);
            return name;
        }
        if (!QFileInfo::exists(name)) return {};
    }
    return {};
}

// yyyyMMdd-HHmmss-zzz (UTC), the digits already checked; read field by field rather than through
// QDateTime::fromString, whose format parsing showed in the processor time of every save that prunes.
QDateTime parseStamp(QStringView stamp) {
    const auto at = [&](qsizetype from, qsizetype length) { return stamp.mid(from, length).toInt(); };
    const QDate date(at(0, 4), at(4, 2), at(6, 2));
    const QTime time(at(9, 2), at(11, 2), at(13, 2), at(16, 3));
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time, Qt::UTC);
}

}  // namespace

QString versionsFolder(const QString& monthFile) {
    return QFileInfo(monthFile).path() + QStringLiteral("/.versions/") + monthStem(monthFile) + QLatin1Char('/');
}

QString keepVersionOf(const QString& monthFile, const QDateTime& when) {
    if (!QDir().mkpath(versionsFolder(monthFile))) return {};
    const QByteArray source = QFile::encodeName(monthFile);
    for (int n = 0; n < kMaxSequence; ++n) {
        const QString name = versionName(monthFile, when, n);
        // A month file that is a symbolic link is kept as the file it points to.
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, QFile::encodeName(name).constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            return name;
        }
        if (errno == EEXIST) continue;
        if (linksImpossible(errno)) return copyVersion(monthFile, when, n);
        return {};
    }
    return {};
}

std::vector<MonthVersion> listVersions(const QString& monthFile) {
    const QString stem = monthStem(monthFile);
    static const QRegularExpression pattern(
        QStringLiteral("^-(\\d{8}-\\d{6}-\\d{3})-(\\d{2})\\.DAT$"));
    std::vector<MonthVersion> found;
    const QDir folder(versionsFolder(monthFile));
    for (const QString& name : folder.entryList({stem + QStringLiteral("-*.DAT")}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = pattern.match(QStringView(name).mid(stem.size()));
        if (!match.hasMatch()) continue;
        const QDateTime time = parseStamp(match.capturedView(1));
        if (!time.isValid()) continue;
        found.push_back({folder.filePath(name), time, match.captured(2).toInt()});
    }
    std::sort(found.begin(), found.end(), [](const MonthVersion& a, const MonthVersion& b) {
        return a.time != b.time ? a.time > b.time : a.sequence > b.sequence;
    });
    return found;
}

std::vector<bool> versionsToPrune(const std::vector<MonthVersion>& newestFirst, const QDateTime& now) {
    std::vector<bool> remove(newestFirst.size(), true);
    const QDate today = now.toLocalTime().date();
    const QDate firstDay = today.addDays(-(kKeepDays - 1));
    std::set<QDate> daysSeen;  // the list runs newest first: the first one of a day is its newest
    for (size_t i = 0; i < newestFirst.size(); ++i) {
        if (i < static_cast<size_t>(kKeepLatest)) remove[i] = false;
        // A day after today (the clock was set back) is kept as a day of its own, never lost.
        const QDate day = newestFirst[i].time.toLocalTime().date();
        if (day >= firstDay && daysSeen.insert(day).second) remove[i] = false;
    }
    return remove;
}

int pruneVersions(const QString& monthFile, const QDateTime& now) {
    const std::vector<MonthVersion> versions = listVersions(monthFile);
    const std::vector<bool> remove = versionsToPrune(versions, now);
    int removed = 0;
    for (size_t i = 0; i < versions.size(); ++i) {
        if (remove[i] && QFile::remove(versions[i].path)) ++removed;
    }
    const QDir folder(versionsFolder(monthFile));
    for (const QFileInfo& left : folder.entryInfoList({kCopyPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        if (left.lastModified().secsTo(now) > kLeftoverAgeSecs) QFile::remove(left.filePath());
    }
    return removed;
}

MonthWrite restoreVersion(const QString& monthFile, const QString& versionPath) {
    QFile version(versionPath);
    if (!version.open(QIODevice::ReadOnly)) {
        MonthWrite failed;
        failed.error = version.errorString();
        return failed;
    }
    const QByteArray bytes = version.readAll();
    if (version.error() != QFileDevice::NoError) {
        MonthWrite failed;
        failed.error = version.errorString();
        return failed;
    }
    return writeMonthFile(monthFile, bytes);
}

}  // namespace tv
