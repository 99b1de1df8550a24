// Shared state for the print tests: a settings store with a visible style, the scribble log, the dialog
// seam, a temporary folder, and printing to PDF files read back through poppler's tools.
#pragma once

#include "holiday/holiday_checker.h"
#include "print/print_unit.h"
#include "render/month_page.h"
#include "scribble/gml.h"
#include "session/session.h"
#include "settings/ini_main.h"
#include "support/scripted_dialogs.h"
#include "surface/bitmap.h"
#include "surface/surface.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

namespace tv::test {

inline constexpr int kRed = 255;           // COLORREF
inline constexpr int kBlue = 0xFF0000;     // COLORREF
inline constexpr QRgb kRgbRed = 0xFF0000;  // QRgb
inline constexpr QRgb kRgbBlue = 0x0000FF;
inline constexpr QRgb kRgbWhite = 0xFFFFFF;
inline constexpr QRgb kRgbGrey = 0x808080;
inline constexpr QRgb kRgbBlack = 0x000000;

inline QRgb rgbAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

// Whether two colours differ by at most `tolerance` levels in each channel.
inline bool closeTo(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Black day numbers on every kind of day; frames only when asked for.
inline void visibleStyle(TIni_Main& ini, bool frames) {
    ini.SetAutoSave(false);
    ini.YMAreaSize = "12";
    ini.UseCalNumNormalColor1 = ini.UseCalNumSatColor1 = ini.UseCalNumSunColor1 = 1;
    ini.CalNumNormalColor1 = ini.CalNumSatColor1 = ini.CalNumSunColor1 = 0;
    const int f = frames ? 1 : 0;
    ini.UseCalNumNormalColor3 = ini.UseCalNumSatColor3 = ini.UseCalNumSunColor3 = f;
    ini.CalNumNormalColor3 = ini.CalNumSatColor3 = ini.CalNumSunColor3 = 0;
    ini.CalNumFontSize = 14;
}

// A stamp: a white 32 x 32 picture with a red square in its middle.
inline QImage redSquareStamp() {
    QImage stamp = makeSurfaceImage(32, 32);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) stamp.setPixel(x, y, qRgb(255, 0, 0));
    return stamp;
}

class PrintTest : public ::testing::Test {
protected:
    // The printed month; the day used as "today" lies in another month unless a test says otherwise.
    static constexpr int kYear = 2002;
    static constexpr int kMonth = 10;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        visibleStyle(ini, false);
        session.bindRenderer();
        session.bindLog(store);
        for (auto& p : gml().StampPictures) p = QImage();
        for (auto& m : gml().StampMasks) m = QImage();
    }
    void TearDown() override {
        for (auto& p : gml().StampPictures) p = QImage();
        for (auto& m : gml().StampMasks) m = QImage();
    }

    // One object of the log: its kind line, field lines and the closing "!!".
    static void addObject(std::initializer_list<const char*> lines) {
        for (const char* line : lines) AddLogLine(line);
        EndScribbleObject();
    }

    // A PDF printer whose printable area is the whole sheet (QPrinter's PDF page otherwise keeps
    // page margins of its own). The test paper, 342 x 255 points (about 121 x 90 mm), is a whole
    // number of pixels at 600 dpi, so the page picture is not resampled when read back.
    static void setUpPdfPrinter(QPrinter& printer, const QString& file, int dpi = 600) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setResolution(dpi);
        printer.setPageLayout(QPageLayout(QPageSize(QSize(342, 255), QStringLiteral("test"), QPageSize::ExactMatch),
                                          QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    }

    // Prints the month to a PDF file in the temporary folder; the file's path.
    QString printPdf(const QString& name, int mode, int left, int top, int right, int bottom,
                     const QImage* image = nullptr, bool* printed = nullptr) {
        const QString file = dir.filePath(name);
        QPrinter printer(QPrinter::HighResolution);
        setUpPdfPrinter(printer, file);
        const bool ok =
            PrintPage(printer, image, mode, left, top, right, bottom, QDate(kYear, kMonth, 1), session.scribbles());
        if (printed) *printed = ok;
        return file;
    }

    // The printable size, in pixels at 600 dpi, of the test paper.
    static QSize printableSize() {
        QPrinter printer(QPrinter::HighResolution);
        setUpPdfPrinter(printer, QStringLiteral("/dev/null"));
        return printer.pageLayout().paintRectPixels(600).size();
    }

    // A page of a PDF as poppler renders it. pdftocairo draws the embedded page picture pixel for
    // pixel at the printer's resolution; pdftoppm would resample it bilinearly and blur its edges.
    QImage rasterize(const QString& pdf, int dpi = 600, int page = 1) {
        const QString prefix = dir.filePath(QStringLiteral("raster"));
        QProcess p;
        p.start(QStringLiteral("pdftocairo"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                             QString::number(page), QStringLiteral("-l"), QString::number(page),
                                             QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
        QImage image(prefix + QStringLiteral(".png"));
        QFile::remove(prefix + QStringLiteral(".png"));
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // What pdfinfo says about a PDF ("Pages", "Title", "Page size"...); empty when it cannot read it.
    static QString pdfInfo(const QString& pdf, const QString& key) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdf});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (line.startsWith(key + QLatin1Char(':'))) return line.mid(key.size() + 1).trimmed();
        }
        return {};
    }

    // The month as the window composes it, at the given size and resolution.
    QImage screenRender(QSize size, int dpi) {
        QImage image = makeSurfaceImage(size.width(), size.height(), dpi);
        Surface s(&image);
        MonthPage request;
        request.year = kYear;
        request.month = kMonth;
        request.page = QRect(QPoint(0, 0), size);
        request.scribbles = session.scribbles();
        CleanPage clean;
        request.cleanPage = &clean;
        ReplayResult found;
        DrawMonthPage(s, request, kWholePage, found);
        s.flush();
        return image;
    }

    QTemporaryDir dir;
    // Settings never written to disk, pictures from the temporary folder, and as today a day in
    // another month unless a test says otherwise.
    Session session{[this] {
        SessionOptions o;
        o.dataFolder = dir.path();
        o.saveSettings = false;
        o.today = QDate(2031, 5, 20);
        return o;
    }()};
    TIni_Main& ini = session.settings();
    THolidayChecker& holidays = session.holidays();
    ScribbleLines store;
    ScriptedDialogs dialogs;
};

}  // namespace tv::test
