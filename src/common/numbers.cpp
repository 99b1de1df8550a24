/*
 * Turns doubles and decimal texts into ints; the text functions share tryStrToInt, which reports
 * failure by its result, and strToInt turns that failure into a ConversionError.
 */
#include "common/numbers.h"

#include "common/cp932.h"
#include "common/errors.h"

#include <climits>

namespace tv {

int roundToIntSaturated(double v) {
    double r = roundHalfEven(v);
    // NaN fails both range tests below and casting it to int is undefined, so it becomes 0 here.
    if (std::isnan(r)) return 0;
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

bool tryStrToInt(std::string_view text, int& out) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && text[pos] == '-') {
        negative = true;
        ++pos;
    }
    if (pos == text.size()) return false;
    long long value = 0;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Lets 2147483648 through because "-2147483648" needs it; without the sign the range test
        // below refuses it. Stopping here also keeps a long run of digits from overflowing value.
        if (value > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return false;
    out = static_cast<int>(value);
    return true;
}

int strToInt(std::string_view text) {
    int v = 0;
    if (!tryStrToInt(text, v)) {
        QString shown = fromCp932(text.substr(0, 200));
        throw ConversionError(QStringLiteral("'%1' は整数ではありません").arg(shown));
    }
    return v;
}

int strToInt(const QString& text) { return strToInt(toCp932(text)); }

int numberTextToInt(std::string_view text) {
    // A digit must follow the '+', so "+-5" keeps its sign and fails in strToInt.
    if (text.size() >= 2 && text[0] == '+' && text[1] >= '0' && text[1] <= '9') {
        int v = 0;
        if (tryStrToInt(text.substr(1), v)) return v;
    }
    return strToInt(text);  // the error names the whole text
}

}  // namespace tv
