#include "scribble/scribble_lines.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tv {

void ScribbleLines::append(const ScribbleLines& other, size_t first, size_t last) {
    assert(first <= last && last <= other.size() && &other != this);
    if (first == last) return;
    const size_t from = first == 0 ? 0 : other.m_ends[first - 1];
    const size_t base = m_bytes.size();
    m_bytes.append(other.m_bytes, from, other.m_ends[last - 1] - from);
    m_ends.reserve(m_ends.size() + (last - first));
    for (size_t i = first; i < last; ++i) m_ends.push_back(base + (other.m_ends[i] - from));
}

void ScribbleLines::resize(size_t count) {
    if (count >= m_ends.size()) {
        m_ends.resize(count, m_bytes.size());
        return;
    }
    m_ends.resize(count);
    m_bytes.resize(count == 0 ? 0 : m_ends.back());
}

void ScribbleLines::assignText(std::string bytes) {
    m_ends.clear();
    m_bytes = std::move(bytes);
    char* const data = m_bytes.data();
    const size_t size = m_bytes.size();
    // Room for the lines of a file with CR LF line ends of points ("1234567_-1234567"); a file of
    // other lines grows the list.
    m_ends.reserve(size / 16 + 1);
    size_t start = 0;  // where the line being read begins in the bytes as read
    size_t kept = 0;   // the bytes kept so far: the lines before it, moved to the front
    // A line ending at `at`: its bytes move down over the line ends taken out before it (never past
    // bytes not yet read), and the next line begins after its line end.
    const auto lineEnd = [&](size_t at) {
        const size_t length = at - start;
        if (length <= 16 && kept + 16 <= at && start + 16 <= size) {
            // A short line once the line ends taken out leave room: sixteen bytes copied whole, read
            // before they are written, the bytes beyond the line landing where it ended.
            char block[16];
            std::memcpy(block, data + start, 16);
            std::memcpy(data + kept, block, 16);
        } else if (kept != start) {
            std::memmove(data + kept, data + start, length);
        }
        kept += length;
        m_ends.push_back(kept);
        start = at + ((data[at] == '\r' && at + 1 < size && data[at + 1] == '\n') ? 2 : 1);
    };
    size_t p = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: a mask of the CRs and LFs among them, taken one by one. An LF that
    // follows a CR was taken with it, so a line end found before `start` is passed over.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; p + 16 <= size; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
        while (mask != 0) {
            const size_t at = p + static_cast<size_t>(__builtin_ctz(mask));
            mask &= mask - 1;
            if (at >= start) lineEnd(at);
        }
    }
#endif
    for (; p < size; ++p) {
        if ((data[p] == '\r' || data[p] == '\n') && p >= start) lineEnd(p);
    }
    if (start < size) {
        // A last line without a line end.
        const size_t length = size - start;
        if (kept != start) std::memmove(data + kept, data + start, length);
        kept += length;
        m_ends.push_back(kept);
    }
    m_bytes.resize(kept);
}

}  // namespace tv
