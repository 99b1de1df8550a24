// The law's own computation: calendar arithmetic, equinox days and the holidays of chosen years.
#include "holidaygen/holiday_law.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv::holidaylaw {
namespace {

// Checks the holiday computation from its calendar up: weekdays and day steps first, then the two
// equinox days, then the names given to whole years and the limits of the covered range. The year
// lists come from holidaysOf, which walks a year with daysInMonth and asks holidayName about each
// date, so they also depend on the month lengths tested here. The tests share no state and can run
// in any order.
TEST(HolidayLawCalendar, WeekdaysAndDayArithmeticAcrossMonthYearAndLeapDay) {
    // Weekdays count from 0 for Sunday: 1 January 1950 was a Sunday and gives 0, the Saturday 1
    // January 1949 gives 6.
    struct Case { Date date; int weekday; };
    const Case cases[] = {
        {{1949, 1, 1}, 6},  {{1950, 1, 1}, 0},  {{1970, 1, 1}, 4},  {{1973, 4, 29}, 0},
        {{2000, 2, 29}, 2}, {{2019, 5, 1}, 3},  {{2099, 12, 31}, 4}, {{1900, 3, 1}, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(weekday(c.date), c.weekday) << c.date.year << "-" << c.date.month << "-" << c.date.day;

    EXPECT_EQ(addDays({2000, 2, 28}, 1), (Date{2000, 2, 29}));
    EXPECT_EQ(addDays({1900, 2, 28}, 1), (Date{1900, 3, 1}));
    EXPECT_EQ(addDays({1999, 12, 31}, 1), (Date{2000, 1, 1}));
    EXPECT_EQ(addDays({2021, 3, 1}, -1), (Date{2021, 2, 28}));
    // 150 years of 365 days and 37 leap days make 54787 days, so the last one lies 54786 after the
    // first.
    EXPECT_EQ(addDays({1950, 1, 1}, 54786), (Date{2099, 12, 31}));
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(2100, 2), 28);
    EXPECT_EQ(daysInMonth(2024, 4), 30);
}

// Days published for past years; both formula periods and both sides of the 1980 change.
TEST(HolidayLawEquinox, MatchesPublishedDays) {
    struct Case { int year; int vernal; int autumnal; };
    const Case cases[] = {
        {1960, 20, 23}, {1978, 21, 23}, {1979, 21, 24}, {1980, 20, 23}, {2000, 20, 23},
        {2011, 21, 23}, {2012, 20, 22}, {2016, 20, 22}, {2019, 21, 23}, {2020, 20, 22},
        {2023, 21, 23}, {2024, 20, 22}, {2025, 20, 23}, {2026, 20, 23},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vernalEquinoxDay(c.year), c.vernal) << c.year;
        EXPECT_EQ(autumnalEquinoxDay(c.year), c.autumnal) << c.year;
    }
}

// An empty name means an ordinary day. Entries come out in date order as "month/day name", so
// comparing with a full list catches a missing, extra or misplaced holiday alike.
std::vector<std::string> holidaysOf(int year) {
    std::vector<std::string> found;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= daysInMonth(year, month); ++day) {
            const std::string name = holidayName({year, month, day});
            if (!name.empty()) found.push_back(std::to_string(month) + "/" + std::to_string(day) + " " + name);
        }
    }
    return found;
}

// Whole years checked by hand against the official lists: one under the first law, one with the
// 1973 substitute rule and the May 4 rule, and the year of the accession with its special days.
TEST(HolidayLawYear, WholeYearsMatchTheOfficialLists) {
    EXPECT_EQ(holidaysOf(1956), (std::vector<std::string>{
        "1/1 元日", "1/15 成人の日", "3/21 春分の日", "4/29 天皇誕生日", "5/3 憲法記念日", "5/5 こどもの日",
        "9/23 秋分の日", "11/3 文化の日", "11/23 勤労感謝の日"}));
    // 11 February 1990 was a Sunday, hence 2/12; 5/4 is there because it lies between two
    // holidays.
    EXPECT_EQ(holidaysOf(1990), (std::vector<std::string>{
        "1/1 元日", "1/15 成人の日", "2/11 建国記念の日", "2/12 振替休日", "3/21 春分の日", "4/29 みどりの日",
        "4/30 振替休日", "5/3 憲法記念日", "5/4 国民の休日", "5/5 こどもの日", "9/15 敬老の日", "9/23 秋分の日",
        "9/24 振替休日", "10/10 体育の日", "11/3 文化の日", "11/12 即位礼正殿の儀", "11/23 勤労感謝の日",
        "12/23 天皇誕生日", "12/24 振替休日"}));
    EXPECT_EQ(holidaysOf(2019), (std::vector<std::string>{
        "1/1 元日", "1/14 成人の日", "2/11 建国記念の日", "3/21 春分の日", "4/29 昭和の日", "4/30 国民の休日",
        "5/1 天皇の即位の日", "5/2 国民の休日", "5/3 憲法記念日", "5/4 みどりの日", "5/5 こどもの日",
        "5/6 振替休日", "7/15 海の日", "8/11 山の日", "8/12 振替休日", "9/16 敬老の日", "9/23 秋分の日",
        "10/14 体育の日", "10/22 即位礼正殿の儀", "11/3 文化の日", "11/4 振替休日", "11/23 勤労感謝の日"}));
}

TEST(HolidayLawYear, NothingOutsideTheCoveredYears) {
    // 3 November has a name in each year listed above, so the empty answer here comes from the
    // year alone.
    EXPECT_EQ(holidayName({1948, 11, 3}), "");
    EXPECT_EQ(holidayName({2100, 1, 1}), "");
    EXPECT_EQ(holidayName({1949, 1, 1}), "元日");
    EXPECT_EQ(holidayName({2099, 1, 1}), "元日");
}

}  // namespace
}  // namespace tv::holidaylaw
