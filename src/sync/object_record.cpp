/*
 * Turns the objects of a log into content hashes, keeps counts of their additions and removals in
 * one small text file per machine and month, and uses the summed counts to drop or bring back
 * objects. recordObjects reads a machine's own file, raises counts and rewrites it;
 * readObjectRecords sums the files of the machine folders; settleByRecords applies those sums to a
 * log. They meet only through the strings objectIds builds, so changing how these are made would
 * leave existing records matching nothing. Nothing is kept in memory between calls.
 */
#include "sync/object_record.h"

#include "sync/month_merge.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <map>

namespace tv {
namespace {

constexpr char kHeader[] = "tovimarelsky objects 1";
constexpr size_t kHeaderLines = 3;

QString machinesRoot(const QString& monthFile) { return QFileInfo(monthFile).absolutePath() + QStringLiteral("/.sync/"); }

// `ok` tells an absent file (true, empty result) from one that exists but cannot be opened or has
// another first line (false). recordObjects relies on this to start a new record without replacing
// an unreadable one.
std::map<std::string, ObjectTally> readOne(const QString& path, bool* ok = nullptr) {
    std::map<std::string, ObjectTally> out;
    QFile file(path);
    if (ok) *ok = !file.exists();
    if (!file.open(QIODevice::ReadOnly)) return out;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.front() != kHeader) return out;  // not a record: counts nothing
    if (ok) *ok = true;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        // Skips malformed lines, among them the empty piece that split leaves after the final
        // newline.
        if (parts.size() != 3) continue;
        bool a = false, r = false;
        const int added = parts[1].toInt(&a), removed = parts[2].toInt(&r);
        if (!a || !r || added < 0 || removed < 0) continue;
        // An id listed twice in one file has its counts summed.
        ObjectTally& t = out[parts[0].toStdString()];
        t.added += added;
        t.removed += removed;
    }
    return out;
}

}  // namespace

std::vector<std::string> objectIds(const ScribbleLines& log) {
    std::vector<std::string> out;
    std::unordered_map<std::string, int> seen;
    for (const ObjectRange r : objectsOf(log)) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (size_t i = r.first; i < r.end; ++i) {
            const std::string_view line = log[i];
            hash.addData(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
            // The newline keeps line boundaries in the hash: "ab","c" and "a","bc" get different
            // keys.
            hash.addData(QByteArrayView("\n", 1));
        }
        std::string key = hash.result().toHex().left(24).toStdString();
        // Equal objects share a key and are told apart by a count from 1: two identical strokes
        // become KEY.1 and KEY.2.
        const int nth = ++seen[key];
        out.push_back(key + '.' + std::to_string(nth));
    }
    return out;
}

QString objectRecordPath(const QString& monthFile, const QString& machine) {
    return machinesRoot(monthFile) + machine + QLatin1Char('/') + QFileInfo(monthFile).completeBaseName() +
           QStringLiteral(".objects");
}

ObjectTallies readObjectRecords(const QString& monthFile) {
    ObjectTallies out;
    const QString root = machinesRoot(monthFile);
    const QString name = QFileInfo(monthFile).completeBaseName() + QStringLiteral(".objects");
    for (const QString& machine : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        for (const auto& [id, t] : readOne(root + machine + QLatin1Char('/') + name)) {
            // Summing lets machines overrule one another: one addition here and one removal there
            // give 1 > 1, so the object is gone; a redo makes it 2 > 1 and it stands again.
            ObjectTally& sum = out[id];
            sum.added += t.added;
            sum.removed += t.removed;
        }
    }
    return out;
}

bool recordObjects(const QString& monthFile, const QString& machine, const std::set<std::string>& added,
                   const std::set<std::string>& removed) {
    if (added.empty() && removed.empty()) return true;
    const QString path = objectRecordPath(monthFile, machine);
    bool readable = false;
    std::map<std::string, ObjectTally> own = readOne(path, &readable);
    if (!readable) return false;  // never written over a record this copy cannot read
    for (const std::string& id : added) ++own[id].added;
    for (const std::string& id : removed) ++own[id].removed;
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    QByteArray text = kHeader;
    text += '\n';
    for (const auto& [id, t] : own)
        text += QByteArray::fromStdString(id) + ' ' + QByteArray::number(t.added) + ' ' + QByteArray::number(t.removed) + '\n';
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text);
    // commit replaces the old record only if the writing went well, so an earlier write error also
    // returns false here.
    return file.commit();
}

bool settleByRecords(ScribbleLines& log, const std::vector<const ScribbleLines*>& sources, const ObjectTallies& tallies) {
    if (tallies.empty()) return false;
    // An id without a tally is not gone: the log's unrecorded objects stay.
    const auto recordedGone = [&](const std::string& id) {
        const auto it = tallies.find(id);
        return it != tallies.end() && !it->second.stands();
    };
    bool changed = false;
    ScribbleLines out;
    for (size_t i = 0; i < std::min(kHeaderLines, log.size()); ++i) out.push_back(log[i]);
    {
        const std::vector<ObjectRange> ranges = objectsOf(log);
        const std::vector<std::string> ids = objectIds(log);
        for (size_t k = 0; k < ranges.size(); ++k) {
            if (recordedGone(ids[k])) {
                changed = true;
                continue;
            }
            out.append(log, ranges[k].first, ranges[k].end);
        }
    }
    std::vector<std::string> have = objectIds(out);
    std::set<std::string> present(have.begin(), have.end());
    for (const ScribbleLines* source : sources) {
        // A log shorter than its header takes the missing lines from a source; this alone does not
        // count as a change.
        if (out.size() < kHeaderLines) {
            for (size_t i = out.size(); i < std::min(kHeaderLines, source->size()); ++i) out.push_back((*source)[i]);
        }
        const std::vector<ObjectRange> ranges = objectsOf(*source);
        const std::vector<std::string> ids = objectIds(*source);
        for (size_t k = 0; k < ranges.size(); ++k) {
            const auto it = tallies.find(ids[k]);
            // Unlike in the log, an unrecorded object of a source is passed over here, since only
            // a tally that stands brings one in.
            if (it == tallies.end() || !it->second.stands() || present.count(ids[k])) continue;
            // An object whose last line is not "!!" is left out, as whatever is appended next
            // would run on from it.
            if ((*source)[ranges[k].end - 1] != std::string_view("!!")) continue;
            out.append(*source, ranges[k].first, ranges[k].end);
            // Its identity in the log may differ (an equal object before it): look again.
            have = objectIds(out);
            present = std::set<std::string>(have.begin(), have.end());
            present.insert(ids[k]);
            changed = true;
        }
    }
    if (changed) log = std::move(out);
    return changed;
}

}  // namespace tv
