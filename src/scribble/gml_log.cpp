// The scribble log: its lines, the object counter, and the undo and redo of the last object.
#include "scribble/gml.h"

#include <algorithm>
#include <cassert>

namespace tv {

GmlState& gml() {
    static GmlState state;
    return state;
}

namespace {

ScribbleLines& lines() {
    assert(gml().store && "the scribble log is used while no line store is bound");
    return *gml().store;
}

void resetLines() {
    ScribbleLines& l = lines();
    ++gml().Revision;
    l.clear();
    l.emplace_back(kLogTitle);
    l.emplace_back(kFormatMark);
    l.emplace_back("!!");
    gml().ObjectCount = 0;
    gml().LogFull = false;
}

void endObject() {
    lines().emplace_back("!!");
    ++gml().Revision;
    GmlState& s = gml();
    ++s.ObjectCount;
    if (s.ObjectCount >= kMaxObjects) s.LogFull = true;
}

}  // namespace

void AttachScribbleLog(ScribbleLines& store) {
    gml().store = &store;
    ++gml().Revision;
}

void DetachScribbleLog() { gml().store = nullptr; }

void ResetScribbleLog() {
    resetLines();
    gml().Undone.clear();
    gml().Cleared.clear();
}

namespace {

// The log holds its header and no object.
bool holdsNoObject(const ScribbleLines& l) {
    return l.size() <= 3 && (l.empty() || l[l.size() - 1] == "!!");
}

void clearKeepingLog() {
    GmlState& s = gml();
    s.Cleared.push_back({lines(), s.ObjectCount});
    resetLines();
}

}  // namespace

void ClearScribbleLog() {
    if (holdsNoObject(lines())) return;  // nothing to clear: no step to undo either
    // A clearing is a new step: what was undone before it can no longer be redone.
    gml().Undone.clear();
    clearKeepingLog();
}

void AddLogLine(std::string_view text) {
    // A line never holds a line break: the text is cut wherever one occurs. CR LF is the break the
    // writers use; a lone CR or LF is cut as well, exactly as loading a file would cut it, so that
    // what is in the log is also what a save and a later load give back.
    ScribbleLines& l = lines();
    ++gml().Revision;
    size_t start = 0;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c != '\r' && c != '\n') continue;
        l.emplace_back(text.substr(start, pos - start));
        if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        start = pos + 1;
    }
    l.emplace_back(text.substr(start));
}

void TruncateScribbleLog(size_t lineCount) {
    ScribbleLines& l = lines();
    if (lineCount >= l.size()) return;
    ++gml().Revision;
    l.resize(lineCount);
}

void EndScribbleObject() {
    // A new object: what was undone before it can no longer be redone.
    gml().Undone.clear();
    endObject();
}

void UndoLastObject() {
    ScribbleLines& l = lines();
    GmlState& g = gml();
    if (!g.Cleared.empty() && holdsNoObject(l)) {
        // Nothing drawn since the last clearing: the clearing itself is undone.
        ++g.Revision;
        l = std::move(g.Cleared.back().lines);
        g.ObjectCount = g.Cleared.back().objectCount;
        g.LogFull = g.ObjectCount >= kMaxObjects;
        g.Cleared.pop_back();
        g.Undone.emplace_back();
        return;
    }
    if (l.empty()) {
        resetLines();
        return;
    }
    ++gml().Revision;
    l.pop_back();  // the "!!" that closes the last object
    // Back to the "!!" in front of the object's kind line; the further lines of a text go with it.
    size_t first = l.size();
    for (;;) {
        if (first == 0) {
            // No object was left (the header went with it): the log starts afresh, and what was
            // undone before can still be redone.
            resetLines();
            return;
        }
        if (l[first - 1] == "!!") break;
        --first;
    }
    ScribbleLines removed;
    removed.append(l, first, l.size());
    l.resize(first);
    GmlState& s = gml();
    s.Undone.push_back(std::move(removed));
    --s.ObjectCount;
    s.LogFull = s.ObjectCount >= kMaxObjects;
}

void RedoLastObject() {
    GmlState& s = gml();
    if (s.Undone.empty()) return;
    if (s.Undone.back().empty()) {
        // A clearing undone: clear again.
        s.Undone.pop_back();
        clearKeepingLog();
        return;
    }
    if (s.LogFull) return;
    ScribbleLines& l = lines();
    l.append(s.Undone.back(), 0, s.Undone.back().size());
    s.Undone.pop_back();
    endObject();
}

bool CanRedo() { return !gml().Undone.empty(); }

int LogLineCount() { return static_cast<int>(lines().size()); }

std::string LogLine(int index) {
    const ScribbleLines& l = lines();
    if (index < 0 || static_cast<size_t>(index) >= l.size()) return {};
    return std::string(l[static_cast<size_t>(index)]);
}

}  // namespace tv
