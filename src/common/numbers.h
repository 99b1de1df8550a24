// Number conversions shared by the renderer, the replay and the mouse input.
#pragma once

#include <QString>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace tv {

// Rounds to the nearest integer, an exact half to the even neighbour (the rule for every pixel).
inline double roundHalfEven(double v) { return std::nearbyint(v); }

// roundHalfEven of a value outside the fast band of roundToInt, saturated at the int range.
int roundToIntSaturated(double v);

// roundHalfEven as an int, saturated at the int range so absurd inputs cannot overflow. Within
// +-2^30, adding and taking away 1.5 * 2^52 leaves the value rounded by the floating-point unit's own
// rule, the same half-to-even rounding, without a library call (the replay rounds two coordinates
// for every point of every stroke).
inline int roundToInt(double v) {
    constexpr double kBand = 1073741824.0;
    constexpr double kShift = 6755399441055744.0;
    if (v > -kBand && v < kBand) return static_cast<int>((v + kShift) - kShift);
    return roundToIntSaturated(v);
}

// Strict conversion of a decimal integer text: optional '-' then digits, nothing else, within 32 bits.
// Throws ConversionError naming the text otherwise.
int strToInt(std::string_view text);
int strToInt(const QString& text);

// The same test without throwing.
bool tryStrToInt(std::string_view text, int& out);

// A number text of the settings (the title share, the indents, the weekday correction): strToInt,
// and a '+' in front of the digits is taken as the platform's own conversion takes it ("+50" is 50).
int numberTextToInt(std::string_view text);

}  // namespace tv
