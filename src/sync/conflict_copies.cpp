#include "sync/conflict_copies.h"

#include "sync/month_merge.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <string>
#include <unordered_map>

namespace tv {
namespace {

std::string keyOf(const ScribbleLines& log, ObjectRange r) {
    std::string key;
    for (size_t i = r.first; i < r.end; ++i) {
        key.append(log[i]);
        key.push_back('\n');
    }
    return key;
}

}  // namespace

QString monthOfConflictCopy(const QString& fileName) {
    // The month's own part, then what each engine puts between it and the extension.
    static const QRegularExpression names[] = {
        // Syncthing: the date and time of the conflict and the first characters of the device id.
        QRegularExpression(QStringLiteral("^(MEPO\\d{6})\\.sync-conflict-\\d{8}-\\d{6}-[A-Za-z0-9]+\\.(DAT)$"),
                           QRegularExpression::CaseInsensitiveOption),
        // Nextcloud ("conflicted copy" and a date) and Dropbox ("HOST's conflicted copy" and a date,
        // sometimes with a number of its own in parentheses).
        QRegularExpression(QStringLiteral("^(MEPO\\d{6}) \\(.*conflicted copy.*\\)\\.(DAT)$"),
                           QRegularExpression::CaseInsensitiveOption),
        // ownCloud: _conflict- and the date and time, sometimes with the user's name after.
        QRegularExpression(QStringLiteral("^(MEPO\\d{6})_conflict-\\d{8}-\\d{6}[^.]*\\.(DAT)$"),
                           QRegularExpression::CaseInsensitiveOption),
    };
    for (const QRegularExpression& re : names) {
        const QRegularExpressionMatch m = re.match(fileName);
        if (m.hasMatch()) return m.captured(1).toUpper() + QLatin1Char('.') + m.captured(2);
    }
    return {};
}

QStringList conflictCopiesOf(const QString& monthFile) {
    const QFileInfo info(monthFile);
    const QString stem = info.completeBaseName();
    const QDir folder = info.dir();
    QStringList out;
    for (const QString& name :
         folder.entryList({stem + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Name)) {
        if (monthOfConflictCopy(name).compare(info.fileName(), Qt::CaseInsensitive) == 0)
            out << folder.filePath(name);
    }
    return out;
}

size_t addMissingObjects(ScribbleLines& log, const ScribbleLines& copy) {
    std::unordered_map<std::string, int> have;
    for (const ObjectRange r : objectsOf(log)) ++have[keyOf(log, r)];
    size_t added = 0;
    for (const ObjectRange r : objectsOf(copy)) {
        if (copy[r.end - 1] != std::string_view("!!")) continue;  // cut off: only the version keeps it
        int& n = have[keyOf(copy, r)];
        if (n > 0) {
            --n;
            continue;
        }
        log.append(copy, r.first, r.end);
        ++added;
    }
    return added;
}

}  // namespace tv
