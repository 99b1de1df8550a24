// The Japanese imperial era of a date, from ICU's Japanese calendar.
#pragma once

#include <QString>

namespace tv {

struct EraYear {
    QString eraName;  // full name, e.g. 平成; empty when the date has no era or ICU gives none
    int year = 0;     // year within the era, 1 for the first year; 0 when there is no era
};

// The era and the year within it for a date of the Gregorian calendar.
EraYear japaneseEra(int year, int month, int day);

}  // namespace tv
