// Bold and italic for faces that have neither, drawn alike on pictures of any size and on paper.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;
class QPaintDevice;

namespace tv {

// Which of the font's bold and italic the face it resolves to lacks, so that the glyphs are
// thickened or slanted instead (the IPA fonts that stand in for the Windows Japanese faces have
// neither a bold nor an italic style).
struct SyntheticStyle {
    bool bold = false;
    bool italic = false;
    bool operator==(const SyntheticStyle&) const = default;
};
SyntheticStyle syntheticStyle(const QFont& font);

// The font's size in pixels on a device of `dpi` dots per inch.
double fontPixelSize(const QFont& font, int dpi);

// Qt thickens glyphs only where it draws text from its glyph cache, that is below this pixel size;
// larger text it fills from the plain outlines, without the bold, and the surface thickens it.
inline constexpr double kCachedGlyphPixels = 64.0;

// Draws `text` with its baseline's left end at `baseline` as text, making the styles of `style` as
// Qt's glyph cache makes them with FreeType: italic slants the glyphs by 0.2126 of their height
// (about 12 degrees), bold widens their outline by a twenty-fourth of the size, keeping the left and
// bottom edges; bold strokes the glyphs' outlines with that width over the text. The text itself is
// drawn in the upright and regular face, so on paper it stays searchable. Styles not in `style` are
// left to the font.
void drawSyntheticText(QPainter& painter, const QFont& font, SyntheticStyle style, const QPaintDevice* device,
                       int dpi, QPointF baseline, const QString& text, const QColor& colour);

}  // namespace tv
