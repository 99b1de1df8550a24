// tovimarelsky-export, run as a program: its arguments and exit codes, the pages it writes, and that
// it leaves the data folder and the settings file alone.
#include "print_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>

namespace tv::test {
namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

QString exportProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/tovimarelsky-export"); }

ToolRun runExport(const QStringList& arguments, const QString& program = exportProgram()) {
    QProcess p;
    p.start(program, arguments);
    ToolRun r;
    if (!p.waitForFinished(180000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Every file below a folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files[path] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<dir>");
    }
    return files;
}

// A settings file with a visible style and a saved window of 640 x 526 (a 640 x 480 picture), and a
// data folder with scribbles for October 2002, a stamp and a holiday list.
class ExportToolTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        ASSERT_TRUE(QFileInfo(exportProgram()).isExecutable()) << exportProgram().toStdString();
        data = dir.filePath(QStringLiteral("data")) + QStringLiteral("/");
        ASSERT_TRUE(QDir().mkpath(data));
        settings = dir.filePath(QStringLiteral("tovimarelsky.ini"));
        ini.SetFormWidth(640);
        ini.SetFormHeight(526);
        ini.SetFileName(settings);
        ASSERT_TRUE(ini.SaveSettings());

        ASSERT_TRUE(redSquareStamp().save(data + QStringLiteral("0_STUMP.BMP"), "BMP"));
        QFile holidayFile(data + QStringLiteral("holiday.txt"));
        ASSERT_TRUE(holidayFile.open(QIODevice::WriteOnly));
        holidayFile.write("1014        Holiday\r\n");
        holidayFile.close();

        addObject({"E", "255", "1", "40000000_40000000", "20000000_20000000"});
        addObject({"I", "0", "1", "45000000_50000000", "2000000_0", "2000000_0"});
        addObject({"H", "0", "10000000_70000000"});
        ASSERT_TRUE(SaveScribbleLog(monthFile(10)));
        ResetScribbleLog();
    }

    QString monthFile(int month) const { return data + QStringLiteral("MEPO2002%1.DAT").arg(month, 2, 10, QLatin1Char('0')); }

    // The month as the window would show it from the same files.
    QImage windowPicture(int month, QSize size) {
        QImage image = makeSurfaceImage(size.width(), size.height());
        {
            // The tool's files in a session of their own; today is the system date, as the tool has
            // it (October 2002 is not today's month).
            SessionOptions o;
            o.settingsFile = settings;
            o.dataFolder = data;
            o.saveSettings = false;
            Session window(std::move(o));
            window.loadSettings();
            window.loadHolidays();
            window.bindRenderer();
            window.loadStamps();
            ResetScribbleLog();
            if (QFileInfo::exists(monthFile(month))) {
                EXPECT_EQ(LoadScribbleLog(monthFile(month)), LoadResult::Loaded);
            }
            Surface s(&image);
            MonthPage request;
            request.year = 2002;
            request.month = month;
            request.page = QRect(QPoint(0, 0), size);
            request.scribbles = session.scribbles();
            CleanPage clean;
            request.cleanPage = &clean;
            ReplayResult found;
            DrawMonthPage(s, request, kWholePage, found);
        }
        session.bindRenderer();
        return image;
    }

    QString data;
    QString settings;
};

TEST_F(ExportToolTest, HelpAndBadArguments) {
    const ToolRun help = runExport({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("Usage: tovimarelsky-export")));

    const QString out = dir.filePath(QStringLiteral("out"));
    const QStringList bad[] = {
        {},
        {QStringLiteral("--month"), QStringLiteral("2002-10")},
        {QStringLiteral("--month"), QStringLiteral("2002-13"), QStringLiteral("--png"), out},
        {QStringLiteral("--month"), QStringLiteral("2002-1"), QStringLiteral("--png"), out},
        {QStringLiteral("--year"), QStringLiteral("02"), QStringLiteral("--png"), out},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--year"), QStringLiteral("2002"),
         QStringLiteral("--png"), out},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out, QStringLiteral("--pdf"),
         out + QStringLiteral(".pdf")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out, QStringLiteral("--size"),
         QStringLiteral("640")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out, QStringLiteral("--size"),
         QStringLiteral("0x480")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--pdf"), out, QStringLiteral("--dpi"),
         QStringLiteral("0")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--pdf"), out, QStringLiteral("--paper"),
         QStringLiteral("B5")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--pdf"), out, QStringLiteral("--size"),
         QStringLiteral("10x10")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out, QStringLiteral("--portrait")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out, QStringLiteral("--bogus")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png")},
    };
    for (const QStringList& args : bad) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const ToolRun r = runExport(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage:")));
    }
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(ExportToolTest, PngMatchesTheWindowPixelForPixel) {
    const QString out = dir.filePath(QStringLiteral("png"));
    const auto before = snapshot(dir.path());
    const ToolRun r = runExport({QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out,
                             QStringLiteral("--settings"), settings, QStringLiteral("--data"), data});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage png(out + QStringLiteral("/MEPO200210.png"));
    ASSERT_EQ(png.size(), QSize(640, 480));  // the saved window less its two bars
    const QImage expected = windowPicture(10, QSize(640, 480));
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), expected);
    EXPECT_EQ(rgbAt(expected, 640 * 50 / 100, 480 * 45 / 100), kRgbRed);  // the scribbles are in it

    // Nothing but the output was written.
    auto after = snapshot(dir.path());
    after.remove(out);
    after.remove(out + QStringLiteral("/MEPO200210.png"));
    EXPECT_EQ(after, before);

    const ToolRun sized = runExport({QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out,
                                 QStringLiteral("--settings"), settings, QStringLiteral("--data"), data,
                                 QStringLiteral("--size"), QStringLiteral("333x222")});
    ASSERT_EQ(sized.exitCode, 0) << sized.err.toStdString();
    EXPECT_EQ(QImage(out + QStringLiteral("/MEPO200210.png")).convertToFormat(QImage::Format_RGB32),
              windowPicture(10, QSize(333, 222)));
}

TEST_F(ExportToolTest, YearPdfHasTwelvePagesWithTheirScribbles) {
    const QString pdf = dir.filePath(QStringLiteral("year.pdf"));
    const ToolRun r = runExport({QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--pdf"), pdf,
                             QStringLiteral("--settings"), settings, QStringLiteral("--data"), data,
                             QStringLiteral("--dpi"), QStringLiteral("100")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("12"));
    EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")));

    // October carries the red box between the 10 mm margins; September has none.
    const QSize printable =
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()).paintRectPixels(100).size();
    const QRect page = PrintPageRect(printable, 100, {});
    const QPoint box(page.x() + page.width() / 2, page.y() + page.height() * 45 / 100);
    const QImage october = rasterize(pdf, 100, 10);
    const QImage september = rasterize(pdf, 100, 9);
    ASSERT_FALSE(october.isNull());
    ASSERT_FALSE(september.isNull());
    EXPECT_EQ(rgbAt(october, box.x(), box.y()), kRgbRed);
    EXPECT_NE(rgbAt(september, box.x(), box.y()), kRgbRed);
    EXPECT_EQ(rgbAt(october, page.x(), page.center().y()), kRgbGrey);
    EXPECT_EQ(rgbAt(october, page.x() - 1, page.center().y()), kRgbWhite);

    const QString portrait = dir.filePath(QStringLiteral("portrait.pdf"));
    const ToolRun p = runExport({QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--pdf"), portrait,
                             QStringLiteral("--settings"), settings, QStringLiteral("--data"), data,
                             QStringLiteral("--dpi"), QStringLiteral("50"), QStringLiteral("--paper"),
                             QStringLiteral("Letter"), QStringLiteral("--portrait")});
    ASSERT_EQ(p.exitCode, 0) << p.err.toStdString();
    EXPECT_EQ(pdfInfo(portrait, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(pdfInfo(portrait, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792")));
}

// A stamp file that is no picture is named, as the window names it, and the months are written all
// the same: those without stamps as they are, those with the other stamps with them.
TEST_F(ExportToolTest, StampThatIsNoPictureIsReportedAndTheRunGoesOn) {
    QFile broken(data + QStringLiteral("1_STUMP.BMP"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a bitmap");
    broken.close();
    const QString out = dir.filePath(QStringLiteral("png"));
    const ToolRun r = runExport({QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--png"), out,
                             QStringLiteral("--settings"), settings, QStringLiteral("--data"), data,
                             QStringLiteral("--size"), QStringLiteral("320x240")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("1_STUMP.BMP"))) << r.err.toStdString();
    for (int month = 1; month <= 12; ++month) {
        EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/MEPO2002%1.png").arg(month, 2, 10, QLatin1Char('0')))) << month;
    }
    // October's stamp 0 is a picture: its red square is on the page beside the red box.
    const QImage october(out + QStringLiteral("/MEPO200210.png"));
    ASSERT_EQ(october.size(), QSize(320, 240));
    EXPECT_EQ(rgbAt(october, 320 * 50 / 100, 240 * 45 / 100), kRgbRed);
    const QSize stamp = ScaleStampSize(QSize(32, 32), 320, 240);
    EXPECT_EQ(rgbAt(october, 320 * 10 / 100 + stamp.width() / 2, 240 * 70 / 100 + stamp.height() / 2), kRgbRed);
}

TEST_F(ExportToolTest, UnreadableMonthFileFailsWithItsMessage) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        QString message;
    } cases[] = {
        {"a folder in its place", [](const QString& f) { QDir().mkpath(f); }, QStringLiteral("読み込めません")},
        {"a wrong format mark",
         [](const QString& f) {
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("title\r\n#1\r\n!!\r\n");
         },
         QStringLiteral("データが不正で処理できません")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bad = monthFile(11);
        c.make(bad);
        const QString out = dir.filePath(QStringLiteral("bad.pdf"));
        const ToolRun r = runExport({QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--pdf"), out,
                                 QStringLiteral("--settings"), settings, QStringLiteral("--data"), data,
                                 QStringLiteral("--dpi"), QStringLiteral("30")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
        QDir(bad).removeRecursively();
        QFile::remove(bad);
    }
}

// Beside a copy of the program: the settings file and "calendar" there are the defaults; a missing
// settings file is not created, and the data folder gains nothing.
TEST_F(ExportToolTest, DefaultsAreBesideTheProgramAndNothingIsWritten) {
    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin + QStringLiteral("/calendar")));
    const QString program = bin + QStringLiteral("/tovimarelsky-export");
    ASSERT_TRUE(QFile::copy(exportProgram(), program));
    ASSERT_TRUE(QFile::copy(monthFile(10), bin + QStringLiteral("/calendar/MEPO200210.DAT")));
    const auto before = snapshot(bin);
    const QString out = dir.filePath(QStringLiteral("defaults"));
    const ToolRun r = runExport({QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out}, program);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(snapshot(bin), before);
    EXPECT_FALSE(QFileInfo::exists(bin + QStringLiteral("/tovimarelsky.ini")));
    // The constructor's window of 400 x 300 gives a picture of 400 x 254; the box is red there.
    const QImage png(out + QStringLiteral("/MEPO200210.png"));
    ASSERT_EQ(png.size(), QSize(400, 254));
    EXPECT_EQ(rgbAt(png, 200, 254 * 45 / 100), kRgbRed);

    // An explicit settings file that does not exist is an error, not silently the defaults.
    const ToolRun missing = runExport({QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out,
                                   QStringLiteral("--settings"), dir.filePath(QStringLiteral("none.ini"))},
                                  program);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.ini"))));
}

}  // namespace
}  // namespace tv::test
