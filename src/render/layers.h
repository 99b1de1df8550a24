// The eight layer operations of the month page and the per-kind colour settings they read.
#pragma once

#include "render/page_geometry.h"
#include "surface/surface.h"

#include <QString>

namespace tv {

class TIni_Main;

// The four colours of one day kind (1 text, 2 outline, 3 frame, 4 background), indexed 1..4.
struct KindColours {
    int colour[5] = {};
    bool use[5] = {};
};

KindColours calNumColours(const TIni_Main& ini, DayKind kind);
KindColours yobiColours(const TIni_Main& ini, DayKind kind);

// The settings the renderer reads; the main window sets them at start.
const TIni_Main& renderSettings();

// A switch is on only when it holds exactly 1.
inline bool isOn(int value) { return value == 1; }

// A font of a face name kept as CP932 bytes in the settings.
FontState settingsFont(const std::string& faceName, int points);

// Title band (year and month).
void PaintYMBack(Surface& canvas, int year, int month, const Band& band, bool printing);
void PaintYM(Surface& canvas, int year, int month, const Band& band, bool printing);

// Weekday row.
void PaintYobiBack(Surface& canvas, int year, int month, const Band& band, bool printing);
void PaintYobi(Surface& canvas, int year, int month, const Band& band, bool printing);
void PaintYobiLine(Surface& canvas, int year, int month, const Band& band, bool printing);

// Day cells.
void PaintCalBack(Surface& canvas, int year, int month, const Band& band, bool printing);
void PaintCalNum(Surface& canvas, int year, int month, const Band& band, bool printing);
// The day's appointments, drawn with the backgrounds (under the scribbles): nothing without a source.
void PaintCalEvents(Surface& canvas, int year, int month, const Band& band, bool printing);
void PaintCalLine(Surface& canvas, int year, int month, const Band& band, bool printing);

}  // namespace tv
