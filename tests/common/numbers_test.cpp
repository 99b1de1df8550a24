#include "common/errors.h"
#include "common/numbers.h"

#include <climits>
#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(Numbers, RoundsHalfToEven) {
    const struct { double in; int out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {80.333, 80}, {160.6667, 161}, {1e300, INT_MAX}, {-1e300, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(roundToInt(c.in), c.out) << c.in;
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
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(Numbers, NumberTextsTakeOneLeadingPlus) {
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
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("12x")));
    }
}

}  // namespace
}  // namespace tv
