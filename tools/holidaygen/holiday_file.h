// Builds the holiday list "holiday.txt" that makes the calendar's lookup give the law's holidays.
#pragma once

#include "holidaygen/holiday_law.h"

#include <string>
#include <vector>

namespace tv::holidaygen {

// The years the file is exact for: those the law's computation covers. Lines of rules still in
// force stay open-ended; equinoxes and corrections end with these years.
inline constexpr int kFirstYear = holidaylaw::kFirstYear;
inline constexpr int kLastYear = holidaylaw::kLastYear;

// The lines of the file in code page 932, without line ends, in ascending byte order.
// Throws std::logic_error when the law's days cannot be expressed (two names for one key and year,
// or corrections that do not settle).
std::vector<std::string> holidayFileLines();

// The whole file: the lines, each ended by CR LF.
std::string holidayFileText();

// Writes the file; false when it cannot be written.
bool writeHolidayFile(const std::string& path);

}  // namespace tv::holidaygen
