/*
 * Table-driven checks pin down how doubles and texts become ints: out-of-range doubles clamp to
 * the int limits, while out-of-range texts are refused. The strict conversion reports a refusal
 * through its bool result, and the other two text conversions throw ConversionError. Each table
 * row streams its input, so a failure shows which row broke.
 */
#include "common/errors.h"
#include "common/numbers.h"

#include <climits>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(Numbers, RoundsHalfToEven) {
    // 0.49999999999999994 guards against rounding by adding 0.5 and flooring: that sum rounds to
    // 1.0 in a double and would give 1. NaN must give 0.
    const struct { double in; int out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {80.333, 80}, {160.6667, 161}, {1e300, INT_MAX}, {-1e300, INT_MIN},
        {-2.5, -2}, {-3.5, -4}, {0.49999999999999994, 0}, {-0.49999999999999994, 0}, {4503599627370495.5, INT_MAX},
        {1073741823.5, 1073741824}, {1073741824.5, 1073741824}, {1073741825.5, 1073741826}, {-1073741824.5, -1073741824},
        {-1073741825.5, -1073741826}, {2147483646.5, 2147483646}, {2147483647.5, INT_MAX}, {-2147483648.5, INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(roundToInt(c.in), c.out) << c.in;
    // Every value with a fraction of a sixteenth, round the band's edge too, as the library rounds it.
    for (double base : {0.0, 12345.0, -777.0, 1073741822.0, -1073741822.0})
        for (int k = -64; k <= 64; ++k) {
            // Sixteenths are exact in binary, so ties are true ties: base 12345 with k = 8 gives
            // 12345.5, expected 12346.
            const double v = base + k / 16.0;
            // nearbyint follows the current rounding mode; the default one sends ties to even.
            EXPECT_EQ(roundToInt(v), static_cast<int>(std::nearbyint(v))) << v;
        }
}

TEST(Numbers, StrictIntegerConversion) {
    const struct { const char* text; bool ok; int value; } cases[] = {
        {"0", true, 0}, {"-25000000", true, -25000000}, {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN}, {"2147483648", false, 0}, {"99999999999999999999", false, 0},
        {"", false, 0}, {"-", false, 0}, {"+5", false, 0}, {"--5", false, 0}, {" 1", false, 0}, {"1 ", false, 0}, {"12px", false, 0}, {"1.0", false, 0},
    };
    for (const auto& c : cases) {
        int v = 0;
        EXPECT_EQ(tryStrToInt(c.text, v), c.ok) << c.text;
        // On refusal the output value is left unchecked, so the 0 in those rows is only a filler.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(Numbers, NumberTextsTakeOneLeadingPlus) {
    // Unlike the strict conversion, "+5" forms pass here, but a second sign or a space after the
    // plus does not.
    const struct { const char* text; bool ok; int value; } cases[] = {
        {"+50", true, 50}, {"50", true, 50}, {"-7", true, -7}, {"+0", true, 0}, {"+2147483647", true, INT_MAX},
        {"+2147483648", false, 0}, {"+", false, 0}, {"++5", false, 0}, {"+-5", false, 0}, {"-+5", false, 0},
        {" +5", false, 0}, {"+ 5", false, 0}, {"+5px", false, 0},
    };
    for (const auto& c : cases) {
        if (c.ok) {
            EXPECT_EQ(numberTextToInt(c.text), c.value) << c.text;
        } else {
            EXPECT_THROW(numberTextToInt(c.text), ConversionError) << c.text;
        }
    }
}

TEST(Numbers, ConversionErrorNamesTheText) {
    try {
        strToInt(std::string_view("12x"));
        // Reached only when nothing was thrown; without it a silent success would pass.
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("12x")));
    }
}

}  // namespace
}  // namespace tv
