// The month's data file: the scribble log written out line by line in CP932, and read back.
#include "scribble/gml.h"

#include "common/messages.h"
#include "history/versions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tv {
namespace {

// The folder part of a path: everything before the last "/", except that the root stays "/".
// Empty when the path names no folder.
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    if (slash == 0) return QStringLiteral("/");
    return path.left(slash);
}

// The bytes of the data file holding the lines: each line ends with CR LF.
QByteArray logBytes(const ScribbleLines& lines) {
    const qsizetype total = static_cast<qsizetype>(lines.byteCount() + 2 * lines.size());
    // Written through one cursor into bytes of the full size: appending line by line costs more in
    // the byte array's own checks than in the copying.
    QByteArray bytes(total, Qt::Uninitialized);
    char* out = bytes.data();
    for (const std::string_view line : lines) {
        out = std::copy(line.begin(), line.end(), out);
        *out++ = '\r';
        *out++ = '\n';
    }
    return bytes;
}

// Reads the rest of the open file into `out`: as many bytes as the file holds at once, then whatever
// it has grown by since. False on a read error.
bool readAll(QFile& file, std::string& out) {
    const qint64 expected = std::max<qint64>(file.size() - file.pos(), 0);
    out.resize(static_cast<size_t>(expected));
    qint64 got = 0;
    while (got < expected) {
        const qint64 n = file.read(out.data() + got, expected - got);
        if (n < 0) return false;
        if (n == 0) break;  // the file became shorter
        got += n;
    }
    out.resize(static_cast<size_t>(got));
    const QByteArray rest = file.readAll();
    out.append(rest.constData(), static_cast<size_t>(rest.size()));
    return file.error() == QFileDevice::NoError;
}

// Said once a run: the save itself succeeded, and every later save would say it again.
void reportVersionNotKept(const QString& path) {
    static bool said = false;
    if (said) return;
    said = true;
    showMessage(MessageIcon::Warning,
                QStringLiteral("保存の前の内容を版として残せませんでした。\r\n%1").arg(versionsFolder(path)));
}

}  // namespace

FileContents contentsOf(const char* data, qint64 size) {
    const XXH128_hash_t h = XXH3_128bits(data, static_cast<size_t>(size));
    return {size, {h.low64, h.high64}};
}

bool readContents(const QString& path, FileContents& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    out = contentsOf(bytes.constData(), bytes.size());
    return true;
}

FileContents ScribbleLogContents() {
    const QByteArray bytes = logBytes(*gml().store);
    return contentsOf(bytes.constData(), bytes.size());
}

bool SaveScribbleLog(const QString& path, FileContents* written) {
    const QByteArray bytes = logBytes(*gml().store);
    // Written whole or not at all, the content it replaces kept as a version of the month.
    const MonthWrite write = writeMonthFile(path, bytes);
    if (write.versionFailed) reportVersionNotKept(path);
    if (write.written) {
        if (written) *written = contentsOf(bytes.constData(), bytes.size());
        if (write.versionsRemovedForRoom > 0) {
            showMessage(MessageIcon::Information,
                        QStringLiteral("ディスクの空き容量が足りなかったため、古い版を %1 個削除して保存しました。"
                                       "\r\n各月の新しい %2 個の版は残っています。")
                            .arg(write.versionsRemovedForRoom)
                            .arg(kKeepWhenFull));
        }
        return true;
    }

    // What failed, why, and what is as it was: the file keeps its old content (or stays missing).
    QString text = QStringLiteral("ファイルの保存に失敗しました。\r\n") + path;
    if (write.trouble != WriteTrouble::None) text += QStringLiteral("\r\n") + writeTroubleText(write.trouble);
    if (!write.error.isEmpty()) text += QStringLiteral("\r\n(%1)").arg(write.error);
    if (write.versionsRemovedForRoom > 0) {
        text += QStringLiteral("\r\n空きを作るため古い版を %1 個削除しましたが、まだ足りません。").arg(write.versionsRemovedForRoom);
    }
    text += QFileInfo::exists(path) ? QStringLiteral("\r\nファイルは前に保存した内容のまま残っています。")
                                    : QStringLiteral("\r\nファイルはまだ作られていません。");
    showMessage(MessageIcon::Error, text);
    const QString folder = folderOf(path);
    if (!folder.isEmpty() && !QDir(folder).exists()) {
        showMessage(MessageIcon::Error,
                    QStringLiteral("デフォルトのカレンダデータ保存先フォルダが存在しません\r\n") + folder);
    }
    return false;
}

MonthFileRead ReadMonthFile(const QString& path, bool withContents) {
    MonthFileRead result;
    // The bytes are read straight into the buffer the lines are then kept in.
    QFile file(path);
    std::string bytes;
    result.readable = file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (result.readable) result.readable = readAll(file, bytes);
    if (!result.readable) {
        result.error = file.errorString();
        return result;
    }
    if (withContents) result.contents = contentsOf(bytes.data(), static_cast<qint64>(bytes.size()));
    result.lines.assignText(std::move(bytes));
    return result;
}

LoadResult InstallScribbleLog(const QString& path, MonthFileRead&& file, FileContents* read) {
    ScribbleLines& lines = *gml().store;
    lines.clear();
    ++gml().Revision;
    gml().Undone.clear();  // another log: nothing undone or cleared belongs to it
    gml().Cleared.clear();
    if (!file.readable) {
        ResetScribbleLog();
        QString text = QStringLiteral("ファイルを読み込めません。\r\n%1\r\n(%2)").arg(path, file.error);
        const QFileInfo info(path);
        if (info.isDir()) {
            // A folder under the month file's name is left where it is, and said to stay: the
            // month's saves fail, naming it, until it is moved.
            text += QStringLiteral("\r\n月のファイルの名前でフォルダがあります。フォルダはそのまま残します。"
                                   "このフォルダを移すまで、この月は保存できません。");
        } else if (info.exists() && gml().KeepRefused) {
            // A file that cannot be read is kept aside before the month's next save could replace it.
            const QString kept = gml().KeepRefused(path);
            if (!kept.isEmpty()) {
                text += QStringLiteral("\r\nこのファイルは消さずに次の名前で残しました。\r\n%1").arg(QDir::toNativeSeparators(kept));
            }
        }
        showMessage(MessageIcon::Error, text);
        return LoadResult::Unreadable;
    }
    if (read) *read = file.contents;
    lines = std::move(file.lines);
    if (!HasMonthFormat(lines)) {
        // The log is the new month's, empty, before anything can happen while the message is open,
        // and the file is kept aside under another name before anything could replace it.
        ResetScribbleLog();
        QString text = QStringLiteral("データが不正で処理できません");
        if (gml().KeepRefused) {
            const QString kept = gml().KeepRefused(path);
            if (!kept.isEmpty()) {
                text += QStringLiteral("\r\n%1\r\nこのファイルは消さずに次の名前で残しました。\r\n%2")
                            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept));
            }
        }
        showMessage(MessageIcon::Warning, text);
        return LoadResult::BadMark;
    }
    return LoadResult::Loaded;
}

LoadResult LoadScribbleLog(const QString& path, FileContents* read) {
    return InstallScribbleLog(path, ReadMonthFile(path), read);
}

QString MonthFileStem(int year, int month) {
    return QStringLiteral("MEPO%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

QString MonthDataFile(const QString& dataFolder, int year, int month) {
    return dataFolder + MonthFileStem(year, month) + QStringLiteral(".DAT");
}

}  // namespace tv
