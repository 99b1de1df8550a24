#include "holidaygen/holiday_file.h"

#include "common/cp932.h"
#include "holidaygen/holiday_law.h"

#include <QString>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

namespace tv::holidaygen {
namespace {

using holidaylaw::Date;
using holidaylaw::Rule;

// What the file says for one year: key ("MMDD" or "MMWn") → name (UTF-8; empty for a line that
// only stops the calendar's own substitute rule).
using YearKeys = std::map<std::string, std::string>;

// Keys and year columns hold fixed-width digits: two per month and day, four per year.
std::string digits(int value, int width) {
    std::string text = std::to_string(value);
    return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
}

std::string fixedKey(int month, int day) { return digits(month, 2) + digits(day, 2); }

std::string mondayKey(int month, int n) { return digits(month, 2) + "W" + std::to_string(n); }

void put(YearKeys& keys, const std::string& key, const std::string& name, int year) {
    auto [it, inserted] = keys.emplace(key, name);
    if (!inserted && it->second != name)
        throw std::logic_error("two names for key " + key + " in " + std::to_string(year));
}

// The lines the law's rules give directly: recurring days, equinoxes and one-off days.
YearKeys ruleKeys(int year) {
    YearKeys keys;
    for (const Rule& rule : holidaylaw::recurringRules()) {
        if (year < rule.firstYear || year > rule.lastYear) continue;
        put(keys,
            rule.kind == Rule::FixedDate ? fixedKey(rule.month, rule.dayOrWeek) : mondayKey(rule.month, rule.dayOrWeek),
            rule.name, year);
    }
    put(keys, fixedKey(3, holidaylaw::vernalEquinoxDay(year)), holidaylaw::kVernalEquinoxDay, year);
    put(keys, fixedKey(9, holidaylaw::autumnalEquinoxDay(year)), holidaylaw::kAutumnalEquinoxDay, year);
    for (const holidaylaw::OneOffDay& oneOff : holidaylaw::oneOffDays()) {
        if (oneOff.date.year == year) put(keys, fixedKey(oneOff.date.month, oneOff.date.day), oneOff.name, year);
    }
    return keys;
}

// The calendar's lookup for one date, given the lines in force in its year: the fixed date wins;
// only Mondays look further, first at their n-th Monday key, then at the fixed date of the day
// before in the same month, which makes a substitute holiday whatever its name.
std::string lookup(const YearKeys& keys, Date date) {
    auto find = [&](const std::string& key) -> std::optional<std::string> {
        auto it = keys.find(key);
        if (it == keys.end()) return std::nullopt;
        return it->second;
    };
    if (auto name = find(fixedKey(date.month, date.day))) return *name;
    if (holidaylaw::weekday(date) != 1) return {};
    if (auto name = find(mondayKey(date.month, (date.day - 1) / 7 + 1))) return *name;
    if (find(fixedKey(date.month, date.day - 1))) return holidaylaw::kSubstituteHoliday;
    return {};
}

// Adds a fixed-date line for every date where the lookup and the law disagree: the law's name,
// or an empty name where the lookup's substitute rule would invent a holiday. A line added on a
// Sunday could change the Monday after it, so the check runs until nothing changes.
YearKeys fileKeys(int year) {
    YearKeys keys = ruleKeys(year);
    for (int round = 0; round < 4; ++round) {
        bool changed = false;
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= holidaylaw::daysInMonth(year, month); ++day) {
                const Date date{year, month, day};
                const std::string wanted = holidaylaw::holidayName(date);
                if (lookup(keys, date) == wanted) continue;
                keys[fixedKey(month, day)] = wanted;
                changed = true;
            }
        }
        if (!changed) return keys;
    }
    throw std::logic_error("the corrections for " + std::to_string(year) + " do not settle");
}

// A run reaching the last year stays open-ended when a recurring rule still in force has that key
// and name, so that lasting rules read as such and carry on past the years the file is built for.
bool ruleStillInForce(const std::string& key, const std::string& name) {
    for (const Rule& rule : holidaylaw::recurringRules()) {
        const std::string ruleKey = rule.kind == Rule::FixedDate ? fixedKey(rule.month, rule.dayOrWeek)
                                                                 : mondayKey(rule.month, rule.dayOrWeek);
        if (ruleKey == key && name == rule.name && rule.lastYear == holidaylaw::kStillInForce) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> holidayFileLines() {
    // key → year → name, for every year of the file.
    std::map<std::string, std::map<int, std::string>> byKey;
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (const auto& [key, name] : fileKeys(year)) byKey[key][year] = name;
    }

    // Consecutive years with the same name share one line; the lookup scans the sorted lines for
    // the first range holding the year, so ranges of one key never overlap.
    std::vector<std::string> lines;
    for (const auto& [key, years] : byKey) {
        auto it = years.begin();
        while (it != years.end()) {
            const int first = it->first;
            const std::string& name = it->second;
            int last = first;
            auto next = std::next(it);
            while (next != years.end() && next->first == last + 1 && next->second == name) {
                last = next->first;
                ++next;
            }
            const bool openEnd = last == kLastYear && ruleStillInForce(key, name);
            lines.push_back(key + digits(first, 4) + (openEnd ? std::string(4, ' ') : digits(last, 4)) +
                            toCp932(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
            it = next;
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string holidayFileText() {
    std::string text;
    for (const std::string& line : holidayFileLines()) text += line + "\r\n";
    return text;
}

bool writeHolidayFile(const std::string& path) {
    const std::string text = holidayFileText();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace tv::holidaygen
