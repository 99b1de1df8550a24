// CalWrt: draws a month page (title band, weekday row, day cells) onto a drawing surface.
#pragma once

#include "surface/surface.h"

#include <QDate>
#include <QImage>
#include <QRect>
#include <QString>
#include <optional>

namespace tv {

class TIni_Main;
class THolidayChecker;
class DayEventSource;

// What every render reads; the start-up session binds it.
struct CalWrtState {
    const TIni_Main* IniMain = nullptr;               // style settings, read at every render
    const THolidayChecker* HolidayChecker = nullptr;  // may be null: no holidays
    QString PictureFolder;                            // background pictures; ends in "/"
    std::optional<QDate> Today;                       // the date of today's mark; unset: the system date
    const DayEventSource* Events = nullptr;           // appointments in the day cells; null: none
};
CalWrtState& calWrt();

// Draws the page or the chosen layers in their fixed order. Throws ConversionError or PictureError;
// what was drawn before stays on the surface. The clean page the eraser copies from is taken by the
// month page's composition (DrawMonthPage), not here.
void DrawCalendar(Surface& Canvas, int Year, int Month, int Left, int Top, int Width, int Height,
                  bool FullPage, bool Printing, bool YM, bool YMBack, bool Yobi, bool YobiBack,
                  bool YobiLine, bool CalNum, bool CalBack, bool CalLine);

enum class PagePass { First, Second };
enum class PageTarget { Screen, Printer };

// The two passes around the scribbles. On the screen the first pass draws every layer; on paper each
// layer is drawn once, before the scribbles or, when its on-top switch is on, after them.
void DrawPagePass(Surface& canvas, int year, int month, const QRect& page, PagePass pass, PageTarget target);

// Helpers shared by the layers.
// The first of prefix+YYYYMM.bmp, prefix+YYYY00.bmp, prefix+000000.bmp in the picture folder, in any
// letter case when the exact name is missing; empty when none exists.
QString FindBackPicture(const QString& prefix, int year, int month);
int DaysInMonth(int year, int month);
bool IsLeapYear(int year);

}  // namespace tv
