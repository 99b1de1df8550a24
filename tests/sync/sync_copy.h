// A copy of the program as it runs on one machine, reduced to what the month file's sync sees: a
// folder of its own, its own log and what it knows of the month file. Objects are pen dots whose
// colour line carries a number, so that a log reads as the list of those numbers.
#pragma once

#include "scribble/gml.h"
#include "sync/month_sync.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tv::test {

using Ids = std::vector<int>;

inline Ids idsOf(const ScribbleLines& log) {
    Ids out;
    for (const ObjectRange& r : objectsOf(log)) out.push_back(std::stoi(std::string(log[r.first + 1])));
    return out;
}

class SyncCopy {
public:
    // `machine`: the machine it runs on, whose record of the month's objects it writes (empty: this one).
    explicit SyncCopy(QString folder, QString machine = QString()) : m_folder(std::move(folder)), m_machine(std::move(machine)) {
        QDir().mkpath(m_folder);
        bound([] { ResetScribbleLog(); });
    }
    QString file() const { return m_folder + QStringLiteral("/MEPO200212.DAT"); }
    const QString& folder() const { return m_folder; }

    // The month shown afresh: its file loaded (none: an empty log).
    void load() {
        bound([this] {
            ResetScribbleLog();
            std::optional<FileContents> read;
            if (QFile::exists(file())) {
                FileContents contents;
                if (LoadScribbleLog(file(), &contents) == LoadResult::Loaded) read = contents;
            }
            m_known = knownAfterLoad(file(), read);
        });
    }
    void add(int id) {
        bound([id] {
            for (const std::string& line : {std::string("A"), std::to_string(id), std::string("1"),
                                             std::string("1000_1000"), std::string("0_0")})
                AddLogLine(line);
            EndScribbleObject();
        });
    }
    void undo() { bound([] { UndoLastObject(); }); }
    void clear() { bound([] { ResetScribbleLog(); }); }
    MonthSync save() { return sync(SyncStep::Save); }
    MonthSync follow() { return sync(SyncStep::FollowDisk); }
    Ids log() const { return idsOf(m_log); }
    int objectCount() const { return m_objects; }

private:
    MonthSync sync(SyncStep step) {
        MonthSync result;
        m_known.machine = m_machine;
        bound([&] { result = syncMonthFile(file(), m_known, step); });
        return result;
    }
    template <typename F>
    void bound(F&& f) {
        AttachScribbleLog(m_log);
        gml().ObjectCount = m_objects;
        gml().LogFull = m_objects >= kMaxObjects;
        gml().Undone = std::move(m_undone);
        f();
        m_objects = gml().ObjectCount;
        m_undone = std::move(gml().Undone);
        DetachScribbleLog();
    }

    QString m_folder;
    QString m_machine;
    ScribbleLines m_log;
    KnownMonthFile m_known;
    int m_objects = 0;
    std::vector<ScribbleLines> m_undone;
};

// What a sync service does when one side changed: the file of `from` replaces the one of `to` (or
// goes, when `from` has none).
inline void syncFile(const SyncCopy& from, const SyncCopy& to) {
    QFile::remove(to.file());
    if (QFile::exists(from.file())) {
        ASSERT_TRUE(QFile::copy(from.file(), to.file()));
    }
}

inline Ids fileIds(const QString& path) {
    ScribbleLines store;
    AttachScribbleLog(store);
    const bool ok = QFile::exists(path) && LoadScribbleLog(path) == LoadResult::Loaded;
    DetachScribbleLog();
    return ok ? idsOf(store) : Ids{-1};
}

inline int conflictCopies(const QString& folder) {
    return static_cast<int>(QDir(folder).entryList({QStringLiteral("MEPO*.conflict-*")}, QDir::Files).size());
}

}  // namespace tv::test
