// The inputs of the paper comparisons, written from one fixed scene so every tool gets the same
// strokes: a year of month files each holding a full log of pen strokes, the same strokes as a
// Xournal++ document (its XML; the caller gzips it), and the mixed full log of the other benchmarks
// as one month.
#include "paper_inputs.h"

#include "full_log.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdint>

namespace tv::bench {
namespace {

constexpr int kUnit = 100000000;  // page fractions in month files are 1e-8 of the width and height

class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint32_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<std::uint32_t>(m_state >> 11);
    }
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }

private:
    std::uint64_t m_state;
};

const int kColours[] = {0, 255, 16711680, 32768, 8421504, 33023, 8388736, 12632256};

QByteArray header() { return QByteArray("Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\n"); }

QByteArray pointLine(int x, int y) { return QByteArray::number(x) + '_' + QByteArray::number(y) + "\r\n"; }

}  // namespace

std::vector<PenStroke> penStrokesOfMonth(int month) {
    Rng rng(0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(month));
    std::vector<PenStroke> strokes(kPenStrokes);
    for (PenStroke& s : strokes) {
        s.colour = kColours[rng.range(0, 7)];
        QPoint p(rng.range(5, 95) * (kUnit / 100), rng.range(5, 95) * (kUnit / 100));
        s.points.push_back(p);
        for (int k = 1; k < kStrokePoints; ++k) {
            p += QPoint(rng.range(-600000, 600000), rng.range(-600000, 600000));
            p = QPoint(std::clamp(p.x(), 0, kUnit), std::clamp(p.y(), 0, kUnit));
            s.points.push_back(p);
        }
    }
    return strokes;
}

QByteArray penMonthFile(int month) {
    QByteArray bytes = header();
    for (const PenStroke& s : penStrokesOfMonth(month)) {
        bytes += "A\r\n" + QByteArray::number(s.colour) + "\r\n" + QByteArray::number(kStrokeWidth) + "\r\n";
        bytes += pointLine(s.points[0].x(), s.points[0].y());
        for (size_t k = 1; k < s.points.size(); ++k) {
            bytes += pointLine(s.points[k].x() - s.points[k - 1].x(), s.points[k].y() - s.points[k - 1].y());
        }
        bytes += "!!\r\n";
    }
    return bytes;
}

QByteArray xournalDocument(const XournalPage& page) {
    QByteArray xml;
    QTextStream out(&xml);
    out << "<?xml version=\"1.0\" standalone=\"no\"?>\n"
        << "<xournal creator=\"tv_paper_inputs\" fileversion=\"4\">\n<title>pen strokes</title>\n";
    for (int month = 1; month <= 12; ++month) {
        out << "<page width=\"" << page.width << "\" height=\"" << page.height << "\">\n"
            << "<background type=\"solid\" color=\"#ffffffff\" style=\"plain\"/>\n<layer>\n";
        for (const PenStroke& s : penStrokesOfMonth(month)) {
            const int r = s.colour & 0xFF, g = (s.colour >> 8) & 0xFF, b = (s.colour >> 16) & 0xFF;
            out << "<stroke tool=\"pen\" color=\"#" << QString::asprintf("%02x%02x%02xff", r, g, b)
                << "\" width=\"" << page.strokeWidth << "\">";
            for (size_t k = 0; k < s.points.size(); ++k) {
                const double x = page.left + page.areaWidth * (s.points[k].x() / double(kUnit));
                const double y = page.top + page.areaHeight * (s.points[k].y() / double(kUnit));
                out << (k ? " " : "") << QString::number(x, 'f', 4) << ' ' << QString::number(y, 'f', 4);
            }
            out << "</stroke>\n";
        }
        out << "</layer>\n</page>\n";
    }
    out << "</xournal>\n";
    out.flush();
    return xml;
}

}  // namespace tv::bench
