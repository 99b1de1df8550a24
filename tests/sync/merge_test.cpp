// The merge by objects: a table of what each side did since the common log, and random histories
// of two sides with random sync points checked against the rule.
#include "sync/month_merge.h"
#include "sync_copy.h"

#include "support/scripted_dialogs.h"

#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <random>

namespace tv::test {
namespace {

ScribbleLines logOf(const Ids& ids) {
    ScribbleLines out{kLogTitle, "#2", "!!"};
    for (int id : ids) {
        for (const std::string& line : {std::string("A"), std::to_string(id), std::string("1"), std::string("1000_1000"),
                                         std::string("0_0"), std::string("!!")})
            out.push_back(line);
    }
    return out;
}

TEST(MonthMerge, KeepsCommonObjectsThenTheirsThenMine) {
    struct Case {
        const char* name;
        Ids base, theirs, mine, merged;
    };
    const Case cases[] = {
        {"both added", {1, 2}, {1, 2, 3}, {1, 2, 4, 5}, {1, 2, 3, 4, 5}},
        {"only they added", {1}, {1, 2}, {1}, {1, 2}},
        {"only I added", {1}, {1}, {1, 2}, {1, 2}},
        {"they undid, I added", {1, 2, 3}, {1, 2}, {1, 2, 3, 4}, {1, 2, 4}},
        {"I undid, they added", {1, 2, 3}, {1, 2, 3, 5}, {1}, {1, 5}},
        {"both undid to different depths", {1, 2, 3}, {1, 2}, {1}, {1}},
        {"they cleared and drew", {1, 2}, {7}, {1, 2, 3}, {7, 3}},
        {"I cleared", {1, 2}, {1, 2, 3}, {}, {3}},
        {"no file before", {}, {4}, {5}, {4, 5}},
        {"undone and drawn again alike", {1, 2}, {1, 2}, {1, 2}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MergedMonth m = mergeMonthLogs(logOf(c.base), logOf(c.theirs), logOf(c.mine));
        EXPECT_EQ(idsOf(m.lines), c.merged);
        EXPECT_EQ(m.objects, c.merged.size());
        // The header is kept whole.
        ASSERT_GE(m.lines.size(), 3u);
        EXPECT_EQ(m.lines[1], std::string_view("#2"));
    }
}

TEST(MonthMerge, AnUnfinishedObjectAtTheEndCountsAsAnObject) {
    ScribbleLines mine = logOf({1});
    mine.push_back("A");
    mine.push_back("9");
    const MergedMonth m = mergeMonthLogs(logOf({1}), logOf({1, 2}), mine);
    EXPECT_EQ(m.objects, 3u);
    EXPECT_EQ(m.lines[m.lines.size() - 1], std::string_view("9"));
}

// The rule, on lists of numbers: the common start neither side took back, theirs, mine.
Ids ruleMerge(const Ids& base, const Ids& theirs, const Ids& mine) {
    auto common = [&](const Ids& side) {
        size_t n = 0;
        while (n < base.size() && n < side.size() && base[n] == side[n]) ++n;
        return n;
    };
    const size_t t = common(theirs), m = common(mine);
    Ids out(base.begin(), base.begin() + static_cast<long>(std::min(t, m)));
    out.insert(out.end(), theirs.begin() + static_cast<long>(t), theirs.end());
    out.insert(out.end(), mine.begin() + static_cast<long>(m), mine.end());
    return out;
}

// A model of one side: its log, the file of its folder and what it last loaded or saved.
struct ModelSide {
    Ids log;
    std::optional<Ids> disk;  // none: no file
    std::optional<Ids> known;
    // Changed elsewhere: there is a file, and it is not what this side last loaded or saved (a file
    // gone meanwhile is simply written again).
    bool changedElsewhere() const { return disk && disk != known; }
    void save() {
        if (changedElsewhere()) {
            Ids merged = ruleMerge(known.value_or(Ids{}), disk.value_or(Ids{}), log);
            log = merged;
            disk = merged;
            known = merged;
            return;
        }
        if (disk ? *disk == log : log.empty()) {  // nothing written
            known = disk;
            return;
        }
        disk = log;
        known = log;
    }
    void follow() {
        if (changedElsewhere()) save();
    }
};

TEST(MonthMerge, RandomHistoriesOfTwoSidesFollowTheRule) {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::mt19937 rng(20261215);
    int nextId = 1;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        SyncCopy a(dir.filePath(QStringLiteral("r%1/a").arg(round)));
        SyncCopy b(dir.filePath(QStringLiteral("r%1/b").arg(round)));
        SyncCopy* copies[] = {&a, &b};
        ModelSide model[2];
        a.load();
        b.load();
        for (int step = 0; step < 40; ++step) {
            const int side = std::uniform_int_distribution<int>(0, 1)(rng);
            SyncCopy& copy = *copies[side];
            ModelSide& m = model[side];
            switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
            case 0: case 1: case 2:
                copy.add(nextId);
                m.log.push_back(nextId++);
                break;
            case 3:
                copy.undo();
                if (!m.log.empty()) m.log.pop_back();
                break;
            case 4:
                if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
                    copy.clear();
                    m.log.clear();
                }
                break;
            case 5: case 6:
                ASSERT_TRUE(copy.save().ok);
                m.save();
                break;
            case 7:
                ASSERT_TRUE(copy.follow().ok);
                m.follow();
                break;
            default: {  // the sync service carries this side's file to the other folder
                syncFile(copy, *copies[1 - side]);
                model[1 - side].disk = m.disk;
                break;
            }
            }
            ASSERT_EQ(copy.log(), m.log) << "step " << step;
            ASSERT_EQ(fileIds(copy.file()), m.disk.value_or(Ids{-1})) << "step " << step;
        }
        EXPECT_EQ(conflictCopies(a.folder()) + conflictCopies(b.folder()), 0);
    }
}

}  // namespace
}  // namespace tv::test
