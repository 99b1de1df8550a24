#include "search/text_search.h"

#include "common/errors.h"
#include "common/numbers.h"
#include "render/page_geometry.h"
#include "search/byte_scan.h"
#include "search/text_fold.h"
#include "settings/ini_main.h"

#include <optional>

namespace tv {
namespace {

// The first line of a text object's text, counted from its kind line (the colour, the point, the
// face, the size and the four style words come first).
constexpr size_t kFirstTextField = 9;

bool isPaintedKind(std::string_view kind) { return kind.size() == 1 && kind[0] >= 'A' && kind[0] <= 'I'; }

}  // namespace

PageLayout pageLayoutOf(const TIni_Main& ini, QSize size) {
    PageLayout layout;
    layout.size = size;
    layout.startCount = ini.StartCount;
    try {
        layout.ymAreaSize = ymAreaSizeOf(ini);
        layout.bugHosei = bugHoseiOf(ini);
        layout.valid = size.width() > 0 && size.height() > 0;
    } catch (const ConversionError&) {
        layout.valid = false;
    }
    return layout;
}

int dayOfPoint(const PageLayout& layout, int year, int month, const PointValue& at) {
    if (!layout.valid) return 0;
    const int width = layout.size.width(), height = layout.size.height();
    // Where the replay draws the text.
    const QPoint corner = textCorner(at, width, height);
    const PageBands bands = pageBands(0, 0, width, height, layout.ymAreaSize);
    return dayAtPoint(bands, year, month, layout.startCount, layout.bugHosei, corner.x(), corner.y());
}

TextSearch::TextSearch(const QString& needle) : m_needle(foldText(needle)), m_bytes(neededBytes(m_needle)) {}

bool TextSearch::mayHold(std::string_view bytes) const { return !m_bytes || holdsAny(bytes, *m_bytes); }

bool TextSearch::searchMonth(const ScribbleLines& lines, int year, int month, const PageLayout& layout,
                             std::vector<SearchHit>& hits, const std::atomic<bool>* cancel) const {
    if (!HasMonthFormat(lines)) return false;
    if (isEmpty()) return true;
    const size_t n = lines.size();
    std::u16string folded;
    int count = 0;
    // As the replay walks the log: each "!!" is followed by a kind line; the objects of kinds "A" to
    // "I" count, damaged ones too, and only the first 1023 are painted.
    for (size_t i = 1; i < n; ++i) {
        if (lines[i] != kObjectEnd) continue;
        if (++i >= n) break;
        if (!isPaintedKind(lines[i])) continue;
        ++count;
        if (lines[i] == "B") {
            if (cancel && cancel->load(std::memory_order_relaxed)) return true;
            const size_t kind = i;
            size_t end = kind + 1;
            while (end < n && lines[end] != kObjectEnd) ++end;
            size_t last = end - 1;
            if (end <= kind + kFirstTextField) {
                // A field line is missing or reads "!!": the record's reader says how far the object
                // goes, or that it is damaged (then the replay passes over it).
                try {
                    size_t j = kind;
                    ScribbleObject o;
                    readScribbleObject(lines, j, o);
                    last = j;
                } catch (const ConversionError&) {
                    last = kind;
                }
            }
            for (size_t t = kind + kFirstTextField; t <= last && t < n; ++t) {
                if (!mayHold(lines[t])) continue;
                foldLine(lines[t], folded);
                if (folded.find(m_needle) == std::u16string::npos) continue;
                const size_t before = hits.size();
                addHit(lines, kind, t, year, month, layout, hits);
                if (hits.size() == before) break;  // damaged: not on the page
            }
            i = last;
        }
        if (count >= kMaxObjects) break;
    }
    return true;
}

void TextSearch::addHit(const ScribbleLines& lines, size_t kindLine, size_t textLine, int year, int month,
                        const PageLayout& layout, std::vector<SearchHit>& hits) const {
    SearchHit hit;
    try {
        size_t j = kindLine;
        if (!readScribbleObject(lines, j, hit.object)) return;
    } catch (const ConversionError&) {
        return;
    }
    hit.year = year;
    hit.month = month;
    hit.day = dayOfPoint(layout, year, month, hit.object.points.front());
    hit.line = decodeTextLine(lines[textLine]);
    hit.lineIndex = static_cast<int>(textLine - kindLine - kFirstTextField);
    if (const auto span = matchSpan(hit.line, m_needle)) {
        hit.matchStart = span->first;
        hit.matchLength = span->second;
    }
    hits.push_back(std::move(hit));
}

}  // namespace tv
