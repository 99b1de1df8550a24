#include "surface/page_runs.h"

#include <algorithm>

namespace tv {

PageRuns::PageRuns(const QImage& page) {
    if (page.isNull()) return;
    const QImage rgb = page.format() == QImage::Format_RGB32 ? page : page.convertToFormat(QImage::Format_RGB32);
    m_width = rgb.width();
    m_height = rgb.height();
    m_dotsPerMeterX = rgb.dotsPerMeterX();
    m_dotsPerMeterY = rgb.dotsPerMeterY();
    m_rowStart.reserve(static_cast<size_t>(m_height) + 1);
    // A plain page starts at one run a row; the vectors grow as the page asks.
    m_runX.reserve(static_cast<size_t>(m_height) * 4);
    m_runColour.reserve(static_cast<size_t>(m_height) * 4);
    for (int y = 0; y < m_height; ++y) {
        m_rowStart.push_back(static_cast<std::uint32_t>(m_runX.size()));
        const auto* row = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        int x = 0;
        while (x < m_width) {
            const std::uint32_t colour = row[x];
            m_runX.push_back(static_cast<std::uint32_t>(x));
            m_runColour.push_back(colour);
            ++x;
            // Plain paper: eight pixels at a time while they all equal the run's colour.
            while (x + 8 <= m_width && row[x] == colour && row[x + 1] == colour && row[x + 2] == colour &&
                   row[x + 3] == colour && row[x + 4] == colour && row[x + 5] == colour && row[x + 6] == colour &&
                   row[x + 7] == colour)
                x += 8;
            while (x < m_width && row[x] == colour) ++x;
        }
    }
    m_rowStart.push_back(static_cast<std::uint32_t>(m_runX.size()));
    m_runX.shrink_to_fit();
    m_runColour.shrink_to_fit();
}

size_t PageRuns::bytes() const {
    return (m_rowStart.capacity() + m_runX.capacity() + m_runColour.capacity()) * sizeof(std::uint32_t);
}

void PageRuns::copyTo(QImage& target, const QRect& rect) const {
    if (isNull() || target.isNull() || target.format() != QImage::Format_RGB32) return;
    const QRect r = rect.normalized().intersected(QRect(0, 0, m_width, m_height)).intersected(target.rect());
    if (r.isEmpty()) return;
    const auto x0 = static_cast<std::uint32_t>(r.left());
    const auto x1 = static_cast<std::uint32_t>(r.right()) + 1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        const auto rowBegin = m_runX.begin() + m_rowStart[static_cast<size_t>(y)];
        const auto rowEnd = m_runX.begin() + m_rowStart[static_cast<size_t>(y) + 1];
        // The run holding x0: the last one starting at or before it (every row has one at 0).
        auto run = std::upper_bound(rowBegin, rowEnd, x0) - 1;
        std::uint32_t x = x0;
        while (x < x1) {
            const auto next = run + 1;
            const std::uint32_t end = next == rowEnd ? x1 : std::min(*next, x1);
            std::fill(out + x, out + end, m_runColour[static_cast<size_t>(run - m_runX.begin())]);
            x = end;
            run = next;
        }
    }
}

QImage PageRuns::toImage() const {
    if (isNull()) return {};
    QImage image(m_width, m_height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.setDotsPerMeterX(m_dotsPerMeterX);
    image.setDotsPerMeterY(m_dotsPerMeterY);
    copyTo(image, image.rect());
    return image;
}

}  // namespace tv
