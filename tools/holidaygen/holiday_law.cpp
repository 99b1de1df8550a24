#include "holidaygen/holiday_law.h"

#include <array>

namespace tv::holidaylaw {
namespace {

constexpr int kSunday = 0;
constexpr int kMonday = 1;

// Substitute holidays exist for national holidays falling on a Sunday from the day the 1973
// amendment took effect; from 2007 the substitute moves past following national holidays.
constexpr Date kSubstituteFrom{1973, 4, 12};
constexpr Date kSubstituteChainFrom{2007, 1, 1};
// A day between two national holidays is a holiday from the day the 1985 amendment took effect;
// until the 2007 wording, Sundays and substitute days were left out of that rule.
constexpr Date kCitizensHolidayFrom{1985, 12, 27};
constexpr Date kCitizensHolidayAnyWeekdayFrom{2007, 1, 1};

constexpr std::array kRules{
    Rule{Rule::FixedDate, 1, 1, 1949, kStillInForce, "元日"},
    Rule{Rule::FixedDate, 1, 15, 1949, 1999, "成人の日"},
    Rule{Rule::NthMonday, 1, 2, 2000, kStillInForce, "成人の日"},
    Rule{Rule::FixedDate, 2, 11, 1967, kStillInForce, "建国記念の日"},
    Rule{Rule::FixedDate, 2, 23, 2020, kStillInForce, "天皇誕生日"},
    Rule{Rule::FixedDate, 4, 29, 1949, 1988, "天皇誕生日"},
    Rule{Rule::FixedDate, 4, 29, 1989, 2006, "みどりの日"},
    Rule{Rule::FixedDate, 4, 29, 2007, kStillInForce, "昭和の日"},
    Rule{Rule::FixedDate, 5, 3, 1949, kStillInForce, "憲法記念日"},
    Rule{Rule::FixedDate, 5, 4, 2007, kStillInForce, "みどりの日"},
    Rule{Rule::FixedDate, 5, 5, 1949, kStillInForce, "こどもの日"},
    Rule{Rule::FixedDate, 7, 20, 1996, 2002, "海の日"},
    // 2020 and 2021 moved the day for the Olympic Games (see the one-off days).
    Rule{Rule::NthMonday, 7, 3, 2003, 2019, "海の日"},
    Rule{Rule::NthMonday, 7, 3, 2022, kStillInForce, "海の日"},
    Rule{Rule::FixedDate, 8, 11, 2016, 2019, "山の日"},
    Rule{Rule::FixedDate, 8, 11, 2022, kStillInForce, "山の日"},
    Rule{Rule::FixedDate, 9, 15, 1966, 2002, "敬老の日"},
    Rule{Rule::NthMonday, 9, 3, 2003, kStillInForce, "敬老の日"},
    Rule{Rule::FixedDate, 10, 10, 1966, 1999, "体育の日"},
    Rule{Rule::NthMonday, 10, 2, 2000, 2019, "体育の日"},
    Rule{Rule::NthMonday, 10, 2, 2022, kStillInForce, "スポーツの日"},
    Rule{Rule::FixedDate, 11, 3, 1949, kStillInForce, "文化の日"},
    Rule{Rule::FixedDate, 11, 23, 1949, kStillInForce, "勤労感謝の日"},
    Rule{Rule::FixedDate, 12, 23, 1989, 2018, "天皇誕生日"},
};

constexpr std::array kOneOffDays{
    OneOffDay{{1959, 4, 10}, "皇太子明仁親王の結婚の儀"},
    OneOffDay{{1989, 2, 24}, "昭和天皇の大喪の礼"},
    OneOffDay{{1990, 11, 12}, "即位礼正殿の儀"},
    OneOffDay{{1993, 6, 9}, "皇太子徳仁親王の結婚の儀"},
    OneOffDay{{2019, 5, 1}, "天皇の即位の日"},
    OneOffDay{{2019, 10, 22}, "即位礼正殿の儀"},
    OneOffDay{{2020, 7, 23}, "海の日"},
    OneOffDay{{2020, 7, 24}, "スポーツの日"},
    OneOffDay{{2020, 8, 10}, "山の日"},
    OneOffDay{{2021, 7, 22}, "海の日"},
    OneOffDay{{2021, 7, 23}, "スポーツの日"},
    OneOffDay{{2021, 8, 8}, "山の日"},
};

// Days since 1970-01-01 of a proleptic Gregorian date (the usual era-based conversion).
long daysFromCivil(Date date) {
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<long>(era) * 146097 + dayOfEra - 719468;
}

Date civilFromDays(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

bool isNationalHoliday(Date date) { return !nationalHolidayName(date).empty(); }

bool isSubstituteHoliday(Date date) {
    if (isNationalHoliday(date)) return false;
    if (date < kSubstituteChainFrom) {
        const Date before = addDays(date, -1);
        return before >= kSubstituteFrom && weekday(before) == kSunday && isNationalHoliday(before);
    }
    // The substitute is the first day after the Sunday that is not itself a national holiday.
    for (Date before = addDays(date, -1); isNationalHoliday(before); before = addDays(before, -1)) {
        if (weekday(before) == kSunday) return true;
    }
    return false;
}

bool isCitizensHoliday(Date date) {
    if (date < kCitizensHolidayFrom || isNationalHoliday(date)) return false;
    if (!isNationalHoliday(addDays(date, -1)) || !isNationalHoliday(addDays(date, 1))) return false;
    if (date < kCitizensHolidayAnyWeekdayFrom && weekday(date) == kSunday) return false;
    return !isSubstituteHoliday(date);
}

}  // namespace

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[static_cast<size_t>(month - 1)];
}

int weekday(Date date) {
    // 1970-01-01 was a Thursday.
    const long w = (daysFromCivil(date) + 4) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

Date addDays(Date date, int days) { return civilFromDays(daysFromCivil(date) + days); }

// The day advances by 0.242194 a year between leap days and falls back by one in each leap year;
// the division by 4 truncates towards zero, which places the fall-back of the early period in
// the leap years as well.
int vernalEquinoxDay(int year) {
    if (year <= 1979)
        return static_cast<int>(20.8357 + 0.242194 * (year - 1980) - (year - 1983) / 4);
    return static_cast<int>(20.8431 + 0.242194 * (year - 1980) - (year - 1980) / 4);
}

int autumnalEquinoxDay(int year) {
    if (year <= 1979)
        return static_cast<int>(23.2588 + 0.242194 * (year - 1980) - (year - 1983) / 4);
    return static_cast<int>(23.2488 + 0.242194 * (year - 1980) - (year - 1980) / 4);
}

std::span<const Rule> recurringRules() { return kRules; }

std::span<const OneOffDay> oneOffDays() { return kOneOffDays; }

std::string nationalHolidayName(Date date) {
    if (date.year < kFirstYear || date.year > kLastYear) return {};
    for (const OneOffDay& oneOff : kOneOffDays) {
        if (oneOff.date == date) return oneOff.name;
    }
    if (date.month == 3 && date.day == vernalEquinoxDay(date.year)) return kVernalEquinoxDay;
    if (date.month == 9 && date.day == autumnalEquinoxDay(date.year)) return kAutumnalEquinoxDay;
    for (const Rule& rule : kRules) {
        if (rule.month != date.month || date.year < rule.firstYear || date.year > rule.lastYear) continue;
        if (rule.kind == Rule::FixedDate && rule.dayOrWeek == date.day) return rule.name;
        if (rule.kind == Rule::NthMonday && weekday(date) == kMonday && (date.day - 1) / 7 + 1 == rule.dayOrWeek)
            return rule.name;
    }
    return {};
}

std::string holidayName(Date date) {
    if (date.year < kFirstYear || date.year > kLastYear) return {};
    std::string name = nationalHolidayName(date);
    if (!name.empty()) return name;
    if (isSubstituteHoliday(date)) return kSubstituteHoliday;
    if (isCitizensHoliday(date)) return kCitizensHoliday;
    return {};
}

}  // namespace tv::holidaylaw
