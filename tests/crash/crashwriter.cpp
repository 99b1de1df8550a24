// tovimarelsky-crashwriter: writes month files the way the main window does when it leaves a month,
// over and over with growing content, so that a test can kill it at any moment; and checks what a
// killed writer left behind.
//
//   tovimarelsky-crashwriter write <folder>   visits three months in turn, for ever: load the month's
//                                             file, add objects, save it on leaving, through the
//                                             month document as the window does (the check against
//                                             another copy's change, the version, the atomic write). After the load a
//                                             line "load <file> <objects>" (-1: no file), before and
//                                             after each save a line "begin|done <file> <objects>"
//                                             goes to <folder>/progress.log.
//   tovimarelsky-crashwriter check <folder>   checks every month file against progress.log: it must
//                                             load, end with "!!" CR LF, and hold exactly what the
//                                             writer saved last or was saving when it died.
//                                             Every save keeps the content it replaces as a version:
//                                             each version must hold a state the writer saved, and the
//                                             month as it was before the last save must be in the
//                                             month file or in a version ("LOST" otherwise).
//                                             Prints one line per file; exit status 1 when one is
//                                             damaged or lost.
#include "common/messages.h"
#include "history/versions.h"
#include "month/month_document.h"
#include "scribble/gml.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using tv::ScribbleLines;
using Lines = std::vector<std::string>;

constexpr int kMonths[] = {200210, 200211, 200212};
constexpr int kObjectsPerVisit = 7;
constexpr int kMaxObjectsKept = 1000;  // below the log's limit; then the month starts over empty
constexpr int kAbsent = -1;            // "no file yet" in the set of allowed states

QString fileName(int month) { return QStringLiteral("MEPO%1.DAT").arg(month); }

// Object j of a month: a pen stroke (or, every fifth object, a text) whose lines depend only on the
// month and j, so the check can rebuild any state the writer could have saved.
void appendObject(Lines& lines, int month, int j) {
    const int seed = month % 100 * 1000 + j;
    if (j % 5 == 4) {
        lines.insert(lines.end(), {"B", std::to_string(seed * 37 % 16777216), std::to_string(seed * 7919 % 90000000) + "_" +
                                                                              std::to_string(seed * 104729 % 90000000),
                                   "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", "9", "bold", "-", "-", "-",
                                   "note " + std::to_string(seed), "second line " + std::to_string(j), "!!"});
        return;
    }
    lines.insert(lines.end(), {"A", std::to_string(seed * 101 % 16777216), std::to_string(1 + j % 5),
                               std::to_string(seed * 7919 % 90000000) + "_" + std::to_string(seed * 104729 % 90000000)});
    const int points = 20 + seed % 60;
    for (int p = 0; p < points; ++p) {
        lines.push_back(std::to_string((seed + p) * 131 % 400000 - 200000) + "_" +
                        std::to_string((seed * 3 + p) * 173 % 400000 - 200000));
    }
    lines.push_back("!!");
}

Lines contentFor(int month, int objects) {
    Lines lines = {tv::kLogTitle, "#2", "!!"};
    for (int j = 0; j < objects; ++j) appendObject(lines, month, j);
    return lines;
}

QByteArray bytesOf(const Lines& lines) {
    QByteArray bytes;
    for (const std::string& line : lines) {
        bytes.append(line.data(), static_cast<qsizetype>(line.size()));
        bytes.append("\r\n");
    }
    return bytes;
}

int countObjects(const ScribbleLines& lines) {
    int count = 0;
    for (size_t i = 3; i < lines.size(); ++i) count += lines[i] == "!!";
    return count;
}

void record(int fd, const char* what, int month, int objects) {
    const std::string line = std::string(what) + " " + fileName(month).toStdString() + " " + std::to_string(objects) + "\n";
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::perror("progress.log");
}

int write(const QString& folder) {
    const int progress = ::open(QDir(folder).filePath(QStringLiteral("progress.log")).toLocal8Bit().constData(),
                                O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (progress < 0) {
        std::perror("progress.log");
        return 2;
    }
    tv::MonthDocument document(QDir(folder).absolutePath() + QLatin1Char('/'));
    for (;;) {
        for (int month : kMonths) {
            // Entering the month: the month document shows it (the month left was saved already).
            const QString path = QDir(folder).filePath(fileName(month));
            const tv::MonthChange shown = document.show(QDate(month / 100, month % 100, 1));
            if (!shown.ok || !tv::HasMonthFormat(document.lines())) {
                std::fprintf(stderr, "%s does not load\n", qPrintable(path));
                return 3;
            }
            int objects = countObjects(document.lines());
            record(progress, "load", month, QFile::exists(path) ? objects : kAbsent);
            // Drawing: objects are appended line by line and closed, as the mouse input does.
            for (int k = 0; k < kObjectsPerVisit; ++k, ++objects) {
                Lines object;
                appendObject(object, month, objects);
                object.pop_back();
                for (const std::string& line : object) tv::AddLogLine(line);
                tv::EndScribbleObject();
            }
            if (objects > kMaxObjectsKept) {
                document.clear();
                objects = 0;
            }
            // Leaving the month: the log goes to the month's file by the window's own save.
            record(progress, "begin", month, objects);
            if (!document.save().ok) return 4;
            record(progress, "done", month, objects);
        }
    }
}

// The bytes of the month's versions.
std::vector<QByteArray> versionBytes(const QString& path) {
    std::vector<QByteArray> all;
    for (const tv::MonthVersion& v : tv::listVersions(path)) {
        QFile file(v.path);
        all.push_back(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return all;
}

// The versions of a month: each must hold a state some save wrote (`saved`), and the month as it
// was before the last save (`before`) must be in the month file or among them. Empty when so.
QString checkVersions(int month, const QString& path, const QByteArray& current, const std::set<int>& saved,
                      int before) {
    const std::vector<QByteArray> versions = versionBytes(path);
    for (const QByteArray& bytes : versions) {
        // The state a version can only be is the one with as many objects as it holds.
        const int n = static_cast<int>(bytes.count("\r\n!!\r\n")) - 1;
        if (!saved.count(n) || bytes != bytesOf(contentFor(month, n))) {
            return QStringLiteral("DAMAGED: a version holds no state the writer saved");
        }
    }
    if (before == kAbsent) return {};
    const QByteArray old = bytesOf(contentFor(month, before));
    if (current == old || std::find(versions.begin(), versions.end(), old) != versions.end()) return {};
    return QStringLiteral("LOST: the month before the last save (%1 objects) is in no file").arg(before);
}

int check(const QString& folder) {
    // The states each file may be in: after "done n" only n; a "begin n" without its "done" adds n.
    std::map<QString, std::set<int>> allowed;
    // Every state a save began to write, and the state the file held before the last save began.
    std::map<QString, std::set<int>> begun;
    std::map<QString, int> loaded, beforeLastSave;
    for (int month : kMonths) {
        allowed[fileName(month)] = {kAbsent};
        loaded[fileName(month)] = beforeLastSave[fileName(month)] = kAbsent;
    }
    QFile progress(QDir(folder).filePath(QStringLiteral("progress.log")));
    if (progress.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : progress.readAll().split('\n')) {
            const QList<QByteArray> parts = raw.split(' ');
            if (parts.size() != 3) continue;  // an empty tail, or a line cut by the kill
            const QString name = QString::fromLatin1(parts[1]);
            std::set<int>& states = allowed[name];
            const int objects = parts[2].toInt();
            if (parts[0] == "load") {
                // What the writer found in the file on entering the month: what its save replaces.
                loaded[name] = objects;
            } else if (parts[0] == "done") {
                states = {objects};
            } else {
                states.insert(objects);
                begun[name].insert(objects);
                beforeLastSave[name] = loaded[name];
            }
        }
    }

    int damaged = 0;
    ScribbleLines store;
    tv::AttachScribbleLog(store);
    for (int month : kMonths) {
        const QString name = fileName(month);
        const QString path = QDir(folder).filePath(name);
        const std::set<int>& states = allowed[name];
        QString verdict;
        if (!QFile::exists(path)) {
            verdict = states.count(kAbsent) ? QStringLiteral("ok absent") : QStringLiteral("DAMAGED: missing");
        } else {
            QFile file(path);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            const tv::LoadResult loaded = tv::LoadScribbleLog(path);
            int match = kAbsent;
            for (int n : states) {
                if (n != kAbsent && bytes == bytesOf(contentFor(month, n))) match = n;
            }
            const QString kept = checkVersions(month, path, bytes, begun[name], beforeLastSave[name]);
            if (loaded != tv::LoadResult::Loaded) verdict = QStringLiteral("DAMAGED: does not load");
            else if (!bytes.endsWith("!!\r\n")) verdict = QStringLiteral("DAMAGED: does not end with !!");
            else if (match == kAbsent) verdict = QStringLiteral("DAMAGED: neither the old nor the new contents");
            else if (!kept.isEmpty()) verdict = kept;
            else verdict = QStringLiteral("ok %1 objects, %2 bytes, %3 versions")
                               .arg(match).arg(bytes.size()).arg(tv::listVersions(path).size());
        }
        if (verdict.startsWith(QStringLiteral("DAMAGED")) || verdict.startsWith(QStringLiteral("LOST"))) ++damaged;
        std::printf("%s %s\n", qPrintable(name), qPrintable(verdict));
    }
    return damaged == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s write|check <folder>\n", argv[0]);
        return 2;
    }
    // Messages would be message boxes in the program; here they go to stderr.
    tv::setMessageHandler([](tv::MessageIcon, const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (mode == QStringLiteral("write")) return write(folder);
    if (mode == QStringLiteral("check")) return check(folder);
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
