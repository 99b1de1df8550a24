// Every write of a month file: the new bytes atomically in place, the replaced content kept first.
#include "history/month_save.h"

#include "history/versions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

}  // namespace

MonthWrite writeMonthFile(const QString& monthFile, const QByteArray& bytes, KeepVersion keep) {
    MonthWrite result;
    // Unbuffered, so that a short write (disk full, file size limit) shows in the count written: a
    // buffered QSaveFile flushes inside commit() and there a short write goes unnoticed, so commit()
    // would put a cut-off file in the old one's place.
    QSaveFile file(monthFile);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (ok) ok = file.write(bytes) == bytes.size() && file.error() == QFileDevice::NoError;
    if (!ok) {
        result.error = file.errorString();
        file.cancelWriting();
        return result;
    }
    // The old content is linked into the versions folder while it still has its name, and only then
    // replaced: between the two, the same file has both names. The link is journalled before the
    // rename, as the temporary file's own name is.
    QDateTime when;
    if (keep == KeepVersion::Yes && holdsOtherContent(monthFile, bytes)) {
        when = QDateTime::currentDateTimeUtc();
        result.version = keepVersionOf(monthFile, when);
        result.versionFailed = result.version.isEmpty();
    }
    if (!file.commit()) {
        result.error = file.errorString();
        // The old file stays in place: a version of it would be a second copy of the month as it is.
        if (!result.version.isEmpty()) QFile::remove(result.version);
        result.version.clear();
        return result;
    }
    result.written = true;
    if (!result.version.isEmpty()) pruneVersions(monthFile, when);
    return result;
}

}  // namespace tv
