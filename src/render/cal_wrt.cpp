/*
 * Paints a calendar month as a stack of layers. DrawPagePass() turns the pass, the target and the
 * on-top settings into flags; DrawCalendar() splits the page into title, weekday and grid bands
 * and paints the chosen layers in a fixed order. The second pass draws the on-top layers over
 * whatever was put on the page after the first. Settings come through renderSettings(), so
 * calWrt().IniMain must be set before anything is drawn.
 */
#include "render/cal_wrt.h"

#include "common/errors.h"
#include "common/file_lookup.h"
#include "render/layers.h"
#include "settings/ini_main.h"
#include "surface/bitmap.h"


namespace tv {

// Turns the pointer, which may be null, into a reference or an exception, so callers need no check
// of their own.
const TIni_Main& renderSettings() {
    const TIni_Main* ini = calWrt().IniMain;
    if (!ini) throw UserError(QStringLiteral("設定が読み込まれていません"));
    return *ini;
}

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month is checked before it indexes the table. February 2024 gives 28 + 1 = 29.
int DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;  // no such month: no cells
    return days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// The names run from the most specific to the most general. For "backmain" and October 2002 they
// are backmain200210.bmp, backmain200200.bmp and backmain000000.bmp. The caller takes an empty
// result as no picture.
QString FindBackPicture(const QString& prefix, int year, int month) {
    const QString year4 = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    // Pictures copied from another system may spell the names in capitals (BACKMAIN200210.BMP).
    return findFileAnyCase(calWrt().PictureFolder,
                           {prefix + year4 + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + QStringLiteral(".bmp"),
                            prefix + year4 + QStringLiteral("00.bmp"), prefix + QStringLiteral("000000.bmp")});
}

// Later layers cover earlier ones, so each band's background is painted before its text, and the
// lines of the grid come last. Without FullPage nothing is cleared, which lets a second pass add
// layers to a page already drawn.
void DrawCalendar(Surface& Canvas, int Year, int Month, int Left, int Top, int Width, int Height,
                  bool FullPage, bool Printing, bool YM, bool YMBack, bool Yobi, bool YobiBack,
                  bool YobiLine, bool CalNum, bool CalBack, bool CalLine) {
    const TIni_Main& ini = renderSettings();
    // A malformed title share stops the render before anything is drawn.
    const PageBands bands = pageBands(Left, Top, Width, Height, ymAreaSizeOf(ini));

    const int white = 0xFFFFFF;
    Canvas.setBrushColor(white);
    Canvas.setPenColor(white);

    if (FullPage) {
        Canvas.fillRect(Left, Top, Left + Width, Top + Height);
        if (Printing) {
            Canvas.setPenColor(0x808080);
            // Inside the page (the page is white already): a pen widened for paper stays off the margin.
            Canvas.frame(Left, Top, Left + Width - 1, Top + Height - 1);
        }
        if (isOn(ini.UseBmp)) {
            const QString picture = FindBackPicture(QStringLiteral("backmain"), Year, Month);
            if (!picture.isEmpty()) Canvas.stretchDraw(Left, Top, Left + Width, Top + Height, loadBitmap(picture));
        }
    }

    if (YMBack) PaintYMBack(Canvas, Year, Month, bands.title, Printing);
    if (YM) PaintYM(Canvas, Year, Month, bands.title, Printing);
    if (YobiBack) PaintYobiBack(Canvas, Year, Month, bands.weekday, Printing);
    if (Yobi) PaintYobi(Canvas, Year, Month, bands.weekday, Printing);
    if (YobiLine) PaintYobiLine(Canvas, Year, Month, bands.weekday, Printing);
    // Events have no flag of their own: they go with the cell backgrounds, over them and under the
    // day numbers.
    if (CalBack) {
        PaintCalBack(Canvas, Year, Month, bands.grid, Printing);
        PaintCalEvents(Canvas, Year, Month, bands.grid, Printing);
    }
    if (CalNum) PaintCalNum(Canvas, Year, Month, bands.grid, Printing);
    if (CalLine) PaintCalLine(Canvas, Year, Month, bands.grid, Printing);
}

void DrawPagePass(Surface& canvas, int year, int month, const QRect& page, PagePass pass, PageTarget target) {
    const TIni_Main& ini = renderSettings();
    const bool yobiOnTop = isOn(ini.YobiOnTop);
    const bool yobiLineOnTop = isOn(ini.YobiLineOnTop);
    const bool calNumOnTop = isOn(ini.CalNumOnTop);
    const bool calLineOnTop = isOn(ini.CalLineOnTop);
    const bool printing = target == PageTarget::Printer;
    const int l = page.left(), t = page.top(), w = page.width(), h = page.height();

    if (pass == PagePass::First) {
        if (!printing) {
            // The screen's first pass draws everything, so the page copy holds numbers and frames too.
            DrawCalendar(canvas, year, month, l, t, w, h, true, false, true, true, true, true, true, true, true, true);
        } else {
            // A layer marked as on top is left out here and drawn by the second pass instead, so
            // on paper each of these four layers is drawn exactly once.
            DrawCalendar(canvas, year, month, l, t, w, h, true, true, true, true, !yobiOnTop, true, !yobiLineOnTop,
                         !calNumOnTop, true, !calLineOnTop);
        }
        return;
    }
    // FullPage and all backgrounds are off, so the content beneath survives. On screen this
    // repeats on-top layers the first pass has already drawn, bringing them back above what was
    // added since.
    DrawCalendar(canvas, year, month, l, t, w, h, false, printing, false, false, yobiOnTop, false, yobiLineOnTop,
                 calNumOnTop, false, calLineOnTop);
}

}  // namespace tv
