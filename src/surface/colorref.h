// Windows COLORREF values (0x00BBGGRR) as stored in settings and data files, and their Qt colours.
#pragma once

#include <QColor>
#include <QRgb>

namespace tv {

inline QRgb rgbFromRef(int ref) {
    unsigned v = static_cast<unsigned>(ref);
    return qRgb(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}
inline QColor colorFromRef(int ref) { return QColor(rgbFromRef(ref)); }
inline int refFromRgb(QRgb rgb) { return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16); }
inline int refFromColor(const QColor& c) { return refFromRgb(c.rgb()); }
constexpr int rgbRef(int r, int g, int b) { return r | (g << 8) | (b << 16); }

}  // namespace tv
