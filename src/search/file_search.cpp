// The search of a month file's bytes: the lines that hold the needle are found without cutting the
// whole file into lines, and each is traced back to the text object it belongs to.
#include "search/text_search.h"

#include "search/byte_scan.h"
#include "search/text_fold.h"

namespace tv {
namespace {

// The lines of the first texts' object and the fields before a text's first line.
constexpr size_t kFirstTextField = 9;
// How far back a line is traced to its object before the whole file is walked instead.
constexpr int kTraceLines = 64;

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// A line of the bytes as [begin, end), its line end excluded; lines end with CR LF, a lone LF or a
// lone CR, as the log's reader cuts them.
struct RawLine {
    size_t begin = 0;
    size_t end = 0;
};

RawLine lineAround(std::string_view bytes, size_t at) {
    const size_t before = bytes.find_last_of("\r\n", at == 0 ? 0 : at - 1);
    const size_t begin = at == 0 || before == std::string_view::npos ? 0 : before + 1;
    const size_t after = bytes.find_first_of("\r\n", at);
    return {begin, after == std::string_view::npos ? bytes.size() : after};
}

// The line before the one beginning at `begin` (which must not be 0).
RawLine lineBefore(std::string_view bytes, size_t begin) {
    size_t end = begin - 1;
    if (bytes[end] == '\n' && end > 0 && bytes[end - 1] == '\r') --end;
    size_t start = end;
    while (start > 0 && !isLineEnd(bytes[start - 1])) --start;
    return {start, end};
}

// The line after the one ending at `end`, or none at the end of the bytes.
bool lineAfter(std::string_view bytes, size_t end, RawLine& next) {
    if (end >= bytes.size()) return false;
    size_t begin = end + 1;
    if (bytes[end] == '\r' && begin < bytes.size() && bytes[begin] == '\n') ++begin;
    if (begin >= bytes.size()) return false;  // a line end at the very end opens no further line
    next = lineAround(bytes, begin);
    return true;
}

std::string_view text(std::string_view bytes, const RawLine& line) { return bytes.substr(line.begin, line.end - line.begin); }

}  // namespace

size_t TextSearch::MarkCount::before(std::string_view bytes, size_t end) {
    // The lines are traced in the order of the file: each count goes on from the one before.
    if (end > m_upTo) {
        const size_t from = m_upTo > 0 ? m_upTo - 1 : 0;  // a pair may begin on the last byte counted up to
        m_pairs += countPairs(bytes.substr(from, end - from), '!', '!');
        m_upTo = end;
    }
    return end == m_upTo ? m_pairs : countPairs(bytes.substr(0, end), '!', '!');
}

TextSearch::Traced TextSearch::traceLine(std::string_view bytes, size_t lineBegin, size_t lineEnd, int year, int month,
                                         const PageLayout& layout, MarkCount& marks, std::vector<SearchHit>& hits) const {
    // Back to the nearest "!!": the line after it is the kind line of the object the line is in.
    std::vector<RawLine> back;  // the hit's line, then the lines before it
    back.push_back({lineBegin, lineEnd});
    while (text(bytes, back.back()) != kObjectEnd) {
        if (back.back().begin == 0 || static_cast<int>(back.size()) > kTraceLines) return Traced::Unsure;
        back.push_back(lineBefore(bytes, back.back().begin));
    }
    if (back.size() < 2) return Traced::NoHit;  // the line is "!!" itself
    const RawLine separator = back.back();
    // That "!!" stands in front of an object, as the replay sees it, unless it is itself taken as a
    // kind line (after another "!!") or as a field of a text object above it: then the whole file is
    // walked. Only the first 1023 objects are painted; fewer "!!" before it leave no doubt.
    RawLine above = separator;
    for (size_t n = 0; n < kFirstTextField && above.begin > 0; ++n) {
        above = lineBefore(bytes, above.begin);
        if (text(bytes, above) == "B" || (n == 0 && text(bytes, above) == kObjectEnd)) return Traced::Unsure;
    }
    if (marks.before(bytes, separator.begin) >= static_cast<size_t>(kMaxObjects)) return Traced::Unsure;
    const RawLine kind = back[back.size() - 2];
    const size_t lineIndex = back.size() - 2;  // lines from the kind line to the hit's
    if (text(bytes, kind) != "B" || lineIndex < kFirstTextField) return Traced::NoHit;
    // The object's lines up to its closing "!!", read as the replay reads them.
    ScribbleLines object;
    for (auto it = back.rbegin(); it != back.rend(); ++it) object.push_back(text(bytes, *it));
    for (RawLine next = back.front(); lineAfter(bytes, next.end, next) && text(bytes, next) != kObjectEnd;)
        object.push_back(text(bytes, next));
    const size_t before = hits.size();
    addHit(object, 1, lineIndex + 1, year, month, layout, hits);
    return hits.size() > before ? Traced::Hit : Traced::NoHit;
}

void TextSearch::searchMonthFile(std::string_view bytes, int year, int month, const PageLayout& layout,
                                 std::vector<SearchHit>& hits, const std::atomic<bool>* cancel) const {
    if (isEmpty()) return;
    if (m_bytes) {
        const size_t before = hits.size();
        std::u16string folded;
        MarkCount marks;
        bool sure = true;
        for (size_t at = findAny(bytes, *m_bytes, 0); at != std::string_view::npos && sure;
             at = findAny(bytes, *m_bytes, at)) {
            const RawLine line = lineAround(bytes, at);
            foldLine(text(bytes, line), folded);
            if (folded.find(m_needle) != std::u16string::npos)
                sure = traceLine(bytes, line.begin, line.end, year, month, layout, marks, hits) != Traced::Unsure;
            at = line.end;
        }
        if (sure) return;
        hits.resize(before);
    }
    ScribbleLines lines;
    lines.assignText(std::string(bytes));
    searchMonth(lines, year, month, layout, hits, cancel);
}

}  // namespace tv
