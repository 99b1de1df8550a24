// Every write of a month file: the new bytes atomically in place, the replaced content kept first.
#include "history/month_save.h"

#include "history/versions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tv {
namespace {

// Whether the month file exists and holds other bytes than `bytes`. A file that exists but cannot be
// read counts as other content: it is kept rather than risked.
bool holdsOtherContent(const QString& monthFile, const QByteArray& bytes) {
    const QFileInfo info(monthFile);
    if (!info.isFile()) return false;
    if (info.size() != bytes.size()) return true;
    QFile file(monthFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return true;
    const QByteArray old = file.readAll();
    return file.error() != QFileDevice::NoError || old != bytes;
}

enum class Step { Written, Failed };

// One try at the save. `result` receives the version kept and, on failure, the error and its cause.
Step trySave(const QString& monthFile, const QByteArray& bytes, KeepVersion keep, MonthWrite& result) {
    // Unbuffered, so that a short write (disk full, file size limit) shows in the count written: a
    // buffered QSaveFile flushes inside commit() and there a short write goes unnoticed, so commit()
    // would put a cut-off file in the old one's place.
    QSaveFile file(monthFile);
    errno = 0;
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (ok) ok = file.write(bytes) == bytes.size() && file.error() == QFileDevice::NoError;
    if (!ok) {
        const int error = errno;
        result.error = file.errorString();
        file.cancelWriting();
        result.trouble = diagnoseWriteFailure(monthFile, bytes.size(), error);
        return Step::Failed;
    }
    // The old content is linked into the versions folder while it still has its name, and only then
    // replaced: between the two, the same file has both names. The link is journalled before the
    // rename, as the temporary file's own name is.
    QDateTime when;
    if (keep == KeepVersion::Yes && holdsOtherContent(monthFile, bytes)) {
        when = versionClockNow();
        result.version = keepVersionOf(monthFile, when);
        result.versionFailed = result.version.isEmpty();
    }
    errno = 0;
    if (!file.commit()) {
        const int error = errno;
        result.error = file.errorString();
        result.trouble = diagnoseWriteFailure(monthFile, bytes.size(), error);
        // The old file stays in place: a version of it would be a second copy of the month as it is.
        if (!result.version.isEmpty()) QFile::remove(result.version);
        result.version.clear();
        result.versionFailed = false;
        return Step::Failed;
    }
    result.written = true;
    result.error.clear();
    result.trouble = WriteTrouble::None;
    if (!result.version.isEmpty()) pruneVersions(monthFile, when);
    return Step::Written;
}

}  // namespace

QString writeTroubleText(WriteTrouble trouble) {
    switch (trouble) {
    case WriteTrouble::None: return {};
    case WriteTrouble::NoSpace: return QStringLiteral("ディスクの空き容量が足りません。");
    case WriteTrouble::ReadOnly: return QStringLiteral("保存先が読み取り専用です。");
    case WriteTrouble::NoPermission: return QStringLiteral("保存先に書き込む権限がありません。");
    case WriteTrouble::NoFolder: return QStringLiteral("保存先のフォルダがありません。");
    case WriteTrouble::FolderInPlace: return QStringLiteral("保存するファイルと同じ名前のフォルダがあります。");
    case WriteTrouble::Other: return QStringLiteral("書き込みでエラーが起きました。");
    }
    return {};
}

WriteTrouble diagnoseWriteFailure(const QString& file, qint64 bytes, int error) {
    if (QFileInfo(file).isDir()) return WriteTrouble::FolderInPlace;
    switch (error) {
    case ENOSPC:
    case EDQUOT: return WriteTrouble::NoSpace;
    case EROFS: return WriteTrouble::ReadOnly;
    case EACCES:
    case EPERM: return WriteTrouble::NoPermission;
    case ENOENT:
    case ENOTDIR: return WriteTrouble::NoFolder;
    default: break;
    }
    // The error number is lost on some of the ways a write can fail (a short write): the folder and
    // its file system tell the rest.
    const QString folder = QFileInfo(file).path();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) return WriteTrouble::NoFolder;
    const QByteArray path = QFile::encodeName(folder);
    struct statvfs fs {};
    if (::statvfs(path.constData(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY) return WriteTrouble::ReadOnly;
        if (static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize) < bytes + 8 * static_cast<qint64>(fs.f_frsize))
            return WriteTrouble::NoSpace;
    }
    if (::access(path.constData(), W_OK) != 0) return errno == EROFS ? WriteTrouble::ReadOnly : WriteTrouble::NoPermission;
    // The save refuses to replace a file that may not be written, though the folder may be.
    if (QFileInfo::exists(file) && ::access(QFile::encodeName(file).constData(), W_OK) != 0) return WriteTrouble::NoPermission;
    return WriteTrouble::Other;
}

MonthWrite writeMonthFile(const QString& monthFile, const QByteArray& bytes, KeepVersion keep) {
    MonthWrite result;
    if (trySave(monthFile, bytes, keep, result) == Step::Written) return result;
    if (result.trouble != WriteTrouble::NoSpace) return result;
    // A full disk: older versions make room, and the save is tried once more.
    result.versionsRemovedForRoom = makeRoomForSave(monthFile, bytes.size());
    if (result.versionsRemovedForRoom > 0) trySave(monthFile, bytes, keep, result);
    return result;
}

}  // namespace tv
