// Number conversions shared by the renderer, the replay and the mouse input.
#pragma once

#include <QString>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace tv {

// Rounds to the nearest integer, an exact half to the even neighbour (the rule for every pixel).
inline double roundHalfEven(double v) { return std::nearbyint(v); }

// roundHalfEven as an int, saturated at the int range so absurd inputs cannot overflow.
int roundToInt(double v);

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
