// The weekday row: header cell backgrounds, names and frames. The row ignores the weekday
// correction of the days; its columns follow StartCount only.
#include "common/cp932.h"
#include "common/numbers.h"
#include "render/layers.h"
#include "settings/ini_main.h"

namespace tv {
namespace {

// The name tables are indexed by weekday number, so each must start with Sunday to agree with mod7
// and dayKindOf.
const char16_t* const kYobiNamesLong[7] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"};
const char16_t* const kYobiNamesShort[7] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
const char16_t* const kYobiNamesEnglish[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                              u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kYobiNamesEnglishShort[7] = {u"SUN", u"MON", u"TUE", u"WED", u"THU", u"FRI", u"SAT"};

// Style 1 and unknown numbers fall to the short Japanese names, so a stray setting still yields a
// full table of seven.
const char16_t* const* namesOfStyle(int yobiStyle) {
    switch (yobiStyle) {
    case 0: return kYobiNamesLong;
    case 2: return kYobiNamesEnglish;
    case 3: return kYobiNamesEnglishShort;
    default: return kYobiNamesShort;
    }
}

// The weekday number shown in column j.
int columnWeekday(const TIni_Main& ini, int column) { return mod7(static_cast<long long>(ini.StartCount) + column); }

}  // namespace

void PaintYobiBack(Surface& canvas, int /*year*/, int /*month*/, const Band& band, bool /*printing*/) {
    const TIni_Main& ini = renderSettings();
    for (int j = 0; j < 7; ++j) {
        // Colours follow the weekday, not the column: with StartCount 1, column 6 gives mod7(7) =
        // 0 and takes the Sunday colours.
        const KindColours c = yobiColours(ini, dayKindOf(columnWeekday(ini, j)));
        // Set before the switch is tested, so after the loop the brush holds the last column's
        // colour even if that cell was not filled.
        canvas.setBrushColor(c.colour[4]);
        if (!c.use[4]) continue;
        const CellRect cell = headerCell(band, j);
        canvas.fillRect(cell.left, cell.top, cell.right, cell.bottom);
    }
}

void PaintYobi(Surface& canvas, int /*year*/, int /*month*/, const Band& band, bool /*printing*/) {
    const TIni_Main& ini = renderSettings();
    // A clear brush keeps the names from covering the cell backgrounds, which therefore have to be
    // painted before them.
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.setFont(settingsFont(ini.YobiFontName, ini.YobiFontSize));
    const int halfWidth = canvas.textWidth(QStringLiteral("0")) / 2;
    const int textHeight = canvas.lineHeight();
    // textHeight / 2 is a whole-number division: a band 20 high with text 13 high starts the text
    // 10 - 6 = 4 pixels down.
    const int y = band.top + roundToInt(band.height / 2.0 - textHeight / 2);
    const double cw = band.width / 7.0;
    const char16_t* const* names = namesOfStyle(ini.YobiStyle);
    for (int j = 0; j < 7; ++j) {
        const int weekday = columnWeekday(ini, j);
        const KindColours c = yobiColours(ini, dayKindOf(weekday));
        // Has to follow setFont, since a FontState carries a colour of its own that would replace
        // this one.
        canvas.setFontColor(c.colour[1]);
        if (!c.use[1]) continue;
        // Centred by an estimate: each character cell is taken as half the width of "0".
        const QString name = QString::fromUtf16(names[weekday]);
        const long long cells = cp932CellCount(toCp932(name));
        // Starts at the column's middle and goes back half the estimated width. With columns 100
        // wide, j = 1, 2 cells and a halfWidth of 4, x is band.left + 100 + 50 - 8 = band.left +
        // 142.
        const int x = band.left + roundToInt(j * cw) + roundToInt(cw / 2) - static_cast<int>(cells * halfWidth);
        canvas.textOut(x, y, name);
    }
}

// Uses the same headerCell rectangles as PaintYobiBack, so frames and fills line up; a change to
// the cell edges moves both.
void PaintYobiLine(Surface& canvas, int /*year*/, int /*month*/, const Band& band, bool /*printing*/) {
    const TIni_Main& ini = renderSettings();
    canvas.setBrushStyle(BrushStyle::Clear);
    for (int j = 0; j < 7; ++j) {
        const KindColours c = yobiColours(ini, dayKindOf(columnWeekday(ini, j)));
        canvas.setPenColor(c.colour[3]);
        canvas.setPenWidth(1);
        // Each kind of day has its own switch, so the row may be framed only in part, for example
        // just under Saturday and Sunday.
        if (!c.use[3]) continue;
        const CellRect cell = headerCell(band, j);
        canvas.frame(cell.left, cell.top, cell.right, cell.bottom);
    }
}

}  // namespace tv
