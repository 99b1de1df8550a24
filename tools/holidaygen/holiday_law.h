// The national holidays of Japan computed from the holiday law and its special laws, 1949–2099.
#pragma once

#include <compare>
#include <span>
#include <string>

namespace tv::holidaylaw {

// Years the computation covers: the first full year of the 1948 law up to the end of the range
// the equinox formulas hold for. Dates outside give no holiday.
inline constexpr int kFirstYear = 1949;
inline constexpr int kLastYear = 2099;
// A rule that has not been repealed.
inline constexpr int kStillInForce = 9999;

// The names of the days the law makes holidays without naming them (UTF-8, as all names here).
inline constexpr const char* kSubstituteHoliday = "振替休日";
inline constexpr const char* kCitizensHoliday = "国民の休日";
inline constexpr const char* kVernalEquinoxDay = "春分の日";
inline constexpr const char* kAutumnalEquinoxDay = "秋分の日";

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const Date&) const = default;
};

// Proleptic Gregorian calendar arithmetic, independent of any library.
int daysInMonth(int year, int month);
int weekday(Date date);  // 0 = Sunday … 6 = Saturday
Date addDays(Date date, int days);

// The day in March or September of the year's equinox in Japan Standard Time, from the formulas
// used for the published days (two periods with their own constants, 1900–1979 and 1980–2099).
int vernalEquinoxDay(int year);
int autumnalEquinoxDay(int year);

// A named holiday that recurs every year: on a fixed date, or on the n-th Monday of a month.
struct Rule {
    enum Kind { FixedDate, NthMonday };
    Kind kind;
    int month;
    int dayOrWeek;  // the day of the month, or n for the n-th Monday
    int firstYear;
    int lastYear;   // kStillInForce when the rule still holds
    const char* name;
};
std::span<const Rule> recurringRules();

// Days made holidays for one year only (special laws, the Olympic moves of 2020 and 2021).
struct OneOffDay {
    Date date;
    const char* name;
};
std::span<const OneOffDay> oneOffDays();

// The name of the date if it is a "national holiday" in the sense of the law: a recurring rule,
// an equinox or a one-off day (the special laws count their days as such). No substitute days.
std::string nationalHolidayName(Date date);

// The holiday name of the date: a national holiday, else a substitute holiday, else a citizens'
// holiday between two national holidays; empty on other days.
std::string holidayName(Date date);

}  // namespace tv::holidaylaw
