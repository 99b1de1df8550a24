/*
 * Splits logs into objects at their "!!" lines and merges two descendants of one base by position.
 * What each side kept is the run of leading objects equal to the base's; its remaining objects
 * count as added.
 */
#include "sync/month_merge.h"

#include <algorithm>
#include <string_view>

namespace tv {
namespace {

constexpr size_t kHeaderLines = 3;

bool sameObject(const ScribbleLines& a, ObjectRange ra, const ScribbleLines& b, ObjectRange rb) {
    // Equal lengths are checked first, since the loop indexes both logs by the length of the
    // first.
    if (ra.end - ra.first != rb.end - rb.first) return false;
    for (size_t i = 0; i < ra.end - ra.first; ++i)
        if (a[ra.first + i] != b[rb.first + i]) return false;
    return true;
}

// How many objects at the start of `side` are the base's first objects, in order.
size_t commonStart(const ScribbleLines& base, const std::vector<ObjectRange>& b, const ScribbleLines& side,
                   const std::vector<ObjectRange>& s) {
    size_t n = 0;
    while (n < b.size() && n < s.size() && sameObject(base, b[n], side, s[n])) ++n;
    return n;
}

void append(ScribbleLines& out, const ScribbleLines& from, ObjectRange r) {
    for (size_t i = r.first; i < r.end; ++i) out.push_back(from[i]);
}

}  // namespace

std::vector<ObjectRange> objectsOf(const ScribbleLines& log) {
    std::vector<ObjectRange> out;
    // A log shorter than its header gives no objects. With eight lines and "!!" at indexes 5 and
    // 7, the ranges are 3 to 6 and 6 to 8.
    size_t first = std::min(kHeaderLines, log.size());
    for (size_t i = first; i < log.size(); ++i) {
        if (log[i] == std::string_view("!!")) {
            out.push_back({first, i + 1});
            first = i + 1;
        }
    }
    if (first < log.size()) out.push_back({first, log.size()});
    return out;
}

MergedMonth mergeMonthLogs(const ScribbleLines& base, const ScribbleLines& theirs, const ScribbleLines& mine) {
    const std::vector<ObjectRange> b = objectsOf(base), t = objectsOf(theirs), m = objectsOf(mine);
    const size_t keptByThem = commonStart(base, b, theirs, t);
    const size_t keptByMe = commonStart(base, b, mine, m);
    MergedMonth out;
    // The smaller count lets either side's undo win. With base A B C, theirs A B D and mine A B C
    // E, they kept 2 and this side 3, so 2 stay and the result is A B D E.
    out.kept = std::min(keptByThem, keptByMe);
    out.theirsAdded = t.size() - keptByThem;
    out.mineAdded = m.size() - keptByMe;
    const ScribbleLines& headerFrom = mine.size() >= kHeaderLines ? mine : theirs;
    for (size_t i = 0; i < std::min(kHeaderLines, headerFrom.size()); ++i) out.lines.push_back(headerFrom[i]);
    for (size_t i = 0; i < out.kept; ++i) append(out.lines, base, b[i]);
    for (size_t i = keptByThem; i < t.size(); ++i) append(out.lines, theirs, t[i]);
    for (size_t i = keptByMe; i < m.size(); ++i) append(out.lines, mine, m[i]);
    out.objects = out.kept + out.theirsAdded + out.mineAdded;
    return out;
}

}  // namespace tv
