/*
 * Builds the picture a month should have from its log lines and compares pictures by pixel, so a
 * test can hold a file against the window. Lines from readMonthLines go into composeFresh, whose
 * image then goes to differingPixels. Failures come back as values: an error text, a false flag or
 * a nonzero count.
 */
#include "page_check.h"

#include "common/errors.h"
#include "render/cal_wrt.h"
#include "surface/bitmap.h"
#include "surface/surface.h"

#include <QFile>

namespace tv::test {

FreshPage composeFresh(const ScribbleLines& lines, QDate month, QSize size) {
    FreshPage out;
    out.image = makeSurfaceImage(size.width(), size.height());
    out.image.fill(Qt::white);
    const QRect page(QPoint(0, 0), size);
    CleanPage clean;
    {
        Surface s(&out.image);
        DrawPagePass(s, month.year(), month.month(), page, PagePass::First, PageTarget::Screen);
        s.flush();
    }
    // Copied after the flush and before the replay, so it holds the bare month without scribbles.
    clean.image = out.image.copy();
    // Whole-number division: a page 760 wide gives 31.
    clean.eraserWidth = size.width() / 24;
    clean.eraserHeight = size.height() / 24;
    Surface s(&out.image);
    ReplaySources sources;
    sources.stampPictures = &gml().StampPictures;
    sources.stampMasks = &gml().StampMasks;
    sources.cleanPage = [&clean]() -> const CleanPage& { return clean; };
    ReplayResult found;
    try {
        replayScribbles(s, lines, page, sources, found);
    } catch (const std::exception& e) {
        out.error = QString::fromUtf8(e.what());
        // An empty error means success, so an exception without text still needs one.
        if (out.error.isEmpty()) out.error = QStringLiteral("error");
    }
    s.flush();
    out.objects = found.objectCount;
    // Replaces any exception text set above.
    if (!found.formatMarkValid) out.error = QStringLiteral("format mark");
    return out;
}

ScribbleLines readMonthLines(const QString& path, bool* ok) {
    ScribbleLines lines;
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok) return lines;
    const QByteArray bytes = f.readAll();
    for (const QByteArray& line : bytes.split('\n')) {
        QByteArray l = line;
        if (l.endsWith('\r')) l.chop(1);
        lines.emplace_back(l.constData(), static_cast<size_t>(l.size()));
    }
    // The file ends with a line end, which opens no further line.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    *ok = lines.size() >= 3 && lines[1] == "#2";
    return lines;
}

int differingPixels(const QImage& a, const QImage& b) {
    // The extra 1 keeps the result above zero even when `a` is empty.
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

}  // namespace tv::test
