// Two machines on one month through a model of what Syncthing does between their folders: a file
// changed on one side is carried to the other, late (only at some steps, and not every file at
// once: a month file may come before the record that explains it) or twice; a file changed on both
// sides before either saw the other's keeps the later under its name, and the other is renamed as
// a conflict copy on both sides. Whatever it does, no object that a side saved and no side removed
// is ever missing from the month, none is doubled, and none that a side removed comes back.
#include "sync_copy.h"

#include "support/scripted_dialogs.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <map>
#include <random>
#include <set>

namespace tv::test {
namespace {

// The files the engine carries (paths relative to a folder): the month file, its conflict copies
// and the machines' records; the versions stay on their machine.
std::map<QString, QByteArray> carried(const QString& folder) {
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(folder).relativeFilePath(path);
        if (rel.startsWith(QStringLiteral(".versions/"))) continue;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) out[rel] = f.readAll();
    }
    return out;
}

void put(const QString& folder, const QString& rel, const QByteArray& bytes) {
    const QString path = folder + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class Engine {
public:
    Engine(QString a, QString b, std::mt19937& rng) : m_folders{std::move(a), std::move(b)}, m_rng(rng) {}

    // One exchange: each path is looked at with probability `share` (1: all of them).
    void exchange(double share) {
        const std::map<QString, QByteArray> now[2] = {carried(m_folders[0]), carried(m_folders[1])};
        std::set<QString> paths;
        for (const auto& side : now)
            for (const auto& [rel, bytes] : side) paths.insert(rel);
        for (const auto& [rel, bytes] : m_agreed) paths.insert(rel);
        for (const QString& rel : paths) {
            if (std::uniform_real_distribution<double>(0, 1)(m_rng) > share) continue;
            const auto agreed = m_agreed.find(rel);
            std::optional<QByteArray> v[2];
            for (int s = 0; s < 2; ++s)
                if (const auto it = now[s].find(rel); it != now[s].end()) v[s] = it->second;
            const std::optional<QByteArray> was = agreed == m_agreed.end() ? std::nullopt : std::optional(agreed->second);
            const bool changed[2] = {v[0] != was, v[1] != was};
            if (changed[0] && changed[1] && v[0] != v[1] && v[0] && v[1]) {
                // Both changed: the later save wins (either may be later), the other is renamed.
                const int winner = std::uniform_int_distribution<int>(0, 1)(m_rng);
                const QString copy = QStringLiteral("MEPO200212.sync-conflict-20261218-0830%1-DEV%2.DAT")
                                         .arg(m_conflicts++ % 60, 2, 10, QLatin1Char('0'))
                                         .arg(QChar(QLatin1Char(winner == 0 ? 'B' : 'A')));
                if (rel != QStringLiteral("MEPO200212.DAT")) {
                    ADD_FAILURE() << "a conflict on " << rel.toStdString() << ", a file only one machine writes";
                    continue;
                }
                for (int s = 0; s < 2; ++s) {
                    put(m_folders[s], copy, *v[1 - winner]);
                    put(m_folders[s], rel, *v[winner]);
                }
                m_agreed[rel] = *v[winner];
                m_agreed[copy] = *v[1 - winner];
                continue;
            }
            for (int s = 0; s < 2; ++s) {
                if (!changed[s]) continue;
                const int to = 1 - s;
                if (v[s]) put(m_folders[to], rel, *v[s]);
                else QFile::remove(m_folders[to] + QLatin1Char('/') + rel);
                if (v[s]) m_agreed[rel] = *v[s];
                else m_agreed.erase(rel);
                break;
            }
            // Delivered twice: the same bytes written again on a side that has them.
            if (!changed[0] && !changed[1] && was && std::uniform_int_distribution<int>(0, 3)(m_rng) == 0)
                put(m_folders[std::uniform_int_distribution<int>(0, 1)(m_rng)], rel, *was);
        }
    }

private:
    QString m_folders[2];
    std::mt19937& m_rng;
    std::map<QString, QByteArray> m_agreed;
    int m_conflicts = 0;
};

TEST(EngineModel, NothingSavedIsLostAndNothingRemovedComesBack) {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::mt19937 rng(20261218);
    int nextId = 1;
    int conflictsSeen = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        SyncCopy a(dir.filePath(QStringLiteral("r%1/a").arg(round)), QStringLiteral("machine-a"));
        SyncCopy b(dir.filePath(QStringLiteral("r%1/b").arg(round)), QStringLiteral("machine-b"));
        SyncCopy* copies[] = {&a, &b};
        Engine engine(a.folder(), b.folder(), rng);
        std::set<int> saved, removed;
        a.load();
        b.load();
        for (int step = 0; step < 60; ++step) {
            SyncCopy& copy = *copies[std::uniform_int_distribution<int>(0, 1)(rng)];
            switch (std::uniform_int_distribution<int>(0, 11)(rng)) {
            case 0: case 1: case 2:
                copy.add(nextId++);
                break;
            case 3:
                if (!copy.log().empty()) removed.insert(copy.log().back());
                copy.undo();
                break;
            case 4:
                if (std::uniform_int_distribution<int>(0, 4)(rng) == 0) {
                    for (int id : copy.log()) removed.insert(id);
                    copy.clear();
                }
                break;
            case 5: case 6: {
                const MonthSync s = copy.save();
                ASSERT_TRUE(s.ok);
                for (int id : copy.log()) saved.insert(id);
                break;
            }
            case 7: case 8:
                ASSERT_TRUE(copy.follow().ok);
                break;
            default:
                engine.exchange(std::uniform_real_distribution<double>(0.3, 1)(rng));
                break;
            }
        }
        conflictsSeen += static_cast<int>(QDir(a.folder()).entryList({QStringLiteral("*.sync-conflict-*")}).size());
        // Both sides save what they hold, then the engine settles with one side at a time.
        for (SyncCopy* c : copies) {
            ASSERT_TRUE(c->save().ok);
            for (int id : c->log()) saved.insert(id);
        }
        for (int i = 0; i < 4; ++i) {
            engine.exchange(1);
            ASSERT_TRUE(a.follow().ok);
            ASSERT_TRUE(a.save().ok);
            engine.exchange(1);
            ASSERT_TRUE(b.follow().ok);
            ASSERT_TRUE(b.save().ok);
        }
        engine.exchange(1);
        const Ids month = fileIds(a.file() );
        EXPECT_EQ(fileIds(b.file()), month);
        EXPECT_EQ(a.log(), month);
        EXPECT_EQ(b.log(), month);
        const std::multiset<int> in(month.begin(), month.end());
        for (int id : saved) {
            if (removed.count(id)) EXPECT_EQ(in.count(id), 0u) << "removed object " << id << " came back";
            else EXPECT_EQ(in.count(id), 1u) << "saved object " << id;
        }
        for (int id : month) EXPECT_TRUE(saved.count(id)) << id;
        for (const SyncCopy* c : copies)
            EXPECT_TRUE(QDir(c->folder()).entryList({QStringLiteral("*.sync-conflict-*")}).isEmpty()) << "a conflict copy left";
    }
    EXPECT_GT(conflictsSeen, 0);  // the engine did rename files along the way
}

}  // namespace
}  // namespace tv::test
