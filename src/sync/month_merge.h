// The three-way merge of a month's log by whole objects. A log only grows at its end, shrinks from
// its end (undo) or is cleared, so each side is "what it kept of the common start, then what it
// added": the merge keeps the common objects neither side took back, then the other side's new
// objects, then this side's.
#pragma once

#include "scribble/scribble_lines.h"

#include <cstddef>

namespace tv {

struct MergedMonth {
    ScribbleLines lines;     // the merged log: this side's header, then the objects
    size_t objects = 0;      // objects in the merged log
    size_t kept = 0;         // of the common start
    size_t theirsAdded = 0;  // added by the other side
    size_t mineAdded = 0;    // added here
};

// `base` is the log both sides started from (the file as this side last loaded or saved it; an empty
// log when there was no file), `theirs` the file as the other side left it, `mine` the log here.
// Each is a whole log with its three header lines. Lines after the last object's "!!" (an object not
// finished) count as an object of their own.
MergedMonth mergeMonthLogs(const ScribbleLines& base, const ScribbleLines& theirs, const ScribbleLines& mine);

// The objects of a log (after its three header lines), each as the range of its lines.
struct ObjectRange {
    size_t first = 0;  // index of its first line
    size_t end = 0;    // one past its "!!"
};
std::vector<ObjectRange> objectsOf(const ScribbleLines& log);

}  // namespace tv
