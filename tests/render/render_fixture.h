// A renderer fixture: settings with every switch off, an optional holiday list, a temporary picture
// folder, and helpers that draw chosen layers onto a real image and read its pixels.
#pragma once

#include "common/cp932.h"
#include "common/numbers.h"
#include "holiday/holiday_checker.h"
#include "render/cal_wrt.h"
#include "render/month_page.h"
#include "render/page_geometry.h"
#include "session/session.h"
#include "settings/ini_main.h"
#include "surface/bitmap.h"
#include "surface/colorref.h"
#include "surface/surface.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tv::testing {

enum Layer : unsigned {
    YM = 1, YMBack = 2, Yobi = 4, YobiBack = 8, YobiLine = 16, CalNum = 32, CalBack = 64, CalLine = 128,
    AllLayers = 255,
};

// Distinct colours so each layer's pixels can be told apart.
constexpr int kNormalBack = rgbRef(200, 230, 200), kSatBack = rgbRef(190, 200, 250), kSunBack = rgbRef(250, 200, 200);
constexpr int kNormalFrame = rgbRef(0, 220, 0), kSatFrame = rgbRef(0, 0, 255), kSunFrame = rgbRef(220, 0, 120);
constexpr int kNormalText = rgbRef(10, 90, 10), kSatText = rgbRef(10, 10, 150), kSunText = rgbRef(150, 10, 10);
constexpr int kOutline = rgbRef(255, 160, 0);
constexpr int kWhite = 0xFFFFFF;
constexpr int kTodayGrey = rgbRef(64, 64, 64);

class RenderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Settings never written to disk, the temporary folder for pictures, and a day far from every
    // month drawn as today, unless a test sets it.
    Session session{[this] {
        SessionOptions o;
        o.dataFolder = dir.path();
        o.saveSettings = false;
        o.today = QDate(1900, 1, 1);
        return o;
    }()};
    TIni_Main& ini = session.settings();
    THolidayChecker& holidays = session.holidays();

    void SetUp() override {
        ini.YMAreaSize = "12";
        ini.CalNumFontName = toCp932(QStringLiteral("ＭＳ ゴシック"));
        ini.CalNumFontSize = 14;
        ini.HoliFontName = toCp932(QStringLiteral("ＭＳ 明朝"));
        ini.HoliFontSize = 11;
        ini.YobiFontName = toCp932(QStringLiteral("ＭＳ ゴシック"));
        ini.YobiFontSize = 8;
        session.bindRenderer();
    }

    // Backgrounds and frames of all three day kinds on, in their distinct colours.
    void cellColoursOn() {
        ini.CalNumNormalColor4 = kNormalBack, ini.CalNumSatColor4 = kSatBack, ini.CalNumSunColor4 = kSunBack;
        ini.UseCalNumNormalColor4 = ini.UseCalNumSatColor4 = ini.UseCalNumSunColor4 = 1;
        ini.CalNumNormalColor3 = kNormalFrame, ini.CalNumSatColor3 = kSatFrame, ini.CalNumSunColor3 = kSunFrame;
        ini.UseCalNumNormalColor3 = ini.UseCalNumSatColor3 = ini.UseCalNumSunColor3 = 1;
        ini.CalNumNormalColor1 = kNormalText, ini.CalNumSatColor1 = kSatText, ini.CalNumSunColor1 = kSunText;
        ini.UseCalNumNormalColor1 = ini.UseCalNumSatColor1 = ini.UseCalNumSunColor1 = 1;
    }

    void writeHolidays(const char* utf8Lines) {
        const std::string bytes = toCp932(QString::fromUtf8(utf8Lines));
        const QString path = dir.filePath(QStringLiteral("holiday.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();
        holidays.Load(path);
        ini.UseHolyday = 1;
    }

    // A BMP of one colour in the picture folder.
    void writePicture(const QString& name, int ref, int w = 16, int h = 8) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(rgbFromRef(ref));
        ASSERT_TRUE(img.save(dir.filePath(name), "BMP"));
    }

    static QImage blankPage(int w = 700, int h = 569, int fillRef = kWhite) {
        QImage img = makeSurfaceImage(w, h);
        img.fill(rgbFromRef(fillRef));
        return img;
    }

    static void draw(QImage& img, int year, int month, unsigned layers, bool fullPage = false, bool printing = false) {
        Surface s(&img);
        DrawCalendar(s, year, month, 0, 0, img.width(), img.height(), fullPage, printing, layers & YM,
                     layers & YMBack, layers & Yobi, layers & YobiBack, layers & YobiLine, layers & CalNum,
                     layers & CalBack, layers & CalLine);
    }

    // The grid band of a page drawn over the whole image with the fixture's YMAreaSize.
    Band gridOf(const QImage& img) const { return pageBands(0, 0, img.width(), img.height(), std::stoi(ini.YMAreaSize)).grid; }

    static int at(const QImage& img, int x, int y) { return refFromRgb(img.pixel(x, y)); }

    // Pixels of exactly one colour within (left, top, right, bottom), right and bottom excluded.
    static int count(const QImage& img, const CellRect& r, int ref) {
        int n = 0;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, img.height()); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, img.width()); ++x)
                if (at(img, x, y) == ref) ++n;
        return n;
    }
    // Pixels of a text colour: glyph edges are antialiased, so pixels near the colour count as well.
    static int countText(const QImage& img, const CellRect& r, int ref, int tolerance = 48) {
        const QRgb want = rgbFromRef(ref);
        int n = 0;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, img.height()); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, img.width()); ++x) {
                const QRgb p = img.pixel(x, y);
                if (std::abs(qRed(p) - qRed(want)) <= tolerance && std::abs(qGreen(p) - qGreen(want)) <= tolerance &&
                    std::abs(qBlue(p) - qBlue(want)) <= tolerance)
                    ++n;
            }
        return n;
    }
    static int countAllText(const QImage& img, int ref) { return countText(img, {0, 0, img.width(), img.height()}, ref); }

    static int countAll(const QImage& img, int ref) { return count(img, {0, 0, img.width(), img.height()}, ref); }

    // Pixels differing from white within the rectangle.
    static int inked(const QImage& img, const CellRect& r) {
        const int size = (r.right - r.left) * (r.bottom - r.top);
        return size - count(img, r, kWhite);
    }

    static bool samePixels(const QImage& a, const QImage& b) {
        return a.size() == b.size() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
    }
};

}  // namespace tv::testing
