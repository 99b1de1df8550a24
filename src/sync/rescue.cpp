// Rescue files in the user's state folder: written when a month cannot be saved at the end, found
// and merged back at a later start.
#include "sync/rescue.h"

#include "history/month_save.h"
#include "scribble/gml.h"
#include "sync/month_merge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <unistd.h>

namespace tv {
namespace {

// Beside each rescue file MEPOyyyymm-…-NN.DAT: the log it started from, and the month file's path.
const QString kBaseSuffix = QStringLiteral(".base");
const QString kWhereSuffix = QStringLiteral(".where");

QString fallbackFolder() {
    return QDir::tempPath() + QStringLiteral("/tovimarelsky-rescue-%1/").arg(::getuid());
}

QByteArray bytesOf(const ScribbleLines& lines) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(lines.byteCount() + 2 * lines.size()));
    for (const std::string_view line : lines) {
        bytes.append(line.data(), static_cast<qsizetype>(line.size()));
        bytes.append("\r\n", 2);
    }
    return bytes;
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray readWhole(const QString& path, bool* ok = nullptr) {
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray bytes = opened ? file.readAll() : QByteArray();
    if (ok) *ok = opened && file.error() == QFileDevice::NoError;
    return bytes;
}

// A month file's log into `out`, which stays as it is when the file is missing; false when the file
// exists and cannot be read or is no month file.
bool readLog(const QString& path, ScribbleLines& out) {
    if (!QFileInfo::exists(path)) return true;
    MonthFileRead read = ReadMonthFile(path);
    if (!read.readable || read.lines.size() < 3 || read.lines[1] != "#2") return false;
    out = std::move(read.lines);
    return true;
}

QString sameFolder(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

}  // namespace

QString rescueFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/tovimarelsky/rescue/");
}

QString writeRescue(const QString& monthFile, const ScribbleLines& mine, const ScribbleLines& base, QString* error) {
    const QByteArray bytes = bytesOf(mine);
    const QString where = QFileInfo(monthFile).absoluteFilePath();
    // The same month with the same log rescued already (a session's end, then the close): that one.
    for (const Rescue& r : findRescues(QFileInfo(where).path() + QLatin1Char('/'))) {
        if (r.monthFile == where && readWhole(r.file) == bytes) return r.file;
    }
    const QString name = QFileInfo(monthFile).completeBaseName() + QLatin1Char('-') +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
                         QStringLiteral("-%1.DAT").arg(QCoreApplication::applicationPid());
    QString tried;
    for (const QString& folder : {rescueFolder(), fallbackFolder()}) {
        const QString file = folder + name;
        // The log and its base first, the month's path last: a rescue without its path is not found,
        // so a half-written one is never offered.
        if (QDir().mkpath(folder) && writeWhole(file, bytes) && writeWhole(file + kBaseSuffix, bytesOf(base)) &&
            writeWhole(file + kWhereSuffix, where.toUtf8() + '\n')) {
            return file;
        }
        removeRescue(file);
        tried += (tried.isEmpty() ? QString() : QStringLiteral("、")) + QDir::toNativeSeparators(folder);
    }
    if (error) *error = QStringLiteral("退避ファイルを書けませんでした: %1").arg(tried);
    return {};
}

std::vector<Rescue> findRescues(const QString& dataFolder) {
    std::vector<Rescue> found;
    const QString wanted = sameFolder(dataFolder);
    for (const QString& folder : {rescueFolder(), fallbackFolder()}) {
        const QDir dir(folder);
        for (const QString& where : dir.entryList({QStringLiteral("MEPO*.DAT") + kWhereSuffix}, QDir::Files)) {
            Rescue r;
            r.file = dir.filePath(where.chopped(kWhereSuffix.size()));
            r.monthFile = QString::fromUtf8(readWhole(dir.filePath(where)).trimmed());
            if (r.monthFile.isEmpty() || !QFileInfo::exists(r.file)) continue;
            if (sameFolder(QFileInfo(r.monthFile).path()) != wanted) continue;
            r.written = QFileInfo(r.file).lastModified().toUTC();
            found.push_back(std::move(r));
        }
    }
    std::sort(found.begin(), found.end(), [](const Rescue& a, const Rescue& b) { return a.written < b.written; });
    return found;
}

void removeRescue(const QString& rescueFile) {
    if (rescueFile.isEmpty()) return;
    QFile::remove(rescueFile + kWhereSuffix);  // first: what is left is never offered
    QFile::remove(rescueFile + kBaseSuffix);
    QFile::remove(rescueFile);
}

RescueTaken takeBackRescue(const Rescue& rescue) {
    RescueTaken taken;
    ScribbleLines mine, base, theirs;
    if (!readLog(rescue.file, mine) || mine.size() < 3) {
        taken.error = QStringLiteral("退避ファイルを読めません。\r\n%1").arg(QDir::toNativeSeparators(rescue.file));
        return taken;
    }
    // Without the log it started from, the rescue's objects all count as its own.
    if (!readLog(rescue.file + kBaseSuffix, base) || base.size() < 3) {
        base.clear();
        for (size_t i = 0; i < 3; ++i) base.push_back(mine[i]);
    }
    theirs = base;
    if (!readLog(rescue.monthFile, theirs)) {
        taken.error = QStringLiteral("月のファイルを読めないため、退避ファイルを取り込めません。\r\n%1")
                          .arg(QDir::toNativeSeparators(rescue.monthFile));
        return taken;
    }
    const MergedMonth merged = mergeMonthLogs(base, theirs, mine);
    const MonthWrite write = writeMonthFile(rescue.monthFile, bytesOf(merged.lines));
    if (!write.written) {
        taken.error = QStringLiteral("ファイルの保存に失敗しました。\r\n%1\r\n%2")
                          .arg(QDir::toNativeSeparators(rescue.monthFile), writeTroubleText(write.trouble));
        return taken;
    }
    taken.ok = true;
    taken.objectsAdded = merged.mineAdded;
    removeRescue(rescue.file);
    return taken;
}

}  // namespace tv
