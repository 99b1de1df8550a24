// tovimarelsky-export --sheet and --planner, run as a program: the files they write, their
// arguments, and that they leave the data folder alone and write nothing on failure.
#include "year_fixture.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

namespace tv::test {
namespace {

// Runs the export program as a separate process and judges it from outside, by its exit code, its
// error text and the files it leaves. The fixture first writes settings and a March 2002 log into
// a temporary folder, because the program can see only what is on disk. Each test then builds an
// argument list, adds places() to it and passes it to runExport. Successful output is read back as
// PDF, while the failure tests look for files that should not be there.
QString exportProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/tovimarelsky-export"); }

// An exit code of -1 stands for a run without a result: not started, not finished in time, or
// crashed. No test expects it, so such a run fails the comparison with 0 or 2.
struct ToolRun {
    int exitCode = -1;
    QString err;
};

ToolRun runExport(const QStringList& arguments) {
    QProcess p;
    p.start(exportProgram(), arguments);
    ToolRun r;
    if (!p.waitForFinished(180000)) return r;
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is turned into -1
    // here.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

class YearExportTest : public YearTest {
protected:
    void SetUp() override {
        YearTest::SetUp();
        ASSERT_TRUE(QFileInfo(exportProgram()).isExecutable());
        // The closing slash is needed because file names are appended to this path directly. The
        // settings file lies beside this folder, not in it, so dataFiles() does not list it.
        data = dir.filePath(QStringLiteral("data")) + QStringLiteral("/");
        ASSERT_TRUE(QDir().mkpath(data));
        settings = dir.filePath(QStringLiteral("tovimarelsky.ini"));
        ini.SetFileName(settings);
        ASSERT_TRUE(ini.SaveSettings());
        store = march;
        ASSERT_TRUE(SaveScribbleLog(data + QStringLiteral("MEPO200203.DAT")));
        ResetScribbleLog();
    }
    QStringList places() const { return {QStringLiteral("--settings"), settings, QStringLiteral("--data"), data}; }
    // Hidden entries and subfolders are included, so a leftover temporary file shows up too. The
    // iterator promises no order, so the list is sorted to make two of them comparable.
    QStringList dataFiles() const {
        QStringList files;
        QDirIterator it(data, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
        files.sort();
        return files;
    }

    QString data;
    QString settings;
};

TEST_F(YearExportTest, SheetAndPlannerWriteTheirPages) {
    const QStringList before = dataFiles();
    const QString sheet = dir.filePath(QStringLiteral("sheet.pdf"));
    ToolRun run = runExport(QStringList{QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--sheet"),
                                        QStringLiteral("--pdf"), sheet, QStringLiteral("--dpi"), QStringLiteral("100")} +
                            places());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(pdfInfo(sheet, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(pdfInfo(sheet, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")));
    const QImage page = rasterize(sheet, 100);
    // The layout is computed for the raster's own size and the same 100 dpi, so its rectangles are
    // pixel positions in that image. Its months count from 0, kBoxMonth from 1.
    const YearSheetLayout layout = yearSheetLayout(page.size(), 100);
    const QPoint middle = layout.months[kBoxMonth - 1].center();
    EXPECT_TRUE(closeTo(rgbAt(page, middle.x(), middle.y()), kRgbRed, 40));

    const QString planner = dir.filePath(QStringLiteral("planner.pdf"));
    run = runExport(QStringList{QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--planner"), planner,
                                QStringLiteral("--dpi"), QStringLiteral("100"), QStringLiteral("--portrait")} +
                    places());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const ReadPdf read = readNavigation(planner);
    EXPECT_EQ(read.pages, 13);
    // Twelve links on the sheet, two each on January and December, which have a neighbour on one
    // side only, and three on each of the ten months between: 46.
    EXPECT_EQ(read.links.size(), 12u + 2u + 10u * 3u + 2u);
    EXPECT_EQ(read.outline.size(), 13u);
    EXPECT_TRUE(pdfInfo(planner, QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 842")));
    EXPECT_EQ(dataFiles(), before);
}

TEST_F(YearExportTest, ArgumentsThatDoNotGoTogetherAreRefused) {
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    // places() is appended to each case, so after the bare --planner the next word is --settings,
    // an option where the file name belongs.
    const QStringList cases[] = {
        {QStringLiteral("--month"), QStringLiteral("2002-03"), QStringLiteral("--sheet"), QStringLiteral("--pdf"), out},
        {QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--sheet")},
        {QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--sheet"), QStringLiteral("--png"), dir.path()},
        {QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--planner"), out, QStringLiteral("--pdf"), out},
        {QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--planner"), out, QStringLiteral("--sheet")},
        {QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--planner")},
        {QStringLiteral("--find"), QStringLiteral("x"), QStringLiteral("--planner"), out},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = runExport(arguments + places());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_FALSE(run.err.isEmpty());
        // The cases share this path, so a file left by one of them would fail the later ones as
        // well.
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

TEST_F(YearExportTest, FailureLeavesNoFileAndKeepsAnOldOne) {
    // A damaged object in June: the planner is not written, and a planner already there stays.
    ResetScribbleLog();
    // The field "1x" is not a plain number, and it is unusual enough to be looked for in the error
    // text below.
    addObject({"C", "0", "1x", "10000000_10000000", "1000000_1000000"});
    ASSERT_TRUE(SaveScribbleLog(data + QStringLiteral("MEPO200206.DAT")));
    const QString planner = dir.filePath(QStringLiteral("planner.pdf"));
    QFile old(planner);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old planner");
    old.close();
    const ToolRun run = runExport(QStringList{QStringLiteral("--year"), QStringLiteral("2002"), QStringLiteral("--planner"),
                                              planner, QStringLiteral("--dpi"), QStringLiteral("72")} +
                                  places());
    EXPECT_EQ(run.exitCode, 2);  // a month file that cannot be used
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("tovimarelsky-export: "))) << run.err.toStdString();
    // Refused arguments also end with exit code 2, so only the quoted field shows that the run got
    // as far as the damaged object.
    EXPECT_TRUE(run.err.contains(QStringLiteral("1x"))) << run.err.toStdString();
    // Opening by name again reads whatever now lies at that path, so a replaced file would be
    // noticed as well as an overwritten one.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old planner"));
    // The pattern also matches longer names that begin with planner.pdf, hidden ones included, so
    // a partial file left under such a name would make the count 2.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("planner.pdf*")}, QDir::Files | QDir::Hidden).size(), 1);
}

}  // namespace
}  // namespace tv::test
