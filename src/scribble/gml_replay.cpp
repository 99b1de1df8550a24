// Replay: paints the scribble objects of the log onto a surface, scaled to a target rectangle.
#include "scribble/gml.h"

#include "common/cp932.h"
#include "common/errors.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "scribble/gml_record.h"
#include "scribble/replay_plan.h"
#include "scribble/scribble_paint.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

namespace tv {
namespace {

// Pixels handed to operations that add sizes to them stay within this band, so no sum can overflow;
// everything beyond it is far off any page anyway.
constexpr std::int64_t kPixelBand = std::int64_t{1} << 28;

int clampPixel(std::int64_t v) { return static_cast<int>(std::clamp(v, -kPixelBand, kPixelBand)); }

// The pixels of `count` displacements from the position (x, y) on a page of width x height pixels,
// each the sum of advance() below, rounded. A loop of its own: within the replay's large body the
// running position was kept in memory rather than in registers.
// The displacements are worked out a block at a time apart from the running sums, so that their
// divisions, independent of one another, are done several at once; the sums and their rounding
// stay one after another, with the same operations, and so the same pixels.
[[gnu::noinline]] void penPixels(const PointValue* steps, size_t count, int width, int height, double x, double y,
                                 QPoint* out) {
    constexpr size_t kBlock = 256;
    double dx[kBlock], dy[kBlock];
    for (size_t first = 0; first < count; first += kBlock) {
        const size_t n = std::min(kBlock, count - first);
        for (size_t k = 0; k < n; ++k) {
            dx[k] = fromPointUnits(steps[first + k].dx, width);
            dy[k] = fromPointUnits(steps[first + k].dy, height);
        }
        for (size_t k = 0; k < n; ++k) {
            x += dx[k];
            y += dy[k];
            out[first + k] = QPoint(roundToInt(x), roundToInt(y));
        }
    }
}

// The painting of one replay: the target rectangle, the surface and what the objects draw with.
class Replayer {
public:
    Replayer(Surface& canvas, const QRect& target, const ReplaySources& sources)
        : m_canvas(canvas), m_target(target), m_sources(sources) {}

    void paint(const ScribbleObject& o);

private:
    // Positions are kept as unrounded sums and rounded only when a pixel is needed.
    struct Pos {
        double x;
        double y;
    };
    Pos firstPoint(const PointValue& p) const {
        return {m_target.left() + fromPointUnits(p.dx, m_target.width()),
                m_target.top() + fromPointUnits(p.dy, m_target.height())};
    }
    Pos advance(const Pos& from, const PointValue& d) const {
        return {from.x + fromPointUnits(d.dx, m_target.width()), from.y + fromPointUnits(d.dy, m_target.height())};
    }

    void setPen(const ScribbleObject& o) {
        m_canvas.setPenColor(o.color);
        m_canvas.setPenWidth(o.width);
        m_canvas.setPenMode(PenMode::Copy);
    }

    void paintStroke(const ScribbleObject& o);
    void paintText(const ScribbleObject& o);
    void paintShape(const ScribbleObject& o);
    void paintStamp(const ScribbleObject& o);
    const CleanPage* cleanPage();

    Surface& m_canvas;
    QRect m_target;
    const ReplaySources& m_sources;
    const CleanPage* m_cleanPage = nullptr;
    bool m_cleanPageAsked = false;
};

void Replayer::paint(const ScribbleObject& o) {
    switch (o.kind) {
    case ObjectKind::Pen:
    case ObjectKind::Eraser: paintStroke(o); break;
    case ObjectKind::Text: paintText(o); break;
    case ObjectKind::Stamp: paintStamp(o); break;
    default: paintShape(o); break;
    }
}

const CleanPage* Replayer::cleanPage() {
    if (!m_cleanPageAsked) {
        m_cleanPageAsked = true;
        if (m_sources.cleanPage) m_cleanPage = &m_sources.cleanPage();
    }
    return m_cleanPage;
}

// Eraser: move to the first point, then the eraser's square at every further one. (A pen stroke is
// planned as pixels and painted with the other strokes around it: PaintReplayPlan.)
void Replayer::paintStroke(const ScribbleObject& o) {
    setPen(o);
    Pos pos = firstPoint(o.points.front());
    m_canvas.moveTo(roundToInt(pos.x), roundToInt(pos.y));
    for (size_t n = 1; n < o.points.size(); ++n) {
        pos = advance(pos, o.points[n]);
        const int x = roundToInt(pos.x);
        const int y = roundToInt(pos.y);
        // The clean page under the eraser's square comes back; the first point erases nothing.
        if (const CleanPage* clean = cleanPage())
            EraseSquare(m_canvas, x, y, *clean);
    }
}

// Text: its lines with the first one's top-left corner at the point, without background.
void Replayer::paintText(const ScribbleObject& o) {
    // Unlike the other kinds, the offset is added after the distance is rounded.
    const QPoint corner = textCorner(o.points.front(), m_target.width(), m_target.height());
    const std::int64_t x = std::int64_t{m_target.left()} + corner.x();
    const std::int64_t y = std::int64_t{m_target.top()} + corner.y();
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.setFont(textFont(o.text, o.color));
    // Each line under the one before, at the font's line height, as the text box showed them.
    const std::int64_t lineHeight = m_canvas.lineHeight();
    std::int64_t top = y;
    // Lines below the surface show nothing (a damaged file may hold millions).
    for (const std::string& line : o.text.lines) {
        if (top >= m_canvas.height()) break;
        m_canvas.textOut(clampPixel(x), clampPixel(top), fromCp932(line));
        top += lineHeight;
    }
    m_canvas.setBrushStyle(BrushStyle::Solid);
}

// Line and the four shapes: the first corner and the opposite one as displacement from it.
void Replayer::paintShape(const ScribbleObject& o) {
    setPen(o);
    const Pos a = firstPoint(o.points[0]);
    const Pos b = advance(a, o.points[1]);
    const int x1 = roundToInt(a.x), y1 = roundToInt(a.y), x2 = roundToInt(b.x), y2 = roundToInt(b.y);
    if (o.kind == ObjectKind::Line) {
        DrawScribbleShape(m_canvas, o.kind, x1, y1, x2, y2);
        return;
    }
    const bool filled = o.kind == ObjectKind::FilledBox || o.kind == ObjectKind::FilledCircle;
    if (filled) m_canvas.setBrushColor(o.color);
    else m_canvas.setBrushStyle(BrushStyle::Clear);
    DrawScribbleShape(m_canvas, o.kind, x1, y1, x2, y2);
    m_canvas.setBrushStyle(BrushStyle::Solid);
}

// Stamp: the picture of its slot at its top-left corner, scaled to the page.
void Replayer::paintStamp(const ScribbleObject& o) {
    m_canvas.setPenMode(PenMode::Copy);
    const Pos at = firstPoint(o.points.front());
    // A number beyond the six slots (only a damaged file holds one) paints nothing, like an empty slot.
    if (o.stamp < 0 || o.stamp >= static_cast<int>(kStampSlots)) return;
    if (!m_sources.stampPictures || !m_sources.stampMasks) return;
    const QImage& picture = (*m_sources.stampPictures)[static_cast<size_t>(o.stamp)];
    const QImage& mask = (*m_sources.stampMasks)[static_cast<size_t>(o.stamp)];
    if (picture.isNull() || mask.isNull()) return;
    const QSize size = ScaleStampSize(picture.size(), m_target.width(), m_target.height());
    const std::int64_t left = roundToInt(at.x), top = roundToInt(at.y);
    DrawStamp(m_canvas, clampPixel(left), clampPixel(top), clampPixel(left + size.width()),
              clampPixel(top + size.height()), picture, mask);
}

}  // namespace

ReplayPlan PlanReplay(const ScribbleLines& lines, const QRect& target) {
    ReplayPlan plan;
    plan.target = target;
    ReplayResult& found = plan.found;
    if (!HasMonthFormat(lines)) {
        found.formatMarkValid = false;
        return plan;
    }
    const int width = target.width(), height = target.height();
    // Each "!!" is followed by the kind line of an object; every other line between objects is passed
    // over. An object with a field that is no integer is passed over too, so one damaged object does
    // not hide the objects after it: it still counts (undo takes it away as one object), and the first
    // such error is thrown once the whole log is painted, so a display reports it once.
    ScribbleObject object;  // each object is read into it in turn, its lists kept for the next
    size_t i = 1;
    while (i < lines.size()) {
        if (lines[i] == kObjectEnd) {
            ++i;
            const size_t start = i;
            if (i < lines.size()) {
                try {
                    if (readScribbleObject(lines, i, object)) {
                        if (object.kind == ObjectKind::Pen) {
                            // The pen's pixels now: painting then only draws them.
                            const PointValue& p = object.points.front();
                            const double x = target.left() + fromPointUnits(p.dx, width);
                            const double y = target.top() + fromPointUnits(p.dy, height);
                            const size_t first = plan.pixels.size(), count = object.points.size() - 1;
                            plan.pixels.resize(first + 1 + count);
                            plan.pixels[first] = QPoint(roundToInt(x), roundToInt(y));
                            penPixels(object.points.data() + 1, count, width, height, x, y, &plan.pixels[first + 1]);
                            plan.steps.push_back({true, plan.pens.size(), found.objectCount});
                            plan.pens.push_back({object.color, object.width, first, count});
                        } else {
                            plan.steps.push_back({false, plan.others.size(), found.objectCount});
                            plan.others.push_back(object);
                        }
                        ++found.objectCount;
                    }
                } catch (const ConversionError&) {
                    if (!plan.firstError) plan.firstError = std::current_exception();
                    ++found.objectCount;
                    // The damaged object's reading may have run over the next "!!": look for it
                    // again from the object's own kind line.
                    i = start;
                }
            }
        }
        ++i;
        if (found.objectCount >= kMaxObjects) {
            found.logFull = true;
            break;
        }
    }
    return plan;
}

void PaintReplayPlan(Surface& canvas, const ReplayPlan& plan, const ReplaySources& sources, ReplayResult& found) {
    found = ReplayResult{};
    if (!plan.found.formatMarkValid) {
        found = plan.found;
        return;
    }
    Replayer replayer(canvas, plan.target, sources);
    // Strokes that follow one another are handed to the surface together, as one batch.
    std::vector<PenStroke> batch;
    for (size_t k = 0; k < plan.steps.size();) {
        const ReplayPlan::Step& step = plan.steps[k];
        found.objectCount = step.countBefore;
        if (!step.pen) {
            replayer.paint(plan.others[step.index]);
            ++k;
            continue;
        }
        batch.clear();
        for (; k < plan.steps.size() && plan.steps[k].pen; ++k) {
            const ReplayPlan::Pen& pen = plan.pens[plan.steps[k].index];
            batch.push_back({pen.color, pen.width, plan.pixels[pen.first], plan.pixels.data() + pen.first + 1, pen.count});
        }
        canvas.penStrokes(batch.data(), batch.size());
    }
    found = plan.found;
    if (plan.firstError) std::rethrow_exception(plan.firstError);
}

void replayScribbles(Surface& canvas, const ScribbleLines& lines, const QRect& target, const ReplaySources& sources,
                     ReplayResult& found) {
    PaintReplayPlan(canvas, PlanReplay(lines, target), sources, found);
}

void CountScribbleLog(const ReplayResult& found) {
    if (!found.formatMarkValid) {
        showMessage(MessageIcon::Warning, QStringLiteral("データが不正です"));
        ResetScribbleLog();
        return;
    }
    gml().ObjectCount = found.objectCount;
    gml().LogFull = found.logFull;
}

void ReplayScribbleLog(Surface& canvas, int XOffset, int YOffset, int Width, int Height, const CleanPage* cleanPage) {
    GmlState& state = gml();
    ReplaySources sources;
    sources.stampPictures = &state.StampPictures;
    sources.stampMasks = &state.StampMasks;
    if (cleanPage) sources.cleanPage = [cleanPage]() -> const CleanPage& { return *cleanPage; };
    ReplayResult found;
    try {
        replayScribbles(canvas, *state.store, QRect(XOffset, YOffset, Width, Height), sources, found);
    } catch (...) {
        CountScribbleLog(found);
        throw;
    }
    CountScribbleLog(found);
}

}  // namespace tv
