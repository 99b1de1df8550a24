// THolidayChecker: the holiday list "holiday.txt" and the lookup of a date's holiday name.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class THolidayChecker {
public:
    // The lines of the file (CP932 bytes, without line ends), sorted.
    std::vector<std::string> Lines;
    bool Loaded = false;

    // Reads and sorts the file when it exists; a missing file leaves the list empty without a message.
    // Throws UserError naming the file when it exists but cannot be read. A line whose year column is
    // malformed never matches; the list loads all the same and then ConversionError names the first
    // such line (and how many more there are), once.
    void Load(const QString& path);

    // The holiday name of the date (CP932 bytes, columns 13 to the end of the line), or an empty text.
    std::string GetHolidayName(int year, int month, int day) const;

    // Position in Lines of the first line whose key is `key` and whose year range holds `year`, or -1.
    int FindRule(std::string_view key, int year) const;
};

}  // namespace tv
