// Fuzz target: a holiday list read by THolidayChecker::Load, then asked for every day of a year.
// A malformed year column is named by Load with a ConversionError and never ends a lookup; every
// name found must be the tail of one of the list's lines or the substitute holiday.
#include "fuzz_support.h"

#include "common/errors.h"
#include "holiday/holiday_checker.h"

#include <QDate>
#include <algorithm>

namespace {

const std::string kSubstituteHoliday = "\x90\x55\x91\xd6\x8b\x78\x93\xfa";  // 振替休日 in CP932

bool isNameOfSomeLine(const tv::THolidayChecker& checker, const std::string& name) {
    return std::any_of(checker.Lines.begin(), checker.Lines.end(), [&](const std::string& line) {
        return line.size() > 12 && line.compare(12, std::string::npos, name) == 0;
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tv::fuzz::silenceMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = tv::fuzz::scratchFile("holiday.txt");
    tv::fuzz::writeInput(input, data, size);

    tv::THolidayChecker checker;
    try {
        checker.Load(input);
    } catch (const tv::ConversionError&) {
        // A malformed year column is named at load; its line never matches.
    }
    if (!checker.Loaded) tv::fuzz::fail("an existing file was not loaded");

    // 2024 is a leap year, so every key from 0101 to 1231 is asked for, and W keys 1 to 5.
    constexpr int year = 2024;
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
        try {
            const std::string name = checker.GetHolidayName(year, d.month(), d.day());
            if (!name.empty() && name != kSubstituteHoliday && !isNameOfSomeLine(checker, name)) {
                tv::fuzz::fail("a holiday name that is no line's name column");
            }
        } catch (const tv::ConversionError&) {
            tv::fuzz::fail("a lookup failed: malformed year columns are named at load only");
        }
    }
    return 0;
}
