// tovimarelsky-crashwriter: writes month files the way the main window does when it leaves a month,
// over and over with growing content, so that a test can kill it at any moment; and checks what a
// killed writer left behind.
//
//   tovimarelsky-crashwriter write <folder>   visits three months in turn, for ever: load the month's
//                                             file, add objects, save it on leaving, through the
//                                             month document as the window does (the check against
//                                             another copy's change, the version, the atomic write). On
//                                             every third visit of a month that has a file, another
//                                             copy of the program saves an object of its own into the
//                                             file while the month is shown, so the leaving save
//                                             merges that change before it writes. After the load a
//                                             line "load <file> <objects> <ids>", before and after
//                                             each save "begin|done <file> <objects> <ids>", and before
//                                             and after the other copy's save "otherbegin|other <file>
//                                             <objects> <ids>" go to
//                                             <folder>/progress.log (<ids>: the objects, sorted; "-"
//                                             and -1 objects: no file).
//   tovimarelsky-crashwriter check <folder>   checks every month file against progress.log: it must
//                                             load, end with "!!" CR LF, be made of whole objects the
//                                             writers drew, and hold exactly the objects the writer
//                                             saved last or was saving when it died (in the order the
//                                             merge put them).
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
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <unordered_map>

namespace {

using tv::ScribbleLines;
using Lines = std::vector<std::string>;

constexpr int kMonths[] = {200210, 200211, 200212};
constexpr int kObjectsPerVisit = 7;
constexpr int kMaxObjectsKept = 1000;  // below the log's limit; then the month starts over empty
constexpr int kAbsent = -1;            // "no file yet" in the set of allowed states
constexpr int kOtherFirst = 2000;      // the other copy's objects: ids from here (the writer's stay below)
constexpr int kOtherLast = kOtherFirst + kMaxObjectsKept + 10;

// A state of a month file: the ids of its objects, sorted (a merge orders them its own way), or
// {kAbsent} for no file.
using State = std::vector<int>;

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

Lines objectLines(int month, int id) {
    Lines lines;
    appendObject(lines, month, id);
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

// The ids of a log's objects, in their order; false when the log holds anything but whole objects
// the writers draw (after the three header lines).
bool idsOf(int month, const ScribbleLines& lines, std::vector<int>& ids) {
    static std::unordered_map<int, std::unordered_map<std::string, int>> known;
    auto& byText = known[month];
    if (byText.empty()) {
        auto add = [&](int id) {
            std::string text;
            for (const std::string& line : objectLines(month, id)) text += line + '\n';
            byText.emplace(std::move(text), id);
        };
        for (int id = 0; id <= kMaxObjectsKept + kObjectsPerVisit; ++id) add(id);
        for (int id = kOtherFirst; id <= kOtherLast; ++id) add(id);
    }
    ids.clear();
    std::string object;
    for (size_t i = 3; i < lines.size(); ++i) {
        object += lines[i];
        object += '\n';
        if (lines[i] != "!!") continue;
        const auto found = byText.find(object);
        if (found == byText.end()) return false;
        ids.push_back(found->second);
        object.clear();
    }
    return object.empty();
}

State stateOf(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::string idList(const State& state) {
    if (state == State{kAbsent}) return "-1 -";
    if (state.empty()) return "0 ,";
    std::string out = std::to_string(state.size()) + " ";
    for (size_t i = 0; i < state.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(state[i]);
    }
    return out;
}

State parseIds(const QByteArray& text) {
    if (text == "-") return {kAbsent};
    State state;
    for (const QByteArray& id : text.split(','))
        if (!id.isEmpty()) state.push_back(id.toInt());
    return state;
}

void record(int fd, const char* what, int month, const State& state) {
    const std::string line = std::string(what) + " " + fileName(month).toStdString() + " " + idList(state) + "\n";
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
    for (int visit = 1;; ++visit) {
        for (int month : kMonths) {
            // Entering the month: the month document shows it (the month left was saved already).
            const QString path = QDir(folder).filePath(fileName(month));
            const tv::MonthChange shown = document.show(QDate(month / 100, month % 100, 1));
            if (!shown.ok || !tv::HasMonthFormat(document.lines())) {
                std::fprintf(stderr, "%s does not load\n", qPrintable(path));
                return 3;
            }
            std::vector<int> ids;
            if (!idsOf(month, document.lines(), ids)) {
                std::fprintf(stderr, "%s holds an object no writer drew\n", qPrintable(path));
                return 3;
            }
            record(progress, "load", month, QFile::exists(path) ? stateOf(ids) : State{kAbsent});
            // The writer's own objects are numbered on from the last it drew.
            int own = static_cast<int>(std::count_if(ids.begin(), ids.end(), [](int id) { return id < kOtherFirst; }));
            const bool clears = own + kObjectsPerVisit > kMaxObjectsKept;
            if (visit % 3 == 0 && QFile::exists(path) && !clears) {
                // Another copy of the program, on the synced folder, draws an object of its own and
                // saves the month (whole, as every save is): the leaving save below finds the file
                // changed and merges it first.
                std::vector<int> theirs = ids;
                theirs.push_back(kOtherFirst + own);
                Lines content = {tv::kLogTitle, "#2", "!!"};
                for (int id : theirs) appendObject(content, month, id);
                record(progress, "otherbegin", month, stateOf(theirs));
                QSaveFile other(path);
                if (!other.open(QIODevice::WriteOnly) || other.write(bytesOf(content)) < 0 || !other.commit()) {
                    std::fprintf(stderr, "%s: the other copy's save failed\n", qPrintable(path));
                    return 5;
                }
                record(progress, "other", month, stateOf(theirs));
                ids.push_back(kOtherFirst + own);  // the merge takes it in
            }
            // Drawing: objects are appended line by line and closed, as the mouse input does.
            for (int k = 0; k < kObjectsPerVisit; ++k, ++own) {
                Lines object = objectLines(month, own);
                object.pop_back();
                for (const std::string& line : object) tv::AddLogLine(line);
                tv::EndScribbleObject();
                ids.push_back(own);
            }
            if (clears) {
                document.clear();
                ids.clear();
            }
            // Leaving the month: the log goes to the month's file by the window's own save.
            record(progress, "begin", month, stateOf(ids));
            if (!document.save().ok) return 4;
            std::vector<int> saved;
            if (!idsOf(month, document.lines(), saved) || stateOf(saved) != stateOf(ids)) {
                std::fprintf(stderr, "%s: the save did not keep the objects of both copies\n", qPrintable(path));
                return 6;
            }
            record(progress, "done", month, stateOf(ids));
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

// The state of a month file's bytes: its objects' ids, sorted; false when the bytes are not a whole
// log of objects the writers drew.
bool stateOfBytes(int month, const QByteArray& bytes, State& state) {
    if (!bytes.endsWith("!!\r\n")) return false;
    ScribbleLines lines;
    for (const QByteArray& line : bytes.chopped(1).split('\n')) {
        if (!line.endsWith('\r')) return false;
        lines.push_back(line.chopped(1).toStdString());
    }
    if (lines.size() < 3 || lines[0] != tv::kLogTitle || lines[1] != "#2" || lines[2] != "!!") return false;
    std::vector<int> ids;
    if (!idsOf(month, lines, ids)) return false;
    state = stateOf(std::move(ids));
    return true;
}

// The versions of a month: each must hold a state some save wrote (`saved`), and the month as it
// was before the last save (`before`) must be in the month file or among them. Empty when so.
QString checkVersions(int month, const QString& path, const State& current, const std::set<State>& saved,
                      const State& before) {
    std::vector<State> versions;
    for (const QByteArray& bytes : versionBytes(path)) {
        State state;
        if (!stateOfBytes(month, bytes, state) || !saved.count(state))
            return QStringLiteral("DAMAGED: a version holds no state the writer saved");
        versions.push_back(state);
    }
    if (before == State{kAbsent}) return {};
    if (current == before || std::find(versions.begin(), versions.end(), before) != versions.end()) return {};
    return QStringLiteral("LOST: the month before the last save (%1 objects) is in no file").arg(before.size());
}

int check(const QString& folder) {
    // The states each file may be in: after "done s" (or the other copy's "other s") only s; a
    // "begin s" without its "done" adds s.
    std::map<QString, std::set<State>> allowed;
    // Every state a save began to write, and the state the file held before the last save began.
    std::map<QString, std::set<State>> begun;
    std::map<QString, State> loaded, beforeLastSave;
    for (int month : kMonths) {
        allowed[fileName(month)] = {State{kAbsent}};
        loaded[fileName(month)] = beforeLastSave[fileName(month)] = State{kAbsent};
    }
    QFile progress(QDir(folder).filePath(QStringLiteral("progress.log")));
    if (progress.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : progress.readAll().split('\n')) {
            const QList<QByteArray> parts = raw.split(' ');
            if (parts.size() != 4) continue;  // an empty tail, or a line cut by the kill
            const QString name = QString::fromLatin1(parts[1]);
            std::set<State>& states = allowed[name];
            const State state = parseIds(parts[3]);
            // A line the kill cut short holds fewer ids than it counts: it is no record.
            if (state.size() != static_cast<size_t>(std::max(parts[2].toInt(), 1)) && parts[2].toInt() != 0) continue;
            if (parts[0] == "load") {
                // What the writer found in the file on entering the month: what its save replaces.
                loaded[name] = state;
            } else if (parts[0] == "otherbegin") {
                // The other copy began its save: its state may be in the file, and once the writer's
                // own save replaces it, in a version. Nothing of the writer's was replaced by it
                // (that copy keeps no version of its own).
                states.insert(state);
                begun[name].insert(state);
            } else if (parts[0] == "other") {
                // The other copy's save, done: the state the writer's own save then replaces.
                states = {state};
                loaded[name] = state;
            } else if (parts[0] == "done") {
                states = {state};
            } else {
                states.insert(state);
                begun[name].insert(state);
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
        const std::set<State>& states = allowed[name];
        QString verdict;
        if (!QFile::exists(path)) {
            verdict = states.count(State{kAbsent}) ? QStringLiteral("ok absent") : QStringLiteral("DAMAGED: missing");
        } else {
            QFile file(path);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            const tv::LoadResult loaded = tv::LoadScribbleLog(path);
            State state;
            const bool whole = stateOfBytes(month, bytes, state);
            const bool match = whole && states.count(state);
            const QString kept = checkVersions(month, path, state, begun[name], beforeLastSave[name]);
            if (loaded != tv::LoadResult::Loaded) verdict = QStringLiteral("DAMAGED: does not load");
            else if (!bytes.endsWith("!!\r\n")) verdict = QStringLiteral("DAMAGED: does not end with !!");
            else if (!whole) verdict = QStringLiteral("DAMAGED: holds what no writer drew");
            else if (!match) verdict = QStringLiteral("DAMAGED: neither the old nor the new contents");
            else if (!kept.isEmpty()) verdict = kept;
            else verdict = QStringLiteral("ok %1 objects, %2 bytes, %3 versions")
                               .arg(state.size()).arg(bytes.size()).arg(tv::listVersions(path).size());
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
