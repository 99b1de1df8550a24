#include "render/title_layer.h"

#include "common/numbers.h"
#include "render/cal_wrt.h"
#include "render/japanese_era.h"
#include "render/layers.h"
#include "settings/ini_main.h"
#include "surface/bitmap.h"
#include "surface/colorref.h"

#include <algorithm>

namespace tv {
namespace {

// Only July is capitalised; the title shows the names exactly so.
const char16_t* const kEnglishMonthNames[12] = {u"january", u"february", u"march",     u"april",   u"may",      u"june",
                                                u"July",    u"august",   u"september", u"october", u"november", u"december"};
const char16_t* const kOldMonthNames[12] = {u"睦月", u"如月", u"弥生", u"卯月", u"皐月", u"水無月",
                                            u"文月", u"葉月", u"長月", u"神無月", u"霜月", u"師走"};

QString monthEntry(const char16_t* const (&table)[12], int month) {
    if (month < 1 || month > 12) return {};
    return QString::fromUtf16(table[month - 1]);
}

const int kBlack = 0x000000;
const int kTitleGrey = 0xA0A0A0;

FontState titleFont(const char16_t* face, int points, bool bold, bool italic, int colour) {
    FontState f;
    f.name = QString::fromUtf16(face);
    f.size = points;
    f.bold = bold;
    f.italic = italic;
    f.color = colour;
    return f;
}

}  // namespace

TitleTexts titleTexts(int ymStyle, int year, int month) {
    // The Western year always has four digits, also before the year 1000 ("0987").
    const QString western = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    const QString westernSmall = western + QStringLiteral(" 年");
    // A date without an era (before the first one) shows no era texts at all, rather than a year 0.
    const EraYear era = japaneseEra(year, month, 1);
    const bool hasEra = !era.eraName.isEmpty();
    const QString eraLarge = hasEra ? era.eraName + QString::number(era.year) : QString();
    const QString eraSmall =
        hasEra ? era.eraName + QLatin1Char(' ') + QString::number(era.year) + QStringLiteral(" 年") : QString();
    const QString number = QString::number(month);
    const QString numberMonth = number + QStringLiteral("月");
    const QString english = monthEntry(kEnglishMonthNames, month);

    switch (ymStyle) {
    case 0: return {western, eraSmall, english, number};
    case 2: return {western, eraSmall, numberMonth, english};
    case 3: return {eraLarge, westernSmall, numberMonth, english};
    case 4: return {eraLarge, westernSmall, numberMonth, monthEntry(kOldMonthNames, month)};
    default: return {eraLarge, westernSmall, english, number};  // style 1 and every unknown style
    }
}

void PaintYMBack(Surface& canvas, int year, int month, const Band& band, bool /*printing*/) {
    const TIni_Main& ini = renderSettings();
    const int l = band.left, t = band.top, r = band.left + band.width, b = band.top + band.height;
    if (isOn(ini.YMBackFill)) {
        canvas.setBrushColor(ini.YMBackFillColor);
        canvas.fillRect(l, t, r, b);
    }
    if (isOn(ini.UseYMBackBMP)) {
        const QString picture = FindBackPicture(QStringLiteral("backym"), year, month);
        if (!picture.isEmpty()) canvas.stretchDraw(l, t, r, b, loadBitmap(picture));
    }
}

void PaintYM(Surface& canvas, int year, int month, const Band& band, bool /*printing*/) {
    const TIni_Main& ini = renderSettings();
    if (ini.YMStyle == kTitleStyleNone) return;
    const TitleTexts texts = titleTexts(ini.YMStyle, year, month);
    const int l = band.left, t = band.top, w = band.width;
    canvas.setBrushStyle(BrushStyle::Clear);

    // Every place is measured in font A, so the title keeps its shape at any page size. A band too
    // low for the title at its usual sizes (a small window at a large display scale) takes the whole
    // title smaller, so it never runs into the weekday row below.
    double k = 1.0;
    const auto pts = [&k](int points) { return std::max(1, static_cast<int>(points * k)); };
    const auto titleHeight = [&] {
        canvas.setFont(titleFont(u"ＭＳ Ｐゴシック", pts(24), false, false, kBlack));
        const int h = canvas.lineHeight();
        canvas.setFont(titleFont(u"ＭＳ 明朝", pts(8), false, false, kTitleGrey));
        const int smallYearBottom = roundToInt(h / 8.0) + roundToInt(h * 1.125) + canvas.lineHeight();
        canvas.setFont(titleFont(u"ＭＳ Ｐゴシック", pts(36), true, true, kBlack));
        return std::max(smallYearBottom, canvas.lineHeight());
    };
    for (int tries = 0; tries < 8 && band.height > 0; ++tries) {
        const int needed = titleHeight();
        if (needed <= band.height || pts(36) == 1) break;
        k *= std::min(0.95, static_cast<double>(band.height) / needed);
    }
    canvas.setFont(titleFont(u"ＭＳ Ｐゴシック", pts(24), false, false, kBlack));
    const int w0 = canvas.textWidth(QStringLiteral("0"));
    const int h0 = canvas.lineHeight();
    const int x0 = l + roundToInt(w0 / 2.0);
    const int y0 = t + roundToInt(h0 / 8.0);
    const int smallYearX = x0 + canvas.textWidth(QStringLiteral("00"));
    const int smallYearY = y0 + roundToInt(h0 * 1.125);
    const int smallMonthX = x0 + canvas.textWidth(QStringLiteral("0000000"));
    const int smallMonthBottom = y0 + h0;
    const int largeMonthX = x0 + canvas.textWidth(QStringLiteral("000000000000"));
    const int lineY = y0 + roundToInt(h0 * 1.0125);

    canvas.textOut(x0, y0, texts.largeYear);

    canvas.setFont(titleFont(u"ＭＳ 明朝", pts(8), false, false, kTitleGrey));
    canvas.textOut(smallYearX, smallYearY, texts.smallYear);

    // The small month's bottom meets the bottom of the large year's digits.
    canvas.setFont(titleFont(u"ＭＳ Ｐゴシック", pts(12), false, true, kTitleGrey));
    canvas.textOut(smallMonthX, smallMonthBottom - canvas.lineHeight(), texts.smallMonth);

    // A short line fading from near black to near white.
    canvas.setPenWidth(1);
    canvas.moveTo(l, lineY);
    for (int i = 1; i <= 15; ++i) {
        canvas.setPenColor(rgbRef(16 * i, 16 * i, 16 * i));
        canvas.lineTo(l + roundToInt(static_cast<double>(i) * w / 7.0 * 2.0 / 16.0), lineY);
    }

    canvas.setFont(titleFont(u"ＭＳ Ｐゴシック", pts(36), true, true, kBlack));
    canvas.textOut(largeMonthX, t, texts.largeMonth);
}

}  // namespace tv
