/*
 * Generates two fixed scenes of drawing objects and turns them into either log text or ready-made
 * QPainter input. The scenes are kept in page fractions, so one description serves every page
 * size; each is built once, at its first use. writeLog sends a scene through the log's own
 * operations, and logBytes does the same in a temporary store to get the bytes of a data file.
 * prepareScene converts the full scene to pixels, pens and fonts ahead of time, so that
 * drawPrepared has little left to do but paint. prepareScene reads the stamp pictures from the
 * shared state, so these must be loaded before it runs.
 */
#include "full_log.h"

#include "common/cp932.h"
#include "scribble/gml.h"
#include "surface/colorref.h"
#include "surface/fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace tv::bench {
namespace {

constexpr int kUnit = 100000000;  // page fractions in the log are 1e-8 of the width and height

// A small fixed generator, so the scene is the same on every machine and library.
class Rng {
public:
    // The seed must not be zero: shifts and XORs would leave a zero state at zero for good.
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    // A 64-bit xorshift step. The lowest 11 bits of the state are dropped and the next 32
    // returned.
    std::uint32_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<std::uint32_t>(m_state >> 11);
    }
    // Both ends are included: range(5, 95) takes the remainder by 91 and adds 5. hi must not be
    // below lo.
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }

private:
    std::uint64_t m_state;
};

// Percent to log units: pct(5) is 5000000. The product is formed in double, so it cannot overflow
// an int before the division.
int pct(double p) { return static_cast<int>(p * kUnit / 100.0); }

// The scenes pick from this table with range(0, 7), so a change in its length needs the same
// change there. The font and text tables below are tied to literal bounds in makeScene in the same
// way.
const int kColours[] = {0, 255, 16711680, 32768, 8421504, 33023, 8388736, 12632256};
// A month's texts come in the few fonts a user has chosen in the palette over time.
struct TextFont {
    const char* face;
    int size;
    bool bold, italic, underline;
};
const TextFont kTextFonts[] = {
    {"ＭＳ Ｐゴシック", 9, false, false, false}, {"ＭＳ Ｐゴシック", 12, true, false, false},
    {"ＭＳ 明朝", 11, false, false, false},      {"ＭＳ 明朝", 16, false, true, false},
    {"ＭＳ ゴシック", 14, true, false, true},    {"ＭＳ Ｐゴシック", 20, true, false, false},
};
// 髙 and ① exist in CP932 but not in plain Shift_JIS, so the conversion in writeLog has to handle
// the extended characters too.
const char* const kTexts[] = {"会議 10:00", "歯医者", "誕生日おめでとう", "締め切り！", "Meeting",
                              "ゴミの日", "旅行 ～ 3日間", "髙橋さん ①"};

// A pen or eraser stroke of 50 points wandering by small steps from a random start.
std::vector<QPoint> wanderingPoints(Rng& rng) {
    std::vector<QPoint> points;
    QPoint p(pct(rng.range(5, 95)), pct(rng.range(5, 95)));
    points.push_back(p);
    for (int k = 1; k < 50; ++k) {
        // A step is at most 0.6 % of the page on each axis, about 11 pixels on a width of 1920.
        // The 49 steps can add up to 29.4 %, more than the 5 % margin of the start, so the clamp
        // is needed to stay on the page.
        p += QPoint(rng.range(-600000, 600000), rng.range(-600000, 600000));
        p = QPoint(std::clamp(p.x(), 0, kUnit), std::clamp(p.y(), 0, kUnit));
        points.push_back(p);
    }
    return points;
}

std::vector<SceneObject> makePenScene() {
    // A generator of its own, so changes to the full scene leave this one as it is.
    Rng rng(0x9E55CA1Eu);
    std::vector<SceneObject> scene;
    scene.reserve(kMaxObjects);
    for (int i = 0; i < kMaxObjects; ++i) {
        SceneObject o;
        o.kind = 'A';
        o.colour = kColours[rng.range(0, 7)];
        o.width = 3;
        o.points = wanderingPoints(rng);
        scene.push_back(std::move(o));
    }
    return scene;
}

std::vector<SceneObject> makeScene() {
    Rng rng(0x5EED2024u);
    std::vector<SceneObject> scene;
    scene.reserve(kMaxObjects);
    for (int i = 0; i < kMaxObjects; ++i) {
        SceneObject o;
        // Colour and width are drawn for every kind, even for stamps, which use neither. Adding,
        // removing or moving a draw changes everything generated after it.
        o.colour = kColours[rng.range(0, 7)];
        o.width = rng.range(1, 5);
        // The kinds repeat every 16 objects. 1023 objects are 63 whole rounds and 15 more, which
        // gives 384 pen strokes, 128 eraser strokes, 64 of each of the five shapes, 128 texts and
        // 63 stamps.
        const int slot = i % 16;
        if (slot <= 7) {
            // Pen strokes (six of sixteen) and eraser strokes (two): 50 points wandering by small steps.
            o.kind = slot <= 5 ? 'A' : 'I';
            o.points = wanderingPoints(rng);
        } else if (slot <= 12) {
            // A line, then boxes and circles, outlined and filled, dragged in any direction.
            o.kind = "CDEFG"[slot - 8];
            const QPoint a(pct(rng.range(5, 85)), pct(rng.range(5, 85)));
            // Sizes run from 1.0 % to 12.0 % in tenths. With the corner at 85 % at most, a shape
            // ends by 97 % and needs no clamp.
            const QPoint size(pct(rng.range(10, 120) / 10.0), pct(rng.range(10, 120) / 10.0));
            const bool flip = rng.range(0, 1) == 1;
            // A flipped shape starts at its lower right corner, which is why prepareScene
            // normalises the rectangle.
            o.points = flip ? std::vector<QPoint>{a + size, a} : std::vector<QPoint>{a, a + size};
        } else if (slot <= 14) {
            o.kind = 'B';
            o.points.push_back(QPoint(pct(rng.range(2, 85)), pct(rng.range(5, 95))));
            const TextFont& font = kTextFonts[rng.range(0, 5)];
            o.face = QString::fromUtf8(font.face);
            o.fontSize = font.size;
            o.bold = font.bold;
            o.italic = font.italic;
            o.underline = font.underline;
            o.text = QString::fromUtf8(kTexts[rng.range(0, 7)]);
        } else {
            o.kind = 'H';
            // Each round has one stamp, so the round number picks it: i = 15 gives 0, i = 31 gives
            // 1, and i = 111 starts again at 0.
            o.stamp = (i / 16) % 6;
            o.points.push_back(QPoint(pct(rng.range(2, 90)), pct(rng.range(2, 90))));
        }
        scene.push_back(std::move(o));
    }
    return scene;
}

std::string num(int v) { return std::to_string(v); }
std::string pointLine(QPoint p) { return num(p.x()) + "_" + num(p.y()); }

int toPixel(int extent, int fraction) {
    // nearbyint follows the current rounding mode, by default half to even: 2.5 becomes 2 and 3.5
    // becomes 4. Half of a width of 1920 gives 960.
    return static_cast<int>(std::nearbyint(extent * (fraction / static_cast<double>(kUnit))));
}

}  // namespace

const std::vector<SceneObject>& fullScene() {
    static const std::vector<SceneObject> scene = makeScene();
    return scene;
}

const std::vector<SceneObject>& penScene() {
    static const std::vector<SceneObject> scene = makePenScene();
    return scene;
}

void writeLog(const std::vector<SceneObject>& scene) {
    // Whatever the bound log held is gone after this; logBytes binds a temporary store first for
    // that reason.
    ResetScribbleLog();
    for (const SceneObject& o : scene) {
        AddLogLine(std::string(1, o.kind));
        switch (o.kind) {
        case 'B':
            AddLogLine(num(o.colour));
            AddLogLine(pointLine(o.points[0]));
            AddLogLine(toCp932(o.face));
            AddLogLine(num(o.fontSize));
            AddLogLine(o.bold ? "bold" : "-");
            AddLogLine(o.italic ? "italic" : "-");
            AddLogLine(o.underline ? "underline" : "-");
            // SceneObject has no field for this fourth flag, so it is written as unset. The line
            // still has to be there to keep the text on its place in the record.
            AddLogLine("-");
            AddLogLine(toCp932(o.text));
            break;
        case 'H':
            AddLogLine(num(o.stamp));
            AddLogLine(pointLine(o.points[0]));
            break;
        default:
            // Colour, width, the first point, then each point as the displacement from the one before.
            AddLogLine(num(o.colour));
            AddLogLine(num(o.width));
            AddLogLine(pointLine(o.points[0]));
            // Points 5000000_5000000 and 5300000_4900000 are logged as 5000000_5000000 and
            // 300000_-100000. The differences are taken between exact integers, so no rounding
            // error builds up along the stroke.
            for (size_t k = 1; k < o.points.size(); ++k) AddLogLine(pointLine(o.points[k] - o.points[k - 1]));
            break;
        }
        EndScribbleObject();
    }
}

QByteArray logBytes(const std::vector<SceneObject>& scene) {
    // Built in a store of its own, so whatever log is bound stays as it is.
    ScribbleLines* bound = gml().store;
    // The count and the full flag are kept beside the store pointer, so they are saved and put
    // back with it; otherwise they would describe the temporary log.
    const int count = gml().ObjectCount;
    const bool full = gml().LogFull;
    ScribbleLines lines;
    AttachScribbleLog(lines);
    writeLog(scene);
    QByteArray bytes;
    for (const std::string_view line : lines) {
        bytes.append(line.data(), static_cast<qsizetype>(line.size()));
        bytes.append("\r\n");
    }
    // The old store must be bound again before the function returns, because lines is destroyed
    // then and the pointer would dangle.
    gml().store = bound;
    gml().ObjectCount = count;
    gml().LogFull = full;
    return bytes;
}

PreparedScene prepareScene(int w, int h, const QImage& fontDevice) {
    // Comes before any font is made, so that the faces named in the scene are looked up with the
    // substitutions in place.
    registerFontSubstitutions();
    PreparedScene out;
    // Integer division: a page of 1920 x 1080 gives an eraser of 80 x 45, one of 800 x 600 gives
    // 33 x 25.
    out.eraserW = w / 24;
    out.eraserH = h / 24;
    // Maps each distinct font to its place in out.fonts, so the 128 texts share at most six fonts
    // and ascents.
    std::map<std::tuple<QString, int, bool, bool, bool>, int> fontIndex;
    for (const SceneObject& o : fullScene()) {
        PreparedObject p;
        p.kind = o.kind;
        for (QPoint f : o.points) p.pixels.push_back(QPoint(toPixel(w, f.x()), toPixel(h, f.y())));
        const QColor colour = colorFromRef(o.colour);
        p.pen = QPen(colour, o.width, Qt::SolidLine, o.width == 1 ? Qt::FlatCap : Qt::RoundCap, Qt::MiterJoin);
        p.brush = (o.kind == 'E' || o.kind == 'G') ? QBrush(colour) : QBrush(Qt::NoBrush);
        if (o.kind >= 'D' && o.kind <= 'G') {
            // A QRect made from two corners includes both. Dragged from x = 100 to 200 it is 101
            // wide, and the box 99; drawRect with a one-pixel pen then covers 100 to 199, leaving
            // out the far edge as GDI does.
            const QRect r = QRect(p.pixels[0], p.pixels[1]).normalized();
            p.box = QRect(r.left(), r.top(), r.width() - 2, r.height() - 2);  // GDI rectangle less its edge
        } else if (o.kind == 'B') {
            const auto key = std::make_tuple(o.face, o.fontSize, o.bold, o.italic, o.underline);
            auto it = fontIndex.find(key);
            if (it == fontIndex.end()) {
                QFont f(o.face);
                f.setPointSize(o.fontSize);
                f.setBold(o.bold);
                f.setItalic(o.italic);
                f.setUnderline(o.underline);
                f.setStyleStrategy(QFont::PreferMatch);
                out.fonts.push_back(f);
                // Point sizes turn into pixels through the device's resolution, so fontDevice
                // should have the resolution of the image drawn on later.
                out.ascents.push_back(QFontMetrics(f, &fontDevice).ascent());
                it = fontIndex.emplace(key, static_cast<int>(out.fonts.size()) - 1).first;
            }
            p.fontIndex = it->second;
            p.textColour = colour;
            p.text = o.text;
        } else if (o.kind == 'H') {
            p.stamp = o.stamp;
            const QImage& picture = gml().StampPictures[static_cast<size_t>(o.stamp)];
            // A missing picture counts as 32 x 32, so the object still gets a box; drawPrepared
            // skips a stamp whose picture is null.
            const QSize size = ScaleStampSize(picture.isNull() ? QSize(32, 32) : picture.size(), w, h);
            p.box = QRect(p.pixels[0], size);
        }
        out.objects.push_back(std::move(p));
    }
    return out;
}

void drawPrepared(QImage& target, const PreparedScene& scene, const QImage& page,
                  const std::array<QImage, 6>& stamps, const std::array<QImage, 6>& masks) {
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const int halfW = scene.eraserW / 2, halfH = scene.eraserH / 2;
    for (const PreparedObject& o : scene.objects) {
        // The painter keeps its composition mode from one object to the next, so each kind sets
        // its own before drawing.
        switch (o.kind) {
        case 'A':
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setPen(o.pen);
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(o.pixels.data(), static_cast<int>(o.pixels.size()));
            break;
        case 'I':
            p.setCompositionMode(QPainter::CompositionMode_Source);
            // Starts at the second point, so the first one erases nothing by itself. Halving
            // rounds down: an eraser of 80 x 45 copies squares of 80 x 44. Source mode replaces
            // the pixels with those of the page instead of blending.
            for (size_t k = 1; k < o.pixels.size(); ++k) {
                const QRect square(o.pixels[k].x() - halfW, o.pixels[k].y() - halfH, 2 * halfW, 2 * halfH);
                p.drawImage(square.topLeft(), page, square);
            }
            break;
        case 'C':
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setPen(o.pen);
            p.drawLine(o.pixels[0], o.pixels[1]);
            break;
        case 'D':
        case 'E':
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setPen(o.pen);
            p.setBrush(o.brush);
            p.drawRect(o.box);
            break;
        case 'F':
        case 'G':
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setPen(o.pen);
            p.setBrush(o.brush);
            p.drawEllipse(o.box);
            break;
        case 'B':
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setFont(scene.fonts[static_cast<size_t>(o.fontIndex)]);
            p.setPen(o.textColour);
            // drawText takes the baseline, while the logged point is the top of the text, so the
            // ascent is added.
            p.drawText(QPoint(o.pixels[0].x(), o.pixels[0].y() + scene.ascents[static_cast<size_t>(o.fontIndex)]),
                       o.text);
            break;
        case 'H': {
            const auto n = static_cast<size_t>(o.stamp);
            if (stamps[n].isNull()) break;
            // The mask must go first. Where its bit is 1, the target bit is inverted, and the XOR
            // with a 1 in the picture restores it; where its bit is 0, the target is cleared and
            // the XOR puts the picture's bit there.
            p.setCompositionMode(QPainter::RasterOp_SourceAndNotDestination);
            p.drawImage(o.box, masks[n]);
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.drawImage(o.box, stamps[n]);
            break;
        }
        default:
            break;
        }
    }
}

}  // namespace tv::bench
