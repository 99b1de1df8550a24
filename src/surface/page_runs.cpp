/*
 * Compresses a picture into runs and expands it again. Assigning scans each row left to right and
 * appends a run wherever the colour changes, while a parallel table notes the index at which each
 * row's runs begin. Copying back uses that table to reach a row directly, then a binary search to
 * find the run under the left edge. Rebuilding the whole picture is the same copy over the full
 * rectangle.
 */
#include "surface/page_runs.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tv {
namespace {

// The first pixel from x on that is not `colour`: plain paper is passed sixteen pixels at a time.
int runEnd(const std::uint32_t* row, int x, int width, std::uint32_t colour) {
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    const auto same = [&](int at) {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)), c);
    };
    while (x + 16 <= width) {
        const __m128i all = _mm_and_si128(_mm_and_si128(same(x), same(x + 4)), _mm_and_si128(same(x + 8), same(x + 12)));
        // Each equal pixel sets four mask bits, so 0xFFFF means all sixteen matched; otherwise the
        // smaller steps below find the exact end.
        if (_mm_movemask_epi8(all) != 0xFFFF) break;
        x += 16;
    }
    while (x + 4 <= width && _mm_movemask_epi8(same(x)) == 0xFFFF) x += 4;
#endif
    while (x < width && row[x] == colour) ++x;
    return x;
}

}  // namespace

bool PageRuns::assign(const QImage& page, bool thrifty) {
    // Emptied first, so a null page leaves a null object; clear() keeps the vectors' capacity for
    // the next page.
    m_width = m_height = 0;
    m_rowStart.clear();
    m_runs.clear();
    if (page.isNull()) return true;
    const QImage rgb = page.format() == QImage::Format_RGB32 ? page : page.convertToFormat(QImage::Format_RGB32);
    m_width = rgb.width();
    m_height = rgb.height();
    m_dotsPerMeterX = rgb.dotsPerMeterX();
    m_dotsPerMeterY = rgb.dotsPerMeterY();
    m_rowStart.reserve(static_cast<size_t>(m_height) + 1);
    // A month page has about 30 runs a row; more is asked for only by busier pages.
    m_runs.reserve(static_cast<size_t>(m_height) * 32);
    // For 1920 x 1080 this allows 518,400 runs. The count is tested between rows, so the row in
    // progress may carry it past the limit.
    const size_t most = thrifty ? static_cast<size_t>(m_width) * static_cast<size_t>(m_height) / 4 : SIZE_MAX;
    for (int y = 0; y < m_height; ++y) {
        if (m_runs.size() > most) {
            *this = PageRuns();
            return false;
        }
        m_rowStart.push_back(static_cast<std::uint32_t>(m_runs.size()));
        const auto* row = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        for (int x = 0; x < m_width;) {
            // Whole 32-bit words are compared, the unused top byte included.
            const std::uint32_t colour = row[x];
            m_runs.push_back({static_cast<std::uint32_t>(x), colour});
            x = runEnd(row, x + 1, m_width, colour);
        }
    }
    // The closing entry lets the last row's end be read as entry y + 1, like every other row's.
    m_rowStart.push_back(static_cast<std::uint32_t>(m_runs.size()));
    return true;
}

size_t PageRuns::bytes() const {
    return m_rowStart.capacity() * sizeof(std::uint32_t) + m_runs.capacity() * sizeof(Run);
}

void PageRuns::copyTo(QImage& target, const QRect& rect) const {
    if (isNull() || target.isNull() || target.format() != QImage::Format_RGB32) return;
    const QRect r = rect.normalized().intersected(QRect(0, 0, m_width, m_height)).intersected(target.rect());
    if (r.isEmpty()) return;
    const auto x0 = static_cast<std::uint32_t>(r.left());
    // QRect::right() is inclusive, so one is added to make x1 exclusive.
    const auto x1 = static_cast<std::uint32_t>(r.right()) + 1;
    const auto startsAfter = [](std::uint32_t x, const Run& run) { return x < run.x; };
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        const auto rowBegin = m_runs.begin() + m_rowStart[static_cast<size_t>(y)];
        const auto rowEnd = m_runs.begin() + m_rowStart[static_cast<size_t>(y) + 1];
        // The run holding x0: the last one starting at or before it (every row has one at 0).
        auto run = std::upper_bound(rowBegin, rowEnd, x0, startsAfter) - 1;
        // With runs at 0, 5 and 9 and a rectangle covering 3 to 10, the search yields the run at
        // 0, and the fills cover 3-4, 5-8 and 9-10.
        for (std::uint32_t x = x0; x < x1; ++run) {
            const auto next = run + 1;
            const std::uint32_t end = next == rowEnd ? x1 : std::min(next->x, x1);
            std::fill(out + x, out + end, run->colour);
            x = end;
        }
    }
}

QImage PageRuns::toImage() const {
    if (isNull()) return {};
    QImage image(m_width, m_height, QImage::Format_RGB32);
    // A failed allocation gives a null image, which is returned as it is.
    if (image.isNull()) return image;
    image.setDotsPerMeterX(m_dotsPerMeterX);
    image.setDotsPerMeterY(m_dotsPerMeterY);
    copyTo(image, image.rect());
    return image;
}

}  // namespace tv
