// The versions folder of a month: versions made by link or copy, listed in order, pruned, made room
// from, and restored.
#include "history/versions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tv {
namespace {

// A copy being made is written under this prefix and renamed once whole; one left by a crash goes at
// the next prune, once it is clearly not being written any more.
const QString kCopyPrefix = QStringLiteral(".keep-");
constexpr qint64 kLeftoverAgeSecs = 3600;
// Tries at a free name when another copy of the program took the same sequence at the same time.
constexpr int kNameTries = 100;

QString monthStem(const QString& monthFile) { return QFileInfo(monthFile).completeBaseName(); }

QString versionName(const QString& monthFile, const QDateTime& when, qint64 sequence) {
    return versionsFolder(monthFile) + monthStem(monthFile) + QLatin1Char('-') +
           when.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QStringLiteral("-s") +
           QString::number(sequence) + QLatin1Char('-') + thisMachineTag() + QStringLiteral(".DAT");
}

// Errors of a file system that cannot link files (or not this one): a copy is made instead.
bool linksImpossible(int error) {
    return error == EPERM || error == EXDEV || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK ||
           error == ENOSYS;
}

// The version as a copy: written whole under a temporary name, on the disk, then given the first
// free version name.
QString copyVersion(const QString& monthFile, const QString& from, const QDateTime& when, qint64 firstSequence) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) return {};
    QTemporaryFile copy(versionsFolder(monthFile) + kCopyPrefix + QStringLiteral("XXXXXX"));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush() || ::fsync(copy.handle()) != 0) return {};
    copy.close();
    for (qint64 n = firstSequence; n < firstSequence + kNameTries; ++n) {
        const QString name = versionName(monthFile, when, n);
        if (copy.rename(name)) {  // never over an existing file
            copy.setAutoRemove(false);
            return name;
        }
        if (!QFileInfo::exists(name)) return {};
    }
    return {};
}

// Whole numbers of a name, read by hand: listing a month's versions happens at every save that keeps
// one, and a regular expression or QDateTime::fromString per name showed in its processor time.
bool digitsAt(QStringView text, qsizetype from, qsizetype length, int& out) {
    if (from + length > text.size()) return false;
    int value = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
    }
    out = value;
    return true;
}

bool isLowerHex(QStringView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

// Reads "-yyyyMMdd-HHmmss-zzz-NN.DAT" (before sequences) or "-yyyyMMdd-HHmmss-zzz-sN-MACHINE.DAT",
// the part of a version's name after the month's stem. False for any other name.
bool parseVersionName(QStringView rest, MonthVersion& out) {
    if (rest.size() < 27 || !rest.endsWith(u".DAT") || rest[0] != u'-' || rest[9] != u'-' || rest[16] != u'-' ||
        rest[20] != u'-') {
        return false;
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    if (!digitsAt(rest, 1, 4, y) || !digitsAt(rest, 5, 2, mo) || !digitsAt(rest, 7, 2, d) || !digitsAt(rest, 10, 2, h) ||
        !digitsAt(rest, 12, 2, mi) || !digitsAt(rest, 14, 2, s) || !digitsAt(rest, 17, 3, ms)) {
        return false;
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    if (!date.isValid() || !time.isValid()) return false;
    const QStringView tail = rest.mid(21, rest.size() - 21 - 4);  // between the time and ".DAT"
    if (tail.size() == 2) {
        int number = 0;
        if (!digitsAt(tail, 0, 2, number)) return false;
        out.number = number;
        out.sequence = 0;
        out.machine.clear();
    } else {
        const qsizetype dash = tail.indexOf(u'-');
        if (dash < 2 || dash > 13 || tail[0] != u's' || !isLowerHex(tail.mid(dash + 1))) return false;
        bool ok = false;
        const qint64 sequence = tail.mid(1, dash - 1).toLongLong(&ok);
        if (!ok || sequence < 1 || tail[1] == u'0' || tail[1] == u'+') return false;
        out.sequence = sequence;
        out.machine = tail.mid(dash + 1).toString();
        out.number = 0;
    }
    out.time = QDateTime(date, time, Qt::UTC);
    return true;
}

bool newerFirst(const MonthVersion& a, const MonthVersion& b) {
    if (a.sequence != b.sequence) return a.sequence > b.sequence;
    if (a.time != b.time) return a.time > b.time;
    if (a.number != b.number) return a.number > b.number;
    return a.machine > b.machine;
}

// The highest sequence among the versions, 0 when there is none.
qint64 highestSequence(const std::vector<MonthVersion>& versions) {
    qint64 highest = 0;
    for (const MonthVersion& v : versions) highest = std::max(highest, v.sequence);
    return highest;
}

// The folder's entries, read with the system's calls so that the reason a folder cannot be read is
// known. `problem` is set when the folder exists and cannot be read.
QStringList folderEntries(const QString& folder, QString& problem) {
    QStringList names;
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir) {
        const int error = errno;
        if (error == ENOENT) return names;  // no versions yet
        if (error == ENOTDIR) {
            // The month's folder, or the .versions folder above it, is a file.
            QString file = QDir::cleanPath(folder);
            const QString parent = QFileInfo(file).path();
            if (QFileInfo(parent).exists() && !QFileInfo(parent).isDir()) file = parent;
            problem = QStringLiteral("版のフォルダがファイルになっているため、版を読めません。\r\n%1")
                          .arg(QDir::toNativeSeparators(file));
        } else if (error == EACCES || error == EPERM) {
            problem = QStringLiteral("版のフォルダを読む権限がないため、版を読めません。\r\n%1")
                          .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)));
        } else {
            problem = QStringLiteral("版のフォルダを読めません。\r\n%1\r\n(%2)")
                          .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)), QString::fromLocal8Bit(std::strerror(error)));
        }
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) names.push_back(QFile::decodeName(entry->d_name));
    ::closedir(dir);
    return names;
}

std::function<QDateTime()>& clockOverride() {
    static std::function<QDateTime()> clock;
    return clock;
}

}  // namespace

QString thisMachineTag() {
    static const QString tag = [] {
        QByteArray id = QSysInfo::machineUniqueId();
        if (id.isEmpty()) id = QSysInfo::machineHostName().toUtf8();
        return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex().left(8));
    }();
    return tag;
}

QDateTime versionClockNow() {
    return clockOverride() ? clockOverride()().toUTC() : QDateTime::currentDateTimeUtc();
}

void setVersionClock(std::function<QDateTime()> clock) { clockOverride() = std::move(clock); }

QString versionsFolder(const QString& monthFile) {
    return QFileInfo(monthFile).path() + QStringLiteral("/.versions/") + monthStem(monthFile) + QLatin1Char('/');
}

QString keepVersionOf(const QString& monthFile, const QDateTime& when) { return keepVersionFrom(monthFile, monthFile, when); }

QString keepVersionFrom(const QString& monthFile, const QString& from, const QDateTime& when) {
    const QString folder = versionsFolder(monthFile);
    if (!QDir().mkpath(folder)) return {};
    const qint64 first = highestSequence(listVersions(monthFile)) + 1;
    const QByteArray source = QFile::encodeName(from);
    for (qint64 n = first; n < first + kNameTries; ++n) {
        const QString name = versionName(monthFile, when, n);
        // A month file that is a symbolic link is kept as the file it points to.
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, QFile::encodeName(name).constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            return name;
        }
        if (errno == EEXIST) continue;
        if (linksImpossible(errno)) return copyVersion(monthFile, from, when, n);
        return {};
    }
    return {};
}

VersionListing readVersions(const QString& monthFile) {
    VersionListing listing;
    const QString stem = monthStem(monthFile);
    const QString folder = versionsFolder(monthFile);
    for (const QString& name : folderEntries(folder, listing.problem)) {
        if (!name.startsWith(stem)) continue;
        MonthVersion v;
        if (!parseVersionName(QStringView(name).mid(stem.size()), v)) continue;
        v.path = folder + name;
        listing.versions.push_back(std::move(v));
    }
    std::sort(listing.versions.begin(), listing.versions.end(), newerFirst);
    return listing;
}

std::vector<MonthVersion> listVersions(const QString& monthFile) { return readVersions(monthFile).versions; }

std::vector<bool> versionsToPrune(const std::vector<MonthVersion>& newestFirst, const QDateTime& now,
                                  const QString& thisMachine) {
    std::vector<bool> remove(newestFirst.size(), false);
    const QDate today = now.toLocalTime().date();
    const QDate firstDay = today.addDays(-(kKeepDays - 1));
    std::set<QDate> daysSeen;  // the list runs newest first: the first one of a day is its newest
    int local = 0;
    for (size_t i = 0; i < newestFirst.size(); ++i) {
        if (!newestFirst[i].isLocal(thisMachine)) continue;  // another machine's: it prunes its own
        bool keep = local++ < kKeepLatest;
        // A day after today (the clock was set back since) is kept as a day of its own, never lost.
        const QDate day = newestFirst[i].time.toLocalTime().date();
        if (day >= firstDay && daysSeen.insert(day).second) keep = true;
        remove[i] = !keep;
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

int makeRoomForSave(const QString& monthFile, qint64 bytes) {
    const QString dataFolder = QFileInfo(monthFile).path();
    const auto room = [&] {
        struct statvfs fs {};
        if (::statvfs(QFile::encodeName(dataFolder).constData(), &fs) != 0) return false;
        // A few blocks besides the bytes: the file system's own records of the new file.
        return static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize) >=
               bytes + 8 * static_cast<qint64>(fs.f_frsize);
    };
    if (room()) return 0;
    // This machine's versions of every month beyond each month's newest few, the oldest first.
    std::vector<MonthVersion> candidates;
    const QString here = thisMachineTag();
    QString problem;
    for (const QString& month : folderEntries(dataFolder + QStringLiteral("/.versions"), problem)) {
        if (month.startsWith(QLatin1Char('.'))) continue;
        const std::vector<MonthVersion> versions = listVersions(dataFolder + QLatin1Char('/') + month + QStringLiteral(".DAT"));
        int local = 0;
        for (const MonthVersion& v : versions) {
            if (v.isLocal(here) && local++ >= kKeepWhenFull) candidates.push_back(v);
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const MonthVersion& a, const MonthVersion& b) {
        return a.time != b.time ? a.time < b.time : a.sequence < b.sequence;
    });
    int removed = 0;
    for (const MonthVersion& v : candidates) {
        if (QFile::remove(v.path)) ++removed;
        if (room()) break;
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
