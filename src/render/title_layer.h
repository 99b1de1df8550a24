// The texts of the year and month title band.
#pragma once

#include <QString>

namespace tv {

// The four texts the title draws for a month in a title style (styles other than 0..4 draw as 1).
struct TitleTexts {
    QString largeYear;   // font A
    QString smallYear;   // font B
    QString smallMonth;  // font C
    QString largeMonth;  // font D
};

// The style that draws no title text at all.
constexpr int kTitleStyleNone = 5;

TitleTexts titleTexts(int ymStyle, int year, int month);

}  // namespace tv
