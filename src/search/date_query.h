// A search text that names a date ("2027-03", "2027/3/15", "2027年3月15日"): the month, and the day
// when one is given, to offer a jump there.
#pragma once

#include <QString>
#include <optional>

namespace tv {

struct DateQuery {
    int year = 0;
    int month = 0;
    int day = 0;  // 0: the month alone
    bool operator==(const DateQuery&) const = default;
};

// The date the text names, in full-width digits too; none when it names no date that exists.
std::optional<DateQuery> parseDateQuery(const QString& text);

}  // namespace tv
