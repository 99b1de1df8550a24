// The Japanese imperial era of a date: a table of the eras since Meiji, ICU's Japanese calendar before.
#pragma once

#include <QString>

namespace tv {

struct EraYear {
    QString eraName;  // full name, e.g. 平成; empty when the date has no era or ICU gives none
    int year = 0;     // year within the era, 1 for the first year; 0 when there is no era
};

// The era and the year within it for a date of the Gregorian calendar. Dates from Meiji on come from
// the table (the same as ICU's Japanese calendar gives; ICU's calendar and date formatting cost 4 to
// 7 ms and 3.5 MiB of its data and code the first time); older ones from ICU.
EraYear japaneseEra(int year, int month, int day);

// The same from ICU's Japanese calendar, for every date.
EraYear japaneseEraFromIcu(int year, int month, int day);

}  // namespace tv
