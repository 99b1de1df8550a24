// tovimarelsky-export, run as a program: its arguments and exit codes, the pages it writes, and that
// it leaves the data folder and the settings file alone.
#include "print_fixture.h"
#include "common/cp932.h"
#include "events/ics_calendar.h"
#include "render/page_geometry.h"
#include "scribble/gml_record.h"
#include "support/paper_compare.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>

namespace tv::test {
namespace {

// The exit code starts at -1, which no test expects, so a run that never finished cannot pass for
// a result.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The tool is looked for in the folder of the running test program.
QString exportProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/tovimarelsky-export"); }

// Runs the program to its end and collects both streams. If it does not start or is not done
// within three minutes, the result keeps exit code -1 and empty texts.
ToolRun runExport(const QStringList& arguments, const QString& program = exportProgram()) {
    QProcess p;
    p.start(program, arguments);
    ToolRun r;
    if (!p.waitForFinished(180000)) return r;
    // After a crash the exit code of QProcess means nothing, so a crash is reported as -1 as well.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// The tool's one voice: each line on standard error starts with its name and speaks Japanese.
void expectOneVoice(const ToolRun& r) {
    // Skipping empty parts drops the piece after the last newline. An empty error stream fails
    // here, so this is meant for runs that must complain.
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("tovimarelsky-export: "))) << line.toStdString();
        // One character from U+3000 up, where kana and kanji lie, is enough for a line, so it may
        // also hold option names and paths in Latin letters.
        EXPECT_TRUE(std::any_of(line.begin(), line.end(), [](QChar c) { return c.unicode() >= 0x3000; }))
            << "not in Japanese: " << line.toStdString();
    }
}

// Every file below a folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    // Keyed by full path, so comparing two snapshots finds files that were added, removed or
    // changed, hidden ones included.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A folder cannot be opened as a file and gets a marker, so a new empty folder shows up in
        // a comparison too.
        files[path] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<dir>");
    }
    return files;
}

// A settings file with a visible style and a saved window of 640 x 526 (a 640 x 480 picture), and a
// data folder with scribbles for October 2002, a stamp and a holiday list.
class ExportToolTest : public PrintTest {
protected:
    // Writes everything to disk first, because the tool is a separate process and sees nothing of
    // the objects in this one.
    void SetUp() override {
        PrintTest::SetUp();
        ASSERT_TRUE(QFileInfo(exportProgram()).isExecutable()) << exportProgram().toStdString();
        // The slash at the end matters: file names are appended to this string directly.
        data = dir.filePath(QStringLiteral("data")) + QStringLiteral("/");
        ASSERT_TRUE(QDir().mkpath(data));
        settings = dir.filePath(QStringLiteral("tovimarelsky.ini"));
        // The picture is the window less bars of 27 and 19 pixels, so a height of 526 gives 480.
        ini.SetFormWidth(640);
        ini.SetFormHeight(526);
        ini.SetFileName(settings);
        ASSERT_TRUE(ini.SaveSettings());

        ASSERT_TRUE(redSquareStamp().save(data + QStringLiteral("0_STUMP.BMP"), "BMP"));
        QFile holidayFile(data + QStringLiteral("holiday.txt"));
        ASSERT_TRUE(holidayFile.open(QIODevice::WriteOnly));
        holidayFile.write("1014        Holiday\r\n");
        holidayFile.close();

        // Positions and sizes are in hundred-millionths of the page: this box starts at 40 % and
        // is 20 % wide and high, which on 640 x 480 covers 256 to 384 across and 192 to 288 down.
        // The tests probe it at 50 % and 45 %, above the stroke of the next object, which runs at
        // 50 % of the height.
        addObject({"E", "255", "1", "40000000_40000000", "20000000_20000000"});
        addObject({"I", "0", "1", "45000000_50000000", "2000000_0", "2000000_0"});
        addObject({"H", "0", "10000000_70000000"});
        ASSERT_TRUE(SaveScribbleLog(monthFile(10)));
        // The log is shared by the whole process, so it is emptied once it is in the file and a
        // test starts without objects of its own.
        ResetScribbleLog();
    }

    // The month is padded to two digits, so 3 gives MEPO200203.DAT. The year is always 2002.
    QString monthFile(int month) const { return data + QStringLiteral("MEPO2002%1.DAT").arg(month, 2, 10, QLatin1Char('0')); }

    // The month as the window would show it from the same files.
    QImage windowPicture(int month, QSize size) {
        // Builds the reference inside the test process with the program's own page drawing, from
        // the same files the tool is given. It replaces the shared log, so objects not yet saved
        // are lost by calling it.
        QImage image = makeSurfaceImage(size.width(), size.height());
        {
            // The tool's files in a session of their own; today is the system date, as the tool has
            // it (October 2002 is not today's month).
            SessionOptions o;
            o.settingsFile = settings;
            o.dataFolder = data;
            // The reference session must not write to the settings file, since tests compare the
            // folder before and after.
            o.saveSettings = false;
            Session window(std::move(o));
            window.loadSettings();
            window.loadHolidays();
            window.bindRenderer();
            window.loadStamps();
            // A month without a file is drawn with an empty log and not with what an earlier call
            // left behind.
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
        // The temporary session had bound the renderer to itself and is gone by now, so the
        // renderer is given back to the fixture's session before anything else is drawn.
        session.bindRenderer();
        return image;
    }

    // The month as the own print routine draws it as one picture at `dpi`, on the export's A4
    // landscape sheet with 10 mm margins: what paper is compared with.
    QImage printPicture(int year, int month, int dpi) {
        // With no margins in the layout this is the whole sheet, 297 x 210 mm in pixels at the
        // given resolution; the 10 mm are taken off later by PrintPageRect.
        const QSize printable =
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()).paintRectPixels(dpi).size();
        QImage image = makeSurfaceImage(printable.width(), printable.height(), dpi);
        {
            SessionOptions o;
            o.settingsFile = settings;
            o.dataFolder = data;
            o.saveSettings = false;
            // A session of its own again, so that settings, holidays and stamps come from the
            // files the tool reads. Like windowPicture, this replaces the shared log.
            Session tool(std::move(o));
            tool.loadSettings();
            tool.loadHolidays();
            tool.bindRenderer();
            tool.loadStamps();
            ResetScribbleLog();
            const QString file = tool.monthFile(year, month);
            if (QFileInfo::exists(file)) {
                EXPECT_EQ(LoadScribbleLog(file), LoadResult::Loaded);
            }
            // Pens as thick, relative to the page, as on the picture of the window the settings describe.
            const TIni_Main& ini = tool.settings();
            // Very small windows are raised to 200 x 150 before the two bars are taken off, so the
            // picture is never less than 200 x 104. The saved 640 x 526 gives 640 x 480.
            const QSize picture(std::max(ini.Form.width, 200), std::max(ini.Form.height, 150) - 27 - 19);
            const QRect page = PrintPageRect(printable, dpi, {});
            renderPrintPage(image, year, month, page, session.scribbles(), paperLineScale(page.size(), picture));
        }
        // The renderer must not stay bound to the session that has just ended.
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
    // Each row breaks one rule: no arguments, a month or year in the wrong form, two choices that
    // exclude each other, a value missing or out of range, or an option that does not belong to
    // the chosen output, such as --size with a PDF or --jobs with a PNG.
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
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--pdf"), out, QStringLiteral("--jobs"),
         QStringLiteral("17")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--pdf"), out, QStringLiteral("--jobs"),
         QStringLiteral("-1")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out, QStringLiteral("--jobs"),
         QStringLiteral("2")},
        {QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--versions")},
        {QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--png"), out, QStringLiteral("--version"),
         QStringLiteral("1")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--versions"), QStringLiteral("--png"), out},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out, QStringLiteral("--version")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out, QStringLiteral("--version"),
         QStringLiteral("0")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out, QStringLiteral("--version=-1")},
        {QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out, QStringLiteral("--version"),
         QStringLiteral("1.5")},
        {QStringLiteral("--find"), QString()},
    };
    for (const QStringList& args : bad) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const ToolRun r = runExport(args);
        // Status 2 stands for a refused call, apart from 1, which a search uses when it found
        // nothing.
        EXPECT_EQ(r.exitCode, 2);
        expectOneVoice(r);
        // The pointer to --help has to be the last line, after the message that says what is
        // wrong.
        EXPECT_TRUE(r.err.endsWith(QStringLiteral("使い方は tovimarelsky-export --help で表示します。\n"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Usage:"))) << "one language in a run";
    }
    // Most rows name this path as their output, and a refused call must not have created it.
    EXPECT_FALSE(QFileInfo::exists(out));
    // What is wrong, in the words of the option.
    const ToolRun month = runExport({QStringLiteral("--month"), QStringLiteral("2026-13"), QStringLiteral("--png"), out});
    EXPECT_TRUE(month.err.startsWith(QStringLiteral("tovimarelsky-export: --month には年と月を YYYY-MM の形で"))) << month.err.toStdString();
    EXPECT_TRUE(month.err.contains(QStringLiteral("2026-13")));
    // An empty search text would be contained in every line, so it is refused with a message of
    // its own.
    const ToolRun empty = runExport({QStringLiteral("--find"), QString()});
    EXPECT_TRUE(empty.err.contains(QStringLiteral("空の文字列は探せません"))) << empty.err.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("Exit status: 0 done; 1 nothing found")));
}

TEST_F(ExportToolTest, PngMatchesTheWindowPixelForPixel) {
    const QString out = dir.filePath(QStringLiteral("png"));
    // Taken before the run over the whole temporary folder, so it covers the settings file as well
    // as the data.
    const auto before = snapshot(dir.path());
    const ToolRun r = runExport({QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out,
                             QStringLiteral("--settings"), settings, QStringLiteral("--data"), data});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage png(out + QStringLiteral("/MEPO200210.png"));
    ASSERT_EQ(png.size(), QSize(640, 480));  // the saved window less its two bars
    const QImage expected = windowPicture(10, QSize(640, 480));
    // QImage counts pictures of different formats as unequal, and the PNG reader chooses its own
    // format, so the picture is converted before it is compared.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), expected);
    // The probe at (320, 216) lies in the red box. Without it two pages that both lack the
    // scribbles would pass as equal.
    EXPECT_EQ(rgbAt(expected, 640 * 50 / 100, 480 * 45 / 100), kRgbRed);  // the scribbles are in it

    // Nothing but the output was written.
    auto after = snapshot(dir.path());
    after.remove(out);
    after.remove(out + QStringLiteral("/MEPO200210.png"));
    EXPECT_EQ(after, before);

    // The same output name is used again, so this also shows that an existing PNG is replaced, and
    // that --size goes before the size of the saved window.
    const ToolRun sized = runExport({QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out,
                                 QStringLiteral("--settings"), settings, QStringLiteral("--data"), data,
                                 QStringLiteral("--size"), QStringLiteral("333x222")});
    ASSERT_EQ(sized.exitCode, 0) << sized.err.toStdString();
    EXPECT_EQ(QImage(out + QStringLiteral("/MEPO200210.png")).convertToFormat(QImage::Format_RGB32),
              windowPicture(10, QSize(333, 222)));
}

// The versions a month's saves kept are listed, newest first, and one is written as its content was.
TEST_F(ExportToolTest, VersionsAreListedAndOneIsWrittenAsItWas) {
    const QString out = dir.filePath(QStringLiteral("png"));
    // These arguments are shared by the runs on October; each run adds what it wants done.
    const QStringList common{QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--settings"), settings,
                             QStringLiteral("--data"), data};
    // This export is made while the file still has its first content and serves as the reference
    // for the oldest version.
    ASSERT_EQ(runExport(common + QStringList{QStringLiteral("--png"), out}).exitCode, 0);
    const QImage asFirstSaved(out + QStringLiteral("/MEPO200210.png"));
    ASSERT_FALSE(asFirstSaved.isNull());
    // The folder is removed after each use, so a picture found later must come from the run just
    // made.
    QDir(out).removeRecursively();

    // Two later saves: the three objects, then one box, become versions.
    addObject({"E", "16711680", "1", "10000000_10000000", "10000000_10000000"});
    ASSERT_TRUE(SaveScribbleLog(monthFile(10)));
    addObject({"E", "65280", "1", "70000000_70000000", "10000000_10000000"});
    ASSERT_TRUE(SaveScribbleLog(monthFile(10)));
    ResetScribbleLog();

    const auto before = snapshot(dir.path());
    const ToolRun listed = runExport(common + QStringList{QStringLiteral("--versions")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QStringList lines = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << listed.out.toStdString();
    // A line has four fields divided by tabs: the version's number counted from the newest, a
    // field not checked here, the number of objects, and the path of the kept file.
    const QStringList newest = lines[0].split(QLatin1Char('\t')), oldest = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(newest.size(), 4);
    ASSERT_EQ(oldest.size(), 4);
    EXPECT_EQ(newest[0], QStringLiteral("1"));
    EXPECT_EQ(newest[2], QStringLiteral("1")) << "one object";
    EXPECT_EQ(oldest[0], QStringLiteral("2"));
    EXPECT_EQ(oldest[2], QStringLiteral("3")) << "three objects";
    EXPECT_TRUE(QFileInfo(oldest[3]).fileName().startsWith(QStringLiteral("MEPO200210-")));
    EXPECT_EQ(snapshot(dir.path()), before) << "listing writes nothing";

    // By number or by file name: the PNG is the page as it was when first saved, named after the version.
    for (const QString& which : {QStringLiteral("2"), QFileInfo(oldest[3]).fileName()}) {
        SCOPED_TRACE(which.toStdString());
        const ToolRun r = runExport(common + QStringList{QStringLiteral("--png"), out, QStringLiteral("--version"), which});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // completeBaseName removes just the last suffix, so the picture is named after the kept
        // file and not after the month.
        const QImage png(out + QLatin1Char('/') + QFileInfo(oldest[3]).completeBaseName() + QStringLiteral(".png"));
        // Both pictures were read from PNG files the tool wrote, so no change of format is needed
        // here.
        EXPECT_EQ(png, asFirstSaved);
        QDir(out).removeRecursively();
    }
    const ToolRun pdf = runExport(common + QStringList{QStringLiteral("--pdf"), out + QStringLiteral(".pdf"),
                                                       QStringLiteral("--version"), QStringLiteral("1")});
    EXPECT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    EXPECT_GT(QFileInfo(out + QStringLiteral(".pdf")).size(), 0);

    // A number beyond the list is refused before anything is written, so the output folder must
    // not appear.
    const ToolRun missing = runExport(common + QStringList{QStringLiteral("--png"), out, QStringLiteral("--version"),
                                                           QStringLiteral("999")});
    EXPECT_EQ(missing.exitCode, 2);
    expectOneVoice(missing);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("版 999 はありません"))) << missing.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));

    // A month without versions lists nothing and says so by its status, as --find does.
    const QStringList november{QStringLiteral("--month"), QStringLiteral("2002-11"), QStringLiteral("--settings"),
                               settings, QStringLiteral("--data"), data, QStringLiteral("--versions")};
    const ToolRun none = runExport(november);
    // Nothing to list is no fault: the status is 1 and the output stays empty, where a fault would
    // give 2.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.isEmpty());

    // A versions folder that is a file is named, with the status of an unusable place.
    const QString blocked = data + QStringLiteral(".versions/MEPO200211");
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral(".versions")));
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const QStringList& args :
         {november, QStringList{november.mid(0, 6)} + QStringList{QStringLiteral("--png"), out, QStringLiteral("--version"),
                                                                  QStringLiteral("1")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const ToolRun broken = runExport(args);
        EXPECT_EQ(broken.exitCode, 2);
        expectOneVoice(broken);
        // The message shows the cleaned form of the path, so the expected one is cleaned too.
        EXPECT_TRUE(broken.err.contains(QDir::cleanPath(blocked))) << broken.err.toStdString();
    }
    QFile::remove(blocked);
}

TEST_F(ExportToolTest, YearPdfHasTwelvePagesWithTheirScribbles) {
    const QString pdf = dir.filePath(QStringLiteral("year.pdf"));
    const ToolRun r = runExport({QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--pdf"), pdf,
                             QStringLiteral("--settings"), settings, QStringLiteral("--data"), data,
                             QStringLiteral("--dpi"), QStringLiteral("100")});
    // One run writes all twelve months into one file; months without a data file still get their
    // page.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("12"));
    // A4 lying on its side measures 842 x 595 points.
    EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")));

    // October carries the red box between the 10 mm margins; September has none.
    const QSize printable =
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()).paintRectPixels(100).size();
    const QRect page = PrintPageRect(printable, 100, {});
    // Half of the width and 45 % of the height is inside the red box and clear of the stroke at 50
    // %, as in the PNG test, but counted from the page's corner within the margins.
    const QPoint box(page.x() + page.width() / 2, page.y() + page.height() * 45 / 100);
    const QImage october = rasterize(pdf, 100, 10);
    const QImage september = rasterize(pdf, 100, 9);
    // A failed conversion gives a null picture, and September's check for "not red" could then
    // pass for the wrong reason.
    ASSERT_FALSE(october.isNull());
    ASSERT_FALSE(september.isNull());
    EXPECT_EQ(rgbAt(october, box.x(), box.y()), kRgbRed);
    EXPECT_NE(rgbAt(september, box.x(), box.y()), kRgbRed);
    // The first pixel column of the page is its grey border and the one before it is bare paper,
    // so the margin is checked to the pixel.
    EXPECT_EQ(rgbAt(october, page.x(), page.center().y()), kRgbGrey);
    EXPECT_EQ(rgbAt(october, page.x() - 1, page.center().y()), kRgbWhite);

    const QString portrait = dir.filePath(QStringLiteral("portrait.pdf"));
    const ToolRun p = runExport({QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--pdf"), portrait,
                             QStringLiteral("--settings"), settings, QStringLiteral("--data"), data,
                             QStringLiteral("--dpi"), QStringLiteral("50"), QStringLiteral("--paper"),
                             QStringLiteral("Letter"), QStringLiteral("--portrait")});
    ASSERT_EQ(p.exitCode, 0) << p.err.toStdString();
    EXPECT_EQ(pdfInfo(portrait, QStringLiteral("Pages")), QStringLiteral("1"));
    // Letter is 8.5 x 11 inches, which is 612 x 792 points upright.
    EXPECT_TRUE(pdfInfo(portrait, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792")));
}

// A stamp file that is no picture is named, as the window names it, and the months are written all
// the same: those without stamps as they are, those with the other stamps with them.
TEST_F(ExportToolTest, StampThatIsNoPictureIsReportedAndTheRunGoesOn) {
    // The file has the name of stamp slot 1 but holds plain text, so it is found and then fails to
    // load.
    QFile broken(data + QStringLiteral("1_STUMP.BMP"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a bitmap");
    broken.close();
    const QString out = dir.filePath(QStringLiteral("png"));
    const ToolRun r = runExport({QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--png"), out,
                             QStringLiteral("--settings"), settings, QStringLiteral("--data"), data,
                             QStringLiteral("--size"), QStringLiteral("320x240")});
    // A stamp that cannot be loaded is a warning: it is named on standard error while the status
    // stays 0.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("1_STUMP.BMP"))) << r.err.toStdString();
    for (int month = 1; month <= 12; ++month) {
        EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/MEPO2002%1.png").arg(month, 2, 10, QLatin1Char('0')))) << month;
    }
    // October's stamp 0 is a picture: its red square is on the page beside the red box.
    const QImage october(out + QStringLiteral("/MEPO200210.png"));
    ASSERT_EQ(october.size(), QSize(320, 240));
    // On 320 x 240 the probe is at (160, 108), inside the red box.
    EXPECT_EQ(rgbAt(october, 320 * 50 / 100, 240 * 45 / 100), kRgbRed);
    // The stamp is scaled with the page, so its middle has to be worked out: its corner is at (32,
    // 168), and half of the scaled size is added to that.
    const QSize stamp = ScaleStampSize(QSize(32, 32), 320, 240);
    EXPECT_EQ(rgbAt(october, 320 * 10 / 100 + stamp.width() / 2, 240 * 70 / 100 + stamp.height() / 2), kRgbRed);
}

// Every kind of scribble on paper looks as the picture of the same page at the print resolution:
// pen strokes of every width, a line, boxes and circles outlined and filled, texts in bold, italic
// and underline, a stamp with a white corner and one with a coloured corner, an eraser stroke, and
// the day numbers set to lie over the scribbles.
TEST_F(ExportToolTest, PdfPageLooksAsThePictureOfTheSamePage) {
    // The white pixels of the red square become yellow, which gives a second stamp whose corner is
    // not white.
    QImage yellowCorner = redSquareStamp();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (yellowCorner.pixel(x, y) == qRgb(255, 255, 255)) yellowCorner.setPixel(x, y, qRgb(255, 255, 0));
    ASSERT_TRUE(yellowCorner.save(data + QStringLiteral("1_STUMP.BMP"), "BMP"));
    TIni_Main style;
    // With automatic saving off, the changed style reaches the file through the explicit save
    // below and at no other moment.
    style.SetAutoSave(false);
    style.SetFileName(settings);
    style.LoadSettings();
    style.CalNumOnTop = 1;
    ASSERT_TRUE(style.SaveSettings());

    // The October of SetUp is replaced, so the page holds just the objects listed here.
    ResetScribbleLog();
    addObject({"E", "255", "1", "40000000_40000000", "20000000_20000000"});
    for (int w = 1; w <= 5; ++w) {
        // The start moves 12 % to the right with each width, so the five strokes begin at 20, 32,
        // 44, 56 and 68 % and can be told apart. The named strings keep the pointers passed to
        // addObject valid during the call.
        const std::string width = std::to_string(w), start = std::to_string(8000000 + w * 12000000) + "_20000000";
        // The points after the start are steps from the one before, which is why they can be
        // negative. One step is 0_0, a pen that stays where it is.
        addObject({"A", "16711680", width.c_str(), start.c_str(), "1500000_3000000", "2000000_-1000000",
                   "-500000_4000000", "3000000_500000", "0_0", "1000000_6000000"});
    }
    // The height is negative, so this line climbs from 90 % to 82 % of the page.
    addObject({"C", "32768", "2", "5000000_90000000", "60000000_-8000000"});
    addObject({"D", "8388736", "3", "70000000_60000000", "15000000_20000000"});
    addObject({"F", "0", "1", "10000000_60000000", "12000000_15000000"});
    // A negative width makes this shape run to the left, from 30 % to 22 %.
    addObject({"G", "33023", "4", "30000000_75000000", "-8000000_12000000"});
    // Font names and Japanese texts are kept in the log as CP932 bytes, so they are converted
    // before they are added.
    const std::string gothic = toCp932(QString::fromUtf8("ＭＳ Ｐゴシック")), mincho = toCp932(QString::fromUtf8("ＭＳ 明朝"));
    const std::string meeting = toCp932(QString::fromUtf8("会議 10:00")), english = "Meeting";
    addObject({"B", "0", "55000000_42000000", gothic.c_str(), "14", "bold", "-", "-", "-", meeting.c_str()});
    addObject({"B", "16711680", "55000000_50000000", mincho.c_str(), "16", "-", "italic", "underline", "-", english.c_str()});
    addObject({"I", "0", "1", "45000000_50000000", "2000000_0", "2000000_500000", "2000000_0"});
    addObject({"H", "0", "10000000_70000000"});
    addObject({"H", "1", "80000000_10000000"});
    addObject({"A", "0", "2", "41000000_41000000", "6000000_6000000"});  // over the erased part
    ASSERT_TRUE(SaveScribbleLog(monthFile(10)));

    // The export, the rendering of its PDF and the reference picture share one resolution, so that
    // their pixels fall in the same places.
    const int dpi = 150;
    const QString pdf = dir.filePath(QStringLiteral("month.pdf"));
    const ToolRun r = runExport({QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--pdf"), pdf,
                                 QStringLiteral("--settings"), settings, QStringLiteral("--data"), data,
                                 QStringLiteral("--dpi"), QString::number(dpi)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::vector<PaperPicture> pages = renderPdfPages(pdf, dpi);
    ASSERT_EQ(pages.size(), 1u);
    // The reference is drawn after the export because it loads the month's file into the shared
    // log.
    const QImage picture = printPicture(2002, 10, dpi);
    const PaperMismatch m = comparePaper(picture, pages[0]);
    // Not one pixel may count as a mismatch. The pictures are kept for a look only if there is
    // one, since the message is built just on failure.
    EXPECT_EQ(m.count, 0) << "first at " << m.first.x() << "," << m.first.y() << "; pictures in "
                          << (m.count ? keepMismatch(QStringLiteral("export"), picture, pages[0]) : QString()).toStdString();
}

// The words of an exported month can be found in the PDF: the year, the month, the weekday names
// and the day's holiday names, in two title and weekday styles.
TEST_F(ExportToolTest, PdfTextHoldsTheYearMonthWeekdaysAndHolidays) {
    // QFile::copy does not replace an existing file, so the short list of SetUp has to go first.
    QFile::remove(data + QStringLiteral("holiday.txt"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TV_SOURCE_DIR "/data/calendar/holiday.txt"), data + QStringLiteral("holiday.txt")));
    // Each row pairs a title style with a weekday style and lists the words they must leave in the
    // PDF: the first has the weekdays in Japanese, the second in English.
    struct Case {
        int ymStyle;
        int yobiStyle;
        std::vector<const char*> words;
    } cases[] = {
        {0, 0, {"2024", "令和 6 年", "may", "日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"}},
        {4, 2, {"令和6", "2024 年", "5月", "皐月", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ymStyle);
        TIni_Main style;
        style.SetAutoSave(false);
        style.SetFileName(settings);
        // The saved style is loaded first and then changed, so the window size and the other
        // values of SetUp stay as they were.
        style.LoadSettings();
        style.YMStyle = c.ymStyle;
        style.YobiStyle = c.yobiStyle;
        style.UseHolyday = 1;
        style.UseYobiNormalColor1 = style.UseYobiSatColor1 = style.UseYobiSunColor1 = 1;
        style.UseHoliColor1 = 1;
        ASSERT_TRUE(style.SaveSettings());
        // Both cases write to the same path, so the second run replaces the PDF of the first.
        const QString pdf = dir.filePath(QStringLiteral("text.pdf"));
        const ToolRun r = runExport({QStringLiteral("--month"), QStringLiteral("2024-05"), QStringLiteral("--pdf"), pdf,
                                     QStringLiteral("--settings"), settings, QStringLiteral("--data"), data,
                                     QStringLiteral("--dpi"), QStringLiteral("100")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString text = pdfText(pdf);
        std::vector<const char*> expected = c.words;
        // In May 2024 the 3rd, 4th and 5th are holidays, and since the 5th is a Sunday the 6th is
        // a substitute holiday; both styles must show these names.
        for (const char* holiday : {"憲法記念日", "みどりの日", "こどもの日", "振替休日"}) expected.push_back(holiday);
        for (const char* word : expected) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " not in:\n" << text.toStdString();
        }
    }
}

// Months recorded side by side give the same pages, in the same order, as one after another; a
// month whose log cannot be drawn stops the export on any thread and leaves no PDF behind.
TEST_F(ExportToolTest, MonthsDrawnSideBySideGiveTheSamePdf) {
    // March and July get scribbles of their own beside October's, so the year has pages with
    // different content and one drawn with another month's log would be noticed.
    ResetScribbleLog();
    addObject({"A", "255", "3", "20000000_30000000", "10000000_5000000", "5000000_20000000"});
    ASSERT_TRUE(SaveScribbleLog(monthFile(3)));
    ResetScribbleLog();
    addObject({"D", "16711680", "2", "60000000_60000000", "20000000_10000000"});
    ASSERT_TRUE(SaveScribbleLog(monthFile(7)));
    // The runs differ in the number of jobs and the output path alone, so a difference between the
    // PDFs can come from nothing else.
    auto exportYear = [&](const QString& jobs, const QString& pdf) {
        return runExport({QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--pdf"), pdf,
                          QStringLiteral("--settings"), settings, QStringLiteral("--data"), data,
                          QStringLiteral("--dpi"), QStringLiteral("40"), QStringLiteral("--jobs"), jobs});
    };
    const QString one = dir.filePath(QStringLiteral("one.pdf")), four = dir.filePath(QStringLiteral("four.pdf"));
    ASSERT_EQ(exportYear(QStringLiteral("0"), one).exitCode, 0);
    ASSERT_EQ(exportYear(QStringLiteral("4"), four).exitCode, 0);
    for (int month = 1; month <= 12; ++month) {
        // The pages are compared as pictures and not as file bytes, because what counts is that
        // they look the same.
        const QImage a = rasterize(one, 40, month), b = rasterize(four, 40, month);
        ASSERT_FALSE(a.isNull());
        EXPECT_EQ(a, b) << "month " << month;
        // Neighbouring pages must differ, or two months in the wrong order would still compare as
        // equal.
        if (month > 1) {
            EXPECT_NE(a, rasterize(one, 40, month - 1)) << "months " << month - 1 << " and " << month;
        }
    }

    ResetScribbleLog();
    // The last line should hold two numbers, but its first part is the letter x. The file saves
    // and loads as lines of text, so the fault comes out when the page is drawn.
    addObject({"A", "255", "3", "20000000_30000000", "x_5000000"});
    ASSERT_TRUE(SaveScribbleLog(monthFile(5)));
    const QString broken = dir.filePath(QStringLiteral("broken.pdf"));
    const ToolRun r = exportYear(QStringLiteral("4"), broken);
    EXPECT_EQ(r.exitCode, 2);
    expectOneVoice(r);
    // The message quotes the part that is no number.
    EXPECT_TRUE(r.err.contains(QStringLiteral("'x'"))) << r.err.toStdString();
    // One month that fails costs the whole PDF: none is left behind with the eleven good pages.
    EXPECT_FALSE(QFileInfo::exists(broken));
}

TEST_F(ExportToolTest, UnreadableMonthFileFailsWithItsMessage) {
    // Two ways for a file to be unreadable, with the message for each: it cannot be opened because
    // a folder has its name, or it opens but carries the mark #1 where the program writes #2.
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        QString message;
    } cases[] = {
        {"a folder in its place", [](const QString& f) { QDir().mkpath(f); }, QStringLiteral("読み込めません")},
        {"a wrong format mark",
         [](const QString& f) {
             QFile file(f);
             // An ASSERT inside a lambda leaves the lambda only, so the test would go on and fail
             // at the checks of the run.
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
        // The whole year is exported although November alone is bad, so the fault must stop the
        // other months as well.
        const ToolRun r = runExport({QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--pdf"), out,
                                 QStringLiteral("--settings"), settings, QStringLiteral("--data"), data,
                                 QStringLiteral("--dpi"), QStringLiteral("30")});
        EXPECT_EQ(r.exitCode, 2);
        expectOneVoice(r);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
        // The first call removes the folder of one case and the second the file of the other; each
        // does nothing where it does not apply, and the next case finds the place free.
        QDir(bad).removeRecursively();
        QFile::remove(bad);
    }
}

// A text object's lines with its top-left corner in the middle of the day's cell of the saved
// window's 640 x 480 picture, or at (x, y) of the picture.
std::vector<std::string> textAt(const TIni_Main& ini, int year, int month, int day, const QString& text) {
    const PageBands bands = pageBands(0, 0, 640, 480, ymAreaSizeOf(ini));
    // Slots count the cells row by row from the top left. If the month starts in column 5, day 5
    // is slot 5 + 5 - 1 = 9, which is column 2 of row 1.
    const int slot = firstColumn(year, month, ini.StartCount, bugHoseiOf(ini)) + day - 1;
    const CellRect cell = gridCell(bands.grid, slot % 7, slot / 7);
    // The middle of the cell is converted from pixels to log units, so the position does not
    // depend on the size the month is later drawn at.
    const PointValue at = toPointValue((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, 640, 480);
    // The order is that of a text object in the log: kind, colour, position, font name, size, four
    // style fields, and then the text, one entry for each of its lines.
    return {"B", "0", pointLine(at), toCp932(QStringLiteral("ＭＳ Ｐゴシック")), "12", "-", "-", "-", "-", toCp932(text)};
}

// Writes the file by hand instead of saving the log, so that a mark the program refuses can be
// given and the shared log is left alone. A line of "!!" closes the header and each object.
void writeMonthFile(const QString& path, const char* mark, const std::vector<std::vector<std::string>>& objects) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(kLogTitle) + "\r\n" + mark + "\r\n!!\r\n");
    for (const auto& object : objects) {
        for (const std::string& line : object) f.write(QByteArray::fromStdString(line) + "\r\n");
        f.write("!!\r\n");
    }
}

TEST_F(ExportToolTest, FindPrintsTheLinesByDateAndExitsAsGrepDoes) {
    // November: two lines of one text in the cell of the 5th; September: a text in the title band;
    // December: a month the program refuses for its format mark.
    std::vector<std::string> twoLines = textAt(ini, 2002, 11, 5, QStringLiteral("Dentist 14:00"));
    // A second line of the same object in full-width capitals: the search for "dentist" must find
    // it whatever the case and width, and print it as it was written.
    twoLines.push_back(toCp932(QStringLiteral("ＤＥＮＴＩＳＴ again")));
    writeMonthFile(monthFile(11), "#2", {textAt(ini, 2002, 11, 20, QStringLiteral("会議")), twoLines});
    // At 1 % from the top left the text is in no day cell, so its hit carries the month without a
    // day.
    writeMonthFile(monthFile(9), "#2",
                   {{"B", "0", "1000000_1000000", "f", "12", "-", "-", "-", "-", "dentist in the title"}});
    // The text would match, but the file is refused for its mark, so it must be missing from the
    // hits.
    writeMonthFile(monthFile(12), "#1", {textAt(ini, 2002, 12, 1, QStringLiteral("dentist refused"))});
    const auto before = snapshot(dir.path());
    const QStringList where = {QStringLiteral("--settings"), settings, QStringLiteral("--data"), data};

    const ToolRun hits = runExport(QStringList{QStringLiteral("--find"), QStringLiteral("dentist")} + where);
    // A refused month does not spoil the search: hits were found, so the status is 0, and the file
    // is named once on standard error.
    EXPECT_EQ(hits.exitCode, 0) << hits.err.toStdString();
    // The hits come in order of date, a tab between date and text, and each matching line of an
    // object is printed by itself.
    EXPECT_EQ(hits.out, QStringLiteral("2002-09\tdentist in the title\n"
                                       "2002-11-05\tDentist 14:00\n"
                                       "2002-11-05\tＤＥＮＴＩＳＴ again\n"));
    EXPECT_EQ(hits.err.count(QStringLiteral("MEPO200212.DAT")), 1) << hits.err.toStdString();
    EXPECT_TRUE(hits.err.contains(QStringLiteral("データが不正で処理できません")));

    const ToolRun kana = runExport(QStringList{QStringLiteral("--find=かいぎ")} + where);
    // No match gives status 1 and no output, even though the refused December is met in this run
    // too.
    EXPECT_EQ(kana.exitCode, 1);  // 会議 is written in kanji: no reading is guessed
    EXPECT_TRUE(kana.out.isEmpty());
    const ToolRun kanji = runExport(QStringList{QStringLiteral("--find"), QStringLiteral("会議")} + where);
    EXPECT_EQ(kanji.exitCode, 0);
    EXPECT_EQ(kanji.out, QStringLiteral("2002-11-20\t会議\n"));

    // A data folder that does not exist is an error with status 2, not a search without hits.
    const ToolRun noFolder = runExport({QStringLiteral("--find"), QStringLiteral("dentist"), QStringLiteral("--data"),
                                        dir.filePath(QStringLiteral("none"))});
    EXPECT_EQ(noFolder.exitCode, 2);
    expectOneVoice(noFolder);
    // A data folder that is a file: the same status for a search and for the versions.
    const QString file = dir.filePath(QStringLiteral("plain"));
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QStringList& args : {QStringList{QStringLiteral("--find"), QStringLiteral("dentist")},
                                    QStringList{QStringLiteral("--month"), QStringLiteral("2002-11"), QStringLiteral("--versions")}}) {
        const ToolRun r = runExport(args + QStringList{QStringLiteral("--settings"), settings, QStringLiteral("--data"), file});
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("フォルダではありません"))) << r.err.toStdString();
    }
    // Removed so that the last snapshot can equal the first, which was taken before this file
    // existed.
    QFile::remove(file);
    // --find needs a text, and it goes neither with a month nor with an output.
    for (const QStringList& bad : {QStringList{QStringLiteral("--find")},
                                   QStringList{QStringLiteral("--find"), QStringLiteral("x"), QStringLiteral("--month"),
                                               QStringLiteral("2002-10")},
                                   QStringList{QStringLiteral("--find"), QStringLiteral("x"), QStringLiteral("--png"),
                                               dir.filePath(QStringLiteral("out"))}}) {
        const ToolRun r = runExport(bad);
        EXPECT_EQ(r.exitCode, 2) << bad.join(QLatin1Char(' ')).toStdString();
        expectOneVoice(r);
    }
    // The search reads and writes nothing else.
    EXPECT_EQ(snapshot(dir.path()), before);
}

// --events: the appointments of a calendar in the day cells of the PDF, as searchable text, and in
// the PNG; a calendar the tool cannot read is named and the pages are written all the same.
TEST_F(ExportToolTest, EventsOfACalendarInThePagesAndADamagedOneNamed) {
    const QString ics = dir.filePath(QStringLiteral("phone.ics"));
    QFile f(ics);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One event lasts all day on the 15th; the other starts at 9:30 on the 22nd, given without a
    // time zone, so it is local time wherever the test runs.
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20021015\r\n"
            "SUMMARY:Dentist appointment\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:2\r\nDTSTART:20021022T093000\r\n"
            "SUMMARY:歯科検診\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    f.close();
    const QString broken = dir.filePath(QStringLiteral("broken.ics"));
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // The file opens without trouble but holds no calendar, so the fault is in its content.
    b.write("not a calendar at all\n");
    b.close();
    const QStringList where = {QStringLiteral("--settings"), settings, QStringLiteral("--data"), data};

    const QString pdf = dir.filePath(QStringLiteral("events.pdf"));
    // --events is given twice, and the damaged calendar must not keep the good one off the page.
    const ToolRun r = runExport(QStringList{QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--pdf"), pdf,
                                            QStringLiteral("--dpi"), QStringLiteral("100"), QStringLiteral("--events"), ics,
                                            QStringLiteral("--events"), broken} + where);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The damaged calendar is named exactly once in the run.
    EXPECT_EQ(r.err.count(broken), 1) << r.err.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Dentist appointment"))) << text.toStdString();
    // A timed event has its start before the summary, with the hour unpadded: 093000 becomes 9:30.
    EXPECT_TRUE(text.contains(QStringLiteral("9:30 歯科検診"))) << text.toStdString();

    // The PNG differs from the page without the calendar only inside the two days' cells.
    const QString with = dir.filePath(QStringLiteral("with")), without = dir.filePath(QStringLiteral("without"));
    // The two PNG runs differ in the calendar alone, so each differing pixel belongs to the
    // events.
    ASSERT_EQ(runExport(QStringList{QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), with,
                                    QStringLiteral("--events"), ics} + where).exitCode, 0);
    ASSERT_EQ(runExport(QStringList{QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), without} + where)
                  .exitCode, 0);
    const QImage a(with + QStringLiteral("/MEPO200210.png")), c(without + QStringLiteral("/MEPO200210.png"));
    ASSERT_EQ(a.size(), c.size());
    // The bands are worked out from the picture's own size and the title height of the settings,
    // so the cells match those on the exported page.
    const PageBands bands = pageBands(0, 0, a.width(), a.height(), std::stoi(ini.YMAreaSize));
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == c.pixel(x, y)) continue;
            ++changed;
            // Turns the pixel back into the day whose cell it lies in. A pixel in another cell or
            // outside the grid fails and is named with its position.
            const int day = dayAtPoint(bands, 2002, 10, ini.StartCount, std::stoi(ini.BugHosei), x, y);
            ASSERT_TRUE(day == 15 || day == 22) << x << "," << y << " day " << day;
        }
    // Without this, two equal pictures would pass, as the loop would have nothing to check. More
    // than 50 pixels means that text was really drawn.
    EXPECT_GT(changed, 50);

    // A calendar is something to draw on pages, so it is refused together with a search.
    const ToolRun alone = runExport({QStringLiteral("--events"), ics, QStringLiteral("--find"), QStringLiteral("x")});
    EXPECT_EQ(alone.exitCode, 2);
}

// --texts-ics: each text in a day cell becomes an all-day event of its day; read back with libical
// (through the program's own reader), the days and summaries are those of the texts, and a second
// export of the same texts gives the same UIDs, so a calendar importing it again updates.
TEST_F(ExportToolTest, TextsWrittenAsEventsKeepTheirUids) {
    // A text of two lines, to see which part becomes the summary and which the description.
    std::vector<std::string> twoLines = textAt(ini, 2002, 11, 5, QStringLiteral("Dentist 14:00"));
    twoLines.push_back(toCp932(QStringLiteral("保険証を持つ")));
    writeMonthFile(monthFile(11), "#2",
                   {textAt(ini, 2002, 11, 20, QStringLiteral("会議")), twoLines,
                    {"B", "0", "1000000_1000000", "f", "12", "-", "-", "-", "-", "in the title band"}});
    // A text in the next month, which the first export must leave out and the second must take in.
    writeMonthFile(monthFile(12), "#2", {textAt(ini, 2002, 12, 24, QStringLiteral("Party"))});
    const QStringList where = {QStringLiteral("--settings"), settings, QStringLiteral("--data"), data};
    // The output goes to the folder above, so the data folder alone is compared and must not
    // change at all.
    const auto before = snapshot(data);

    const QString out = dir.filePath(QStringLiteral("texts.ics"));
    // Both ends of the range count: the same month for --from and --to exports that one month.
    const ToolRun r = runExport(QStringList{QStringLiteral("--texts-ics"), out, QStringLiteral("--from"), QStringLiteral("2002-11"),
                                            QStringLiteral("--to"), QStringLiteral("2002-11")} + where);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray first = f.readAll();
    f.close();
    EXPECT_TRUE(first.contains("DTSTART;VALUE=DATE:20021105")) << first.toStdString();
    EXPECT_TRUE(first.contains("DTSTART;VALUE=DATE:20021120"));
    EXPECT_FALSE(first.contains("Party"));         // December is outside --from and --to
    EXPECT_FALSE(first.contains("in the title"));  // not in a day cell

    // The written file must be readable without any problem being noted, and not merely contain
    // the right strings.
    const auto cal = IcsCalendar::fromText(first, "UTC");
    EXPECT_FALSE(cal->problems().any());
    std::vector<std::string> days;
    // The range asked for goes on to the end of December, so an event that slipped past --to would
    // show up in the list.
    for (const IcsDayEntry& e : cal->entriesBetween(QDate(2002, 11, 1), QDate(2002, 12, 31)))
        days.push_back(QStringLiteral("%1 %2").arg(e.day.toString(Qt::ISODate), e.summary).toStdString());
    // The file has the 20th before the 5th, while the entries come back by day. The summary is the
    // first line of the text.
    EXPECT_EQ(days, (std::vector<std::string>{"2002-11-05 Dentist 14:00", "2002-11-20 会議"}));
    // The description holds the whole text. The line break in it is written as a backslash and an
    // n, as iCalendar does, which is why the backslash is doubled here.
    EXPECT_TRUE(first.contains("DESCRIPTION:Dentist 14:00\\n保険証を持つ")) << first.toStdString();

    // Again, for every month: the same UIDs for the same texts.
    const ToolRun again = runExport(QStringList{QStringLiteral("--texts-ics"), out} + where);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray second = f.readAll();
    // Lines end with a carriage return and a newline; splitting at the newline leaves the return,
    // which trimmed takes off.
    auto uids = [](const QByteArray& text) {
        QStringList list;
        for (const QByteArray& line : text.split('\n'))
            if (line.startsWith("UID:")) list << QString::fromUtf8(line.trimmed());
        return list;
    };
    // Two texts in November's cells, then three with December's. The text in the title band gets
    // no event in either run.
    EXPECT_EQ(uids(first).size(), 2);
    EXPECT_EQ(uids(second).size(), 3);
    // The UIDs must not depend on the range or the moment of the export, or a calendar would add
    // the same texts a second time.
    for (const QString& uid : uids(first)) EXPECT_TRUE(uids(second).contains(uid)) << uid.toStdString();
    EXPECT_EQ(snapshot(data), before);  // the data folder is only read

    // A range that ends before it begins is refused instead of giving an empty calendar.
    const ToolRun bad = runExport(QStringList{QStringLiteral("--texts-ics"), out, QStringLiteral("--from"), QStringLiteral("2002-12"),
                                              QStringLiteral("--to"), QStringLiteral("2002-11")} + where);
    EXPECT_EQ(bad.exitCode, 2);
}

// Beside a copy of the program: the settings file and "calendar" there are the defaults; a missing
// settings file is not created, and the data folder gains nothing.
TEST_F(ExportToolTest, DefaultsAreBesideTheProgramAndNothingIsWritten) {
    // The program is copied to a folder of its own, since it looks for its defaults beside itself
    // and the build folder must stay out of the test.
    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin + QStringLiteral("/calendar")));
    const QString program = bin + QStringLiteral("/tovimarelsky-export");
    ASSERT_TRUE(QFile::copy(exportProgram(), program));
    // The month's file is the only thing put into the default data folder: no stamps, no holiday
    // list and no settings file, and the export must manage without them.
    ASSERT_TRUE(QFile::copy(monthFile(10), bin + QStringLiteral("/calendar/MEPO200210.DAT")));
    const auto before = snapshot(bin);
    // The output lies outside the program's folder, so the snapshot of that folder can be compared
    // as it is.
    const QString out = dir.filePath(QStringLiteral("defaults"));
    const ToolRun r = runExport({QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out}, program);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(snapshot(bin), before);
    // Running on the built-in settings must not leave a settings file behind for the next start.
    EXPECT_FALSE(QFileInfo::exists(bin + QStringLiteral("/tovimarelsky.ini")));
    // The constructor's window of 400 x 300 gives a picture of 400 x 254; the box is red there.
    const QImage png(out + QStringLiteral("/MEPO200210.png"));
    ASSERT_EQ(png.size(), QSize(400, 254));
    // 45 % of 254 is row 114, and the red box covers roughly rows 101 to 152.
    EXPECT_EQ(rgbAt(png, 200, 254 * 45 / 100), kRgbRed);

    // An explicit settings file that does not exist is an error, not silently the defaults.
    const ToolRun missing = runExport({QStringLiteral("--month"), QStringLiteral("2002-10"), QStringLiteral("--png"), out,
                                   QStringLiteral("--settings"), dir.filePath(QStringLiteral("none.ini"))},
                                  program);
    EXPECT_EQ(missing.exitCode, 2);
    expectOneVoice(missing);
    // The refused run must not have created the file it was told to read.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.ini"))));
}

}  // namespace
}  // namespace tv::test
