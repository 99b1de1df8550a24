#include "render/japanese_era.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace tv {
namespace {

// ICU objects are costly to build (locale data is loaded); one set per thread is built on first use.
struct EraFormatter {
    std::unique_ptr<icu::Calendar> gregorian;
    std::unique_ptr<icu::Calendar> japanese;
    std::unique_ptr<icu::SimpleDateFormat> eraName;
    bool ok = false;

    EraFormatter() {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale japaneseLocale("ja_JP@calendar=japanese");
        // Both calendars in UTC, so a date's midnight never slides into the day before.
        gregorian.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(),
                                                      icu::Locale("en_US@calendar=gregorian"), status));
        japanese.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), japaneseLocale, status));
        eraName = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"GGGG"), japaneseLocale, status);
        if (U_SUCCESS(status) && eraName) eraName->setTimeZone(*icu::TimeZone::getGMT());
        ok = U_SUCCESS(status) && gregorian && japanese;
    }
};

QString toQString(const icu::UnicodeString& s) {
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

}  // namespace

EraYear japaneseEra(int year, int month, int day) {
    // The eras since the calendar became the Gregorian one, each from its first day; a year within
    // an era starts on 1 January, the first year on the era's first day.
    struct Era {
        int year, month, day;
        const char16_t* name;
    };
    static constexpr Era kEras[] = {{2019, 5, 1, u"令和"},   {1989, 1, 8, u"平成"}, {1926, 12, 25, u"昭和"},
                                    {1912, 7, 30, u"大正"},  {1868, 9, 8, u"明治"}};
    const auto key = [](int y, int m, int d) { return (static_cast<long long>(y) * 13 + m) * 32 + d; };
    for (const Era& era : kEras) {
        if (key(year, month, day) >= key(era.year, era.month, era.day))
            return EraYear{QString::fromUtf16(era.name), year - era.year + 1};
    }
    return japaneseEraFromIcu(year, month, day);
}

EraYear japaneseEraFromIcu(int year, int month, int day) {
    thread_local EraFormatter f;
    EraYear result;
    if (!f.ok) return result;
    UErrorCode status = U_ZERO_ERROR;
    f.gregorian->clear();
    f.gregorian->set(year, month - 1, day, 12, 0, 0);
    const UDate date = f.gregorian->getTime(status);
    if (U_FAILURE(status)) return result;
    f.japanese->setTime(date, status);
    const int eraYear = f.japanese->get(UCAL_YEAR, status);
    // Before the first era (大化, 645) ICU counts the first era's years back through zero into the
    // negative; such a date has no era.
    if (U_FAILURE(status) || eraYear < 1) return result;
    // The era name alone: a pattern with the year would print the first year as 元.
    icu::UnicodeString name;
    f.eraName->format(date, name);
    if (name.isEmpty()) return result;
    result.eraName = toQString(name);
    result.year = eraYear;
    return result;
}

}  // namespace tv
