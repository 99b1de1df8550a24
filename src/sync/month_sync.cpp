#include "sync/month_sync.h"

#include "common/messages.h"
#include "history/kept_aside.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tv {
namespace {

// What a month file holding these lines contains.
FileContents contentsOfLines(const ScribbleLines& lines) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(lines.byteCount() + 2 * lines.size()));
    for (const std::string_view line : lines) {
        bytes.append(line.data(), static_cast<qsizetype>(line.size()));
        bytes.append("\r\n", 2);
    }
    return contentsOf(bytes.constData(), bytes.size());
}

bool refused(const MonthFileRead& file) {
    return !file.readable || !HasMonthFormat(file.lines);
}

// The merged lines become the bound log: nothing undone or cleared belongs to it any more, as with
// a log loaded from its file.
void installLog(ScribbleLines&& lines, size_t objects) {
    GmlState& s = gml();
    *s.store = std::move(lines);
    ++s.Revision;
    s.Undone.clear();
    s.Cleared.clear();
    s.ObjectCount = static_cast<int>(objects);
    s.LogFull = s.ObjectCount >= kMaxObjects;
}

bool write(const QString& path, KnownMonthFile& known, MonthSync& result) {
    FileContents written;
    if (!SaveScribbleLog(path, &written)) {
        result.ok = false;
        return false;
    }
    known = KnownMonthFile{true, written, *gml().store};
    result.written = true;
    return true;
}

void keepTheirsAside(const QString& path, MonthSync& result) {
    result.keptAside = keepAside(path, KeptAside::Conflict);
    result.keepAsideFailed = result.keptAside.isEmpty();
    showMessage(MessageIcon::Warning,
                result.keepAsideFailed
                    ? QStringLiteral("この月のデータファイルは別の場所で変更されていましたが、その版を残せませんでした。\r\n%1")
                          .arg(QDir::toNativeSeparators(path))
                    : QStringLiteral("この月のデータファイルは別の場所で変更されていました。\r\n"
                                     "その版は次のファイルに残しました。\r\n%1")
                          .arg(QDir::toNativeSeparators(result.keptAside)));
}

}  // namespace

KnownMonthFile knownAfterLoad(const QString& path, const std::optional<FileContents>& loaded) {
    KnownMonthFile known;
    known.lines = *gml().store;
    if (loaded) {
        known.exists = true;
        known.contents = loaded;
        return known;
    }
    const QFileInfo info(path);
    known.exists = info.isFile();
    FileContents contents;
    if (known.exists && readContents(path, contents)) known.contents = contents;
    return known;
}

MonthSync syncMonthFile(const QString& path, KnownMonthFile& known, SyncStep step) {
    MonthSync result;
    const bool exists = QFileInfo(path).isFile();
    MonthFileRead now;
    if (exists) now = ReadMonthFile(path);
    if (exists && known.exists) {
        result.changedElsewhere = now.readable ? known.contents != now.contents : known.contents.has_value();
    } else {
        result.changedElsewhere = exists;  // made elsewhere; a file gone meanwhile is simply written again
    }

    if (!result.changedElsewhere) {
        if (step == SyncStep::FollowDisk) return result;
        // Written only when its content would change, and never for a month that holds nothing.
        const bool same = exists ? now.readable && now.contents == ScribbleLogContents()
                                 : objectsOf(*gml().store).empty();
        if (same) {
            known = KnownMonthFile{exists, exists ? std::optional<FileContents>(now.contents) : std::nullopt, *gml().store};
            return result;
        }
        write(path, known, result);
        return result;
    }

    if (!refused(now)) {
        MergedMonth merged = mergeMonthLogs(known.lines, now.lines, *gml().store);
        if (merged.objects <= static_cast<size_t>(kMaxObjects)) {
            result.merged = true;
            result.theirsAdded = merged.theirsAdded;
            const FileContents mergedContents = contentsOfLines(merged.lines);
            result.logReplaced = mergedContents != ScribbleLogContents();
            if (result.logReplaced) installLog(std::move(merged.lines), merged.objects);
            if (mergedContents == now.contents) {
                known = KnownMonthFile{true, now.contents, *gml().store};  // the file holds it already
                return result;
            }
            write(path, known, result);
            return result;
        }
    }
    // No merge keeps both: the other side's file is refused, or both together pass the object limit.
    keepTheirsAside(path, result);
    write(path, known, result);
    return result;
}

}  // namespace tv
