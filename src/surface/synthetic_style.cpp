#include "surface/synthetic_style.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tv {
namespace {

// FreeType's slant of an oblique glyph (FT_GlyphSlot_Oblique: 0x0366A / 0x10000).
constexpr double kObliqueShear = 0x0366A / 65536.0;

}  // namespace

SyntheticStyle syntheticStyle(const QFont& font) {
    SyntheticStyle style;
    if (!font.bold() && !font.italic()) return style;
    const QString family = QFontInfo(font).family();
    bool hasBold = false, hasItalic = false;
    for (const QString& name : QFontDatabase::styles(family)) {
        hasBold = hasBold || QFontDatabase::weight(family, name) >= QFont::DemiBold;
        hasItalic = hasItalic || QFontDatabase::italic(family, name);
    }
    style.bold = font.bold() && !hasBold;
    style.italic = font.italic() && !hasItalic;
    return style;
}

double fontPixelSize(const QFont& font, int dpi) {
    if (font.pixelSize() > 0) return font.pixelSize();
    return font.pointSizeF() * dpi / 72.0;
}

void drawSyntheticText(QPainter& painter, const QFont& font, SyntheticStyle style, const QPaintDevice* device,
                       int dpi, QPointF baseline, const QString& text, const QColor& colour) {
    QFont plain = font;
    if (style.bold) plain.setBold(false);
    if (style.italic) plain.setItalic(false);
    const double strength = style.bold ? fontPixelSize(font, dpi) / 24.0 : 0.0;
    painter.save();
    // Emboldening comes after the slant and moves the glyph right and up by half its strength, here
    // by whole pixels, so the glyphs keep lying on whole pixels as hinted text does.
    const double shift = std::round(strength / 2);
    painter.translate(baseline + QPointF(shift, -shift));
    if (style.italic) painter.shear(-kObliqueShear, 0);
    painter.setFont(plain);
    painter.setPen(colour);
    painter.drawText(QPointF(0, 0), text);
    if (style.bold) {
        // The plain outlines at the device's resolution; underline and strike-out are lines the
        // text has, only the glyphs thicken.
        QFont outlineFont(plain, device);
        outlineFont.setHintingPreference(QFont::PreferNoHinting);
        outlineFont.setUnderline(false);
        outlineFont.setStrikeOut(false);
        QPainterPath outline;
        outline.addText(QPointF(0, 0), outlineFont, text);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.strokePath(outline, QPen(colour, strength, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }
    painter.restore();
}

}  // namespace tv
