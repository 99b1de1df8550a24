/*
 * Picks the colours and on/off switches for day numbers and weekday names out of the settings by
 * kind of day, and builds a font from a stored face name. The painters ask for a KindColours per
 * cell and test the switch of the slot they draw with.
 */
#include "common/cp932.h"
#include "render/layers.h"
#include "settings/ini_main.h"

namespace tv {

// Forms a whole function body, return included. CalNum with Sat reads ini.CalNumSatColor1 and
// ini.UseCalNumSatColor1, so the settings' field names must keep this pattern. Slot 0 is not set
// here; the numbering starts at 1 like the fields.
#define TV_KIND_COLOURS(prefix, kindName)                                             \
    KindColours c;                                                                    \
    c.colour[1] = ini.prefix##kindName##Color1, c.use[1] = isOn(ini.Use##prefix##kindName##Color1); \
    c.colour[2] = ini.prefix##kindName##Color2, c.use[2] = isOn(ini.Use##prefix##kindName##Color2); \
    c.colour[3] = ini.prefix##kindName##Color3, c.use[3] = isOn(ini.Use##prefix##kindName##Color3); \
    c.colour[4] = ini.prefix##kindName##Color4, c.use[4] = isOn(ini.Use##prefix##kindName##Color4); \
    return c;

namespace {
KindColours calNormal(const TIni_Main& ini) { TV_KIND_COLOURS(CalNum, Normal) }
KindColours calSat(const TIni_Main& ini) { TV_KIND_COLOURS(CalNum, Sat) }
KindColours calSun(const TIni_Main& ini) { TV_KIND_COLOURS(CalNum, Sun) }
KindColours yobiNormal(const TIni_Main& ini) { TV_KIND_COLOURS(Yobi, Normal) }
KindColours yobiSat(const TIni_Main& ini) { TV_KIND_COLOURS(Yobi, Sat) }
KindColours yobiSun(const TIni_Main& ini) { TV_KIND_COLOURS(Yobi, Sun) }
}  // namespace

#undef TV_KIND_COLOURS

KindColours calNumColours(const TIni_Main& ini, DayKind kind) {
    switch (kind) {
    case DayKind::Sat: return calSat(ini);
    case DayKind::Sun: return calSun(ini);
    case DayKind::Normal: break;
    }
    // Reached by Normal through its break, and by a value outside the enum too.
    return calNormal(ini);
}

KindColours yobiColours(const TIni_Main& ini, DayKind kind) {
    switch (kind) {
    case DayKind::Sat: return yobiSat(ini);
    case DayKind::Sun: return yobiSun(ini);
    case DayKind::Normal: break;
    }
    return yobiNormal(ini);
}

// The face name is stored as CP932 bytes and must be decoded first; fields other than name and
// size keep FontState's defaults.
FontState settingsFont(const std::string& faceName, int points) {
    FontState font;
    font.name = fromCp932(faceName);
    font.size = points;
    return font;
}

}  // namespace tv
