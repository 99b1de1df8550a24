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
