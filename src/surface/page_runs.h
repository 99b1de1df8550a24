// A page picture kept as runs of equal pixels, row by row. A month page is mostly plain paper with
// lines and text: at 1920 x 1080 the eraser's clean page holds about 30,000 runs (about 300 KiB with
// the room kept for more) instead of an 8 MiB picture, and taking it reads the page once instead of
// copying it into fresh memory. Squares of it are written back into a picture exactly as they were.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

namespace tv {

class PageRuns {
public:
    PageRuns() = default;
    // The pixels of a Format_RGB32 picture (other formats are converted first).
    explicit PageRuns(const QImage& page) { assign(page, false); }
    // Takes the pixels of another picture, keeping the memory already held where it is enough. With
    // `thrifty`, a picture that would need more than a run for every four pixels (runs would then
    // take more than half the picture's own memory: a photograph, say) is not taken: the runs are
    // left empty and false is returned.
    bool assign(const QImage& page, bool thrifty);

    bool isNull() const { return m_width <= 0 || m_height <= 0; }
    QSize size() const { return {m_width, m_height}; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    size_t runCount() const { return m_runs.size(); }
    size_t bytes() const;

    // Writes the pixels of `rect`, clipped to this page and to the target, into the same place of
    // `target` (Format_RGB32). The target's buffer is written directly: a painter open on it sees
    // the pixels, one on a shared copy of it does not (the caller ends that first).
    void copyTo(QImage& target, const QRect& rect) const;
    // The whole page as a picture again, with the resolution it was taken with.
    QImage toImage() const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_dotsPerMeterX = 0;
    int m_dotsPerMeterY = 0;
    struct Run {
        std::uint32_t x;  // where the run starts in its row
        std::uint32_t colour;
    };
    std::vector<std::uint32_t> m_rowStart;  // the first run of each row; one more at the end
    std::vector<Run> m_runs;
};

}  // namespace tv
