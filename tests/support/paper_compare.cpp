/*
 * Checks a printed PDF against a picture of the same page. The PDF is rasterised by an external
 * tool once with hard edges and once smoothed, and a pixel counts as wrong only if it fits neither
 * rendering within a one-pixel neighbourhood. Wrong pixels are then gathered into connected
 * clusters, and small clusters are dropped. The comparison and the mismatch pictures share the
 * same cropping and pixel test, so they judge a pixel alike. Two further helpers read a PDF's text
 * and font list through the same process runner.
 */
#include "support/paper_compare.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <array>

namespace tv::test {
namespace {

// Blocks until the program ends, for at most two minutes. A program that cannot be started, times
// out, crashes or returns a nonzero code sets ok to false. Error output is not part of the result.
QByteArray runTool(const QString& program, const QStringList& arguments, bool* ok) {
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return process.readAllStandardOutput();
}

// Channel ranges of the 3 x 3 pixels around (x, y), clipped at the picture's edge.
struct Range {
    // Starts inside out, so the first pixel seen sets both ends of each channel.
    std::array<int, 3> lo{255, 255, 255};
    std::array<int, 3> hi{0, 0, 0};
    // All three channels must lie within the range widened by slack on both sides. With lo 100, hi
    // 140 and slack 8, values from 92 to 148 pass.
    bool holds(QRgb c, int slack) const {
        const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
        for (int i = 0; i < 3; ++i) {
            if (v[i] < lo[i] - slack || v[i] > hi[i] + slack) return false;
        }
        return true;
    }
};

// At a corner the clipping leaves 2 x 2 pixels. The image must have 32 bits per pixel, because its
// rows are read as QRgb; commonSize() delivers that format.
Range around(const QImage& image, int x, int y) {
    Range r;
    for (int yy = std::max(0, y - 1); yy <= std::min(image.height() - 1, y + 1); ++yy) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(yy));
        for (int xx = std::max(0, x - 1); xx <= std::min(image.width() - 1, x + 1); ++xx) {
            const int v[3] = {qRed(line[xx]), qGreen(line[xx]), qBlue(line[xx])};
            for (int i = 0; i < 3; ++i) {
                r.lo[i] = std::min(r.lo[i], v[i]);
                r.hi[i] = std::max(r.hi[i], v[i]);
            }
        }
    }
    return r;
}

}  // namespace

// Returns one entry per page, or an empty list when the tool fails or the two passes yield
// different page counts. The pages are loaded into memory before the temporary folder goes away
// with its object.
std::vector<PaperPicture> renderPdfPages(const QString& pdfFile, int dpi) {
    QTemporaryDir dir;
    std::vector<PaperPicture> pages;
    for (const char* mode : {"none", "gray"}) {
        bool ok = false;
        // The mode doubles as the file prefix, which keeps the two passes apart in one folder:
        // none-1.png and gray-1.png.
        const QString prefix = dir.filePath(QLatin1String(mode));
        runTool(QStringLiteral("pdftocairo"),
                {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-antialias"), QLatin1String(mode),
                 QStringLiteral("-png"), pdfFile, prefix},
                &ok);
        if (!ok) return {};
        // Sorting by name gives page order, since pdftocairo pads the page numbers to equal width.
        // Both passes rely on it to pair their pictures by index.
        const QStringList names =
            QDir(dir.path()).entryList({QLatin1String(mode) + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
        if (pages.empty()) pages.resize(static_cast<size_t>(names.size()));
        if (static_cast<size_t>(names.size()) != pages.size()) return {};
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QImage page = QImage(dir.filePath(names[i])).convertToFormat(QImage::Format_RGB32);
            (mode[0] == 'n' ? pages[static_cast<size_t>(i)].sharp : pages[static_cast<size_t>(i)].smooth) = page;
        }
    }
    return pages;
}

// The final "-" sends the text to standard output. An empty result can mean a failed run as well
// as a PDF without text.
QString pdfText(const QString& pdfFile) {
    bool ok = false;
    const QByteArray out = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfFile, QStringLiteral("-")}, &ok);
    return ok ? QString::fromUtf8(out) : QString();
}

QStringList pdfFonts(const QString& pdfFile) {
    bool ok = false;
    const QByteArray out = runTool(QStringLiteral("pdffonts"), {pdfFile}, &ok);
    if (!ok) return {};
    QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first two lines are the table's heading and its rule. What remains is one line per font.
    return lines.mid(2);
}

namespace {

bool matches(const QImage& a, const QImage& b, int x, int y, int slack) {
    const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
    // The mask ignores the alpha byte.
    if ((pa & 0xFFFFFFu) == (pb & 0xFFFFFFu)) return true;
    // Both directions are needed. A black hairline missing from b leaves b's white pixel within
    // a's local range, but a's black pixel is outside b's all-white one, so the loss is noticed.
    // An edge shifted by one pixel passes both ways.
    return around(a, x, y).holds(pb, slack) && around(b, x, y).holds(pa, slack);
}

}  // namespace

namespace {

// The two pictures cut to a common size (the PDF page is the picture's size rounded to whole points,
// and the renderer may add a last row or column); false when they differ by more than that.
bool commonSize(const QImage& picture, const PaperPicture& paper, QImage& a, QImage& sharp, QImage& smooth) {
    const QImage pa = picture.convertToFormat(QImage::Format_RGB32);
    if (paper.sharp.size() != paper.smooth.size() || std::abs(pa.width() - paper.sharp.width()) > 1 ||
        std::abs(pa.height() - paper.sharp.height()) > 1) {
        return false;
    }
    // Crops at the right and bottom, keeping the top left corners aligned: widths of 800 and 801
    // give 800.
    const int w = std::min(pa.width(), paper.sharp.width()), h = std::min(pa.height(), paper.sharp.height());
    a = pa.copy(0, 0, w, h);
    sharp = paper.sharp.copy(0, 0, w, h);
    smooth = paper.smooth.copy(0, 0, w, h);
    return true;
}

}  // namespace

QString keepMismatch(const QString& name, const QImage& picture, const PaperPicture& paper, int slack) {
    const QString folder = QDir::temp().filePath(QStringLiteral("tv-paper-mismatch"));
    QDir().mkpath(folder);
    QString safe = name;
    safe.replace(QLatin1Char(' '), QLatin1Char('_'));
    QImage ac, bc, sc;
    // Without a common size there is nothing to overlay, so the folder is returned but no pictures
    // are written.
    if (!commonSize(picture, paper, ac, bc, sc)) return folder;
    const int w = ac.width(), h = ac.height();
    // The grey background lets the red marks stand out; converting back to RGB32 is what allows
    // red to be set. Specks that comparePaper() drops are marked here as well.
    QImage map = ac.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!matches(ac, bc, x, y, slack) && !matches(ac, sc, x, y, slack)) map.setPixel(x, y, qRgb(255, 0, 0));
    ac.save(folder + QLatin1Char('/') + safe + QStringLiteral("-picture.png"));
    bc.save(folder + QLatin1Char('/') + safe + QStringLiteral("-paper.png"));
    map.save(folder + QLatin1Char('/') + safe + QStringLiteral("-mismatch.png"));
    return folder;
}

PaperMismatch comparePaper(const QImage& picture, const PaperPicture& paper, int slack) {
    PaperMismatch result;
    QImage ac, bc, sc;
    if (!commonSize(picture, paper, ac, bc, sc)) {
        // Pictures of different size count as wrong in full, and at least 1 keeps an empty picture
        // from passing as a match.
        result.count = std::max(picture.width() * picture.height(), 1);
        result.first = QPoint(0, 0);
        return result;
    }
    const int w = ac.width(), h = ac.height();
    std::vector<char> bad(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bad[static_cast<size_t>(y) * w + x] = !matches(ac, bc, x, y, slack) && !matches(ac, sc, x, y, slack);
    // Specks of a few connected pixels are gaps and joints narrower than a pixel, which the two
    // rasterisers may close or open differently; everything else counts.
    std::vector<QPoint> stack, cluster;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!bad[static_cast<size_t>(y) * w + x]) continue;
            cluster.clear();
            stack.assign(1, QPoint(x, y));
            // Cleared when a pixel goes onto the stack, not when it comes off, so no pixel is
            // pushed twice or joins two clusters.
            bad[static_cast<size_t>(y) * w + x] = 0;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                cluster.push_back(p);
                // Diagonal neighbours connect too. The centre itself is skipped because its flag
                // is already cleared.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !bad[static_cast<size_t>(ny) * w + nx]) continue;
                        bad[static_cast<size_t>(ny) * w + nx] = 0;
                        stack.push_back(QPoint(nx, ny));
                    }
            }
            // A cluster of exactly kPaperSpeck pixels is still dropped; one pixel more and its
            // whole size is counted, not just the excess.
            if (static_cast<int>(cluster.size()) <= kPaperSpeck) continue;
            // The front is the pixel where the scan met the cluster, so this is the topmost
            // counted one, and the leftmost in its row.
            if (result.count == 0) result.first = cluster.front();
            result.count += static_cast<int>(cluster.size());
        }
    }
    return result;
}

}  // namespace tv::test
