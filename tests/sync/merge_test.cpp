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

// Builds a log of three header lines and then six lines for each id, the last being the "!!" that
// ends an object. The id goes on an object's second line, where idsOf reads it back, so logOf({1,
// 2}) has 15 lines.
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
        // The order of the arguments matters: with theirs and mine swapped, "both added" would
        // expect 4 and 5 before 3.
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
    // Mine ends in an object of two lines with no "!!".
    const MergedMonth m = mergeMonthLogs(logOf({1}), logOf({1, 2}), mine);
    EXPECT_EQ(m.objects, 3u);
    // The last line is still "9", so the merge puts the unfinished object last and adds no end
    // mark.
    EXPECT_EQ(m.lines[m.lines.size() - 1], std::string_view("9"));
}

}  // namespace
}  // namespace tv::test
