/*
 * Builds a table of default values for the "Style" keys once and writes it into a settings store.
 * Each entry carries either a number or a text, and a null text is what marks a number. Single
 * settings are listed directly, while the cell colours are added in groups that pair a colour with
 * its switch. The store gets everything as text through its key index, so both kinds of entry take
 * the same path.
 */
#include "settings/default_style.h"

#include "common/cp932.h"
#include "settings/ini_main.h"

namespace tv {
namespace {

// The text must stay null here: applyDefaultStyle tells numbers from texts by it. fromUtf8 in
// text() gives a non-null string even for an empty literal, so an empty text is not written as
// "0".
DefaultStyleValue num(const char* key, int value) { return {key, value, QString()}; }
DefaultStyleValue text(const char* key, const char* utf8) { return {key, 0, QString::fromUtf8(utf8)}; }

// Four colours and their four switches of one kind of cell, colour numbers 1 to 4.
void addColourGroup(std::vector<DefaultStyleValue>& out, const char* const colourKeys[4], const char* const useKeys[4],
                    const int (&colours)[4], const int (&uses)[4]) {
    // Position ties the four arrays together: for the first group n = 0 adds CalNumNormalColor1 as
    // 0x5F5F5F, then UseCalNumNormalColor1 as 1. The compiler does not check the length of the key
    // arrays, so each needs four entries.
    for (int n = 0; n < 4; ++n) {
        out.push_back(num(colourKeys[n], colours[n]));
        out.push_back(num(useKeys[n], uses[n]));
    }
}

std::vector<DefaultStyleValue> build() {
    // COLORREF puts red in the lowest byte, so red is 0x0000FF and blue 0xFF0000, the reverse of
    // the usual RGB notation.
    constexpr int white = 0xFFFFFF, black = 0x000000, red = 0x0000FF, blue = 0xFF0000;
    constexpr int silver = 0xC0C0C0, grey = 0x808080;
    // These 36 entries and the six groups of eight below make up the 84 keys.
    std::vector<DefaultStyleValue> v = {
        // General page.
        num("UseBmp", 0), text("YMAreaSize", "12"), num("UseYMBackBMP", 0), num("YMBackFill", 0),
        num("YMBackFillColor", white), text("DataFolder", ""), text("BmpFolder", ""),
        // Day cells.
        text("CalNumFontName", "ＭＳ ゴシック"), num("CalNumFontSize", 14), num("CalNumOnTop", 1),
        num("CalLineOnTop", 1), num("CalNumVAlign", 0), text("CalNumVIndent", "20"), num("CalNumHAlign", 0),
        text("CalNumHIndent", "10"),
        // Weekday row.
        text("YobiFontName", "ＭＳ ゴシック"), num("YobiFontSize", 8), num("YobiOnTop", 1), num("YobiLineOnTop", 1),
        num("YobiStyle", 0),
        // Holidays.
        num("UseHolyday", 1), text("HoliFontName", "ＭＳ 明朝"), num("HoliFontSize", 11), num("HoliColor3", red),
        num("UseHoliColor1", 1), num("HoliColor4", white), num("UseHoliColor2", 0), num("HoliHAlign", 2),
        num("HoliVAlign", 2),
        // Other, and the print settings that are never shown.
        num("StartCount", 0), text("BugHosei", "0"), num("YMStyle", 0), num("UsePrtSize", 0), num("PrtSize", 0),
        num("PrtBeforeCal", 0), num("PrtAfterCal", 0),
    };

    static const char* const calNormal[] = {"CalNumNormalColor1", "CalNumNormalColor2", "CalNumNormalColor3", "CalNumNormalColor4"};
    static const char* const useCalNormal[] = {"UseCalNumNormalColor1", "UseCalNumNormalColor2", "UseCalNumNormalColor3", "UseCalNumNormalColor4"};
    static const char* const calSat[] = {"CalNumSatColor1", "CalNumSatColor2", "CalNumSatColor3", "CalNumSatColor4"};
    static const char* const useCalSat[] = {"UseCalNumSatColor1", "UseCalNumSatColor2", "UseCalNumSatColor3", "UseCalNumSatColor4"};
    static const char* const calSun[] = {"CalNumSunColor1", "CalNumSunColor2", "CalNumSunColor3", "CalNumSunColor4"};
    static const char* const useCalSun[] = {"UseCalNumSunColor1", "UseCalNumSunColor2", "UseCalNumSunColor3", "UseCalNumSunColor4"};
    static const char* const yobiNormal[] = {"YobiNormalColor1", "YobiNormalColor2", "YobiNormalColor3", "YobiNormalColor4"};
    static const char* const useYobiNormal[] = {"UseYobiNormalColor1", "UseYobiNormalColor2", "UseYobiNormalColor3", "UseYobiNormalColor4"};
    static const char* const yobiSat[] = {"YobiSatColor1", "YobiSatColor2", "YobiSatColor3", "YobiSatColor4"};
    static const char* const useYobiSat[] = {"UseYobiSatColor1", "UseYobiSatColor2", "UseYobiSatColor3", "UseYobiSatColor4"};
    static const char* const yobiSun[] = {"YobiSunColor1", "YobiSunColor2", "YobiSunColor3", "YobiSunColor4"};
    static const char* const useYobiSun[] = {"UseYobiSunColor1", "UseYobiSunColor2", "UseYobiSunColor3", "UseYobiSunColor4"};

    // Day cells: dark grey text in silver frames on weekdays, blue on Saturday, red on Sunday.
    addColourGroup(v, calNormal, useCalNormal, {0x5F5F5F, silver, silver, white}, {1, 0, 1, 0});
    // Read as blue, green, red: 0xFFFF00 is cyan and 0xFFC1C1 a pale blue. In the Sunday row
    // 0x404080 is a dark red and 0x8080FF a light one.
    addColourGroup(v, calSat, useCalSat, {blue, 0xFFFF00, 0xFFC1C1, white}, {1, 1, 1, 0});
    addColourGroup(v, calSun, useCalSun, {red, 0x404080, 0x8080FF, white}, {1, 1, 1, 0});
    // Weekday row: text and frame in the day's colour, no outline, no background.
    addColourGroup(v, yobiNormal, useYobiNormal, {grey, black, grey, white}, {1, 0, 1, 0});
    addColourGroup(v, yobiSat, useYobiSat, {blue, black, blue, white}, {1, 0, 1, 0});
    addColourGroup(v, yobiSun, useYobiSun, {red, black, red, white}, {1, 0, 1, 0});
    return v;
}

}  // namespace

const std::vector<DefaultStyleValue>& defaultStyle() {
    static const std::vector<DefaultStyleValue> table = build();
    return table;
}

void applyDefaultStyle(TIni_Main& ini) {
    for (const DefaultStyleValue& v : defaultStyle()) {
        // A key that the store does not know has a negative index and is passed over without a
        // message, so a misspelt key in the table simply has no effect.
        const int index = settingKeyIndex("Style", v.key);
        if (index < 0) continue;
        // Numbers are written in decimal, so white (0xFFFFFF) goes in as "16777215".
        ini.setFieldFromText(index, v.text.isNull() ? std::to_string(v.number) : toCp932(v.text));
    }
}

}  // namespace tv
