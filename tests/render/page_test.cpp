// The page as a whole: base, background pictures, the page copy, the two passes and failures.
#include "common/errors.h"
#include "render_fixture.h"

#include <QElapsedTimer>
#include <functional>

namespace tv::testing {
namespace {

constexpr int kCanvas = rgbRef(255, 0, 255);  // what the surface held before the render
constexpr int kGrey = rgbRef(128, 128, 128);
constexpr int kTitleFill = rgbRef(20, 40, 60);
constexpr int kYobiBack = rgbRef(220, 220, 180), kYobiText = rgbRef(90, 0, 90), kYobiFrame = rgbRef(0, 90, 90);

// Every layer gets colours of its own, so a pass's pixels tell which layers it drew.
void distinctLayerColours(TIni_Main& ini) {
    ini.YMBackFill = 1, ini.YMBackFillColor = kTitleFill;
    ini.YobiFontSize = 14;
    ini.YobiNormalColor4 = kYobiBack, ini.YobiSatColor4 = kYobiBack, ini.YobiSunColor4 = kYobiBack;
    ini.YobiNormalColor1 = kYobiText, ini.YobiSatColor1 = kYobiText, ini.YobiSunColor1 = kYobiText;
    ini.YobiNormalColor3 = kYobiFrame, ini.YobiSatColor3 = kYobiFrame, ini.YobiSunColor3 = kYobiFrame;
    ini.UseYobiNormalColor1 = ini.UseYobiSatColor1 = ini.UseYobiSunColor1 = 1;
    ini.UseYobiNormalColor3 = ini.UseYobiSatColor3 = ini.UseYobiSunColor3 = 1;
    ini.UseYobiNormalColor4 = ini.UseYobiSatColor4 = ini.UseYobiSunColor4 = 1;
    ini.CalNumFontSize = 20;
}

class PageTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        distinctLayerColours(ini);
        cellColoursOn();
    }

    // The layers whose colours appear, and whether the white page base was painted.
    unsigned layersSeen(const QImage& img) const {
        const PageBands b = pageBands(0, 0, img.width(), img.height(), 12);
        const CellRect title{0, 0, img.width(), b.title.height};
        const CellRect row{0, b.weekday.top, img.width(), b.weekday.top + b.weekday.height};
        const CellRect grid{0, b.grid.top, img.width(), img.height()};
        unsigned seen = 0;
        if (count(img, title, kTitleFill) > 0) seen |= YMBack;
        if (countText(img, title, 0x000000) > 0) seen |= YM;
        if (count(img, row, kYobiBack) > 0) seen |= YobiBack;
        if (countText(img, row, kYobiText) > 0) seen |= Yobi;
        if (count(img, row, kYobiFrame) > 0) seen |= YobiLine;
        if (count(img, grid, kNormalBack) > 0) seen |= CalBack;
        if (countText(img, grid, kNormalText) > 0) seen |= CalNum;
        if (count(img, grid, kNormalFrame) > 0) seen |= CalLine;
        return seen;
    }

    QImage pass(PagePass p, PageTarget t) {
        QImage img = blankPage(700, 569, kCanvas);
        Surface s(&img);
        DrawPagePass(s, 2002, 10, QRect(0, 0, 700, 569), p, t);
        s.flush();
        return img;
    }
};

TEST_F(PageTest, PassesDrawTheLayersOfTheCompositionTable) {
    struct Case {
        PageTarget target; PagePass pass; int yobiOnTop, yobiLineOnTop, calNumOnTop, calLineOnTop;
        unsigned layers; bool base;
    };
    const unsigned fixed = YM | YMBack | YobiBack | CalBack;
    const Case cases[] = {
        {PageTarget::Screen, PagePass::First, 0, 0, 0, 0, AllLayers, true},
        {PageTarget::Screen, PagePass::First, 1, 1, 1, 1, AllLayers, true},
        {PageTarget::Screen, PagePass::Second, 0, 0, 0, 0, 0, false},
        {PageTarget::Screen, PagePass::Second, 1, 0, 1, 0, Yobi | CalNum, false},
        {PageTarget::Screen, PagePass::Second, 0, 1, 0, 1, YobiLine | CalLine, false},
        {PageTarget::Printer, PagePass::First, 0, 0, 0, 0, AllLayers, true},
        {PageTarget::Printer, PagePass::First, 1, 0, 1, 0, fixed | YobiLine | CalLine, true},
        {PageTarget::Printer, PagePass::First, 1, 1, 1, 1, fixed, true},
        {PageTarget::Printer, PagePass::Second, 1, 0, 1, 0, Yobi | CalNum, false},
        {PageTarget::Printer, PagePass::Second, 1, 1, 1, 1, Yobi | YobiLine | CalNum | CalLine, false},
        {PageTarget::Printer, PagePass::Second, 0, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        ini.YobiOnTop = c.yobiOnTop, ini.YobiLineOnTop = c.yobiLineOnTop;
        ini.CalNumOnTop = c.calNumOnTop, ini.CalLineOnTop = c.calLineOnTop;
        const QImage img = pass(c.pass, c.target);
        const std::string where = std::string(c.target == PageTarget::Screen ? "screen" : "printer") +
                                  (c.pass == PagePass::First ? " first" : " second") + " pass, on top " +
                                  std::to_string(c.yobiOnTop) + std::to_string(c.yobiLineOnTop) +
                                  std::to_string(c.calNumOnTop) + std::to_string(c.calLineOnTop);
        EXPECT_EQ(layersSeen(img), c.layers) << where;
        // The base paints the magenta canvas white; without it the canvas shows between the cells.
        EXPECT_EQ(countAll(img, kCanvas) == 0, c.base) << where;
        // Only paper gets the grey page outline; row 5 of October 2002 is empty, so its bottom shows.
        EXPECT_EQ(at(img, 300, 567) == kGrey, c.base && c.target == PageTarget::Printer) << where;
    }
}

// The first pass of a screen page through the one composing routine.
void drawFirstPass(Surface& s, int month, const QRect& page, PageTarget target, CleanPage& clean) {
    MonthPage request;
    request.year = 2002;
    request.month = month;
    request.page = page;
    request.target = target;
    request.cleanPage = &clean;
    ReplayResult found;
    DrawMonthPage(s, request, static_cast<unsigned>(PagePart::FirstPass), found);
}

TEST_F(PageTest, FullScreenRenderRefreshesADeepPageCopyAndTheEraserSize) {
    QImage img = blankPage(700, 569, kCanvas);
    Surface s(&img);
    CleanPage clean;
    drawFirstPass(s, 10, QRect(0, 0, 700, 569), PageTarget::Screen, clean);
    s.flush();
    const QImage page = img.copy();
    EXPECT_TRUE(clean.image.isNull());  // the screen keeps its clean page as runs
    EXPECT_TRUE(samePixels(clean.picture(), page));
    EXPECT_EQ(clean.eraserWidth, 29);
    EXPECT_EQ(clean.eraserHeight, 23);

    // Scribbles and the second pass drawn afterwards do not reach the copy.
    s.setBrushColor(kCanvas);
    s.fillRect(100, 100, 300, 300);
    ini.CalNumOnTop = 1;
    DrawPagePass(s, 2002, 10, QRect(0, 0, 700, 569), PagePass::Second, PageTarget::Screen);
    s.flush();
    EXPECT_FALSE(samePixels(img, page));
    EXPECT_TRUE(samePixels(clean.picture(), page));
}

TEST_F(PageTest, PageCopyFollowsEveryFullRenderAtTheSameOrANewSize) {
    cellColoursOn();
    // A copy of the clean page held elsewhere does not change with the next render.
    QImage img = blankPage(700, 569, kCanvas);
    Surface s(&img);
    CleanPage clean;
    drawFirstPass(s, 10, QRect(0, 0, 700, 569), PageTarget::Screen, clean);
    const CleanPage october = clean;
    const QImage octoberPixels = october.picture();
    drawFirstPass(s, 11, QRect(0, 0, 700, 569), PageTarget::Screen, clean);
    s.flush();
    EXPECT_TRUE(samePixels(clean.picture(), img));
    EXPECT_FALSE(samePixels(clean.picture(), octoberPixels));
    EXPECT_TRUE(samePixels(october.picture(), octoberPixels));

    QImage bigger = blankPage(900, 700, kCanvas);
    Surface b(&bigger);
    drawFirstPass(b, 11, QRect(0, 0, 900, 700), PageTarget::Screen, clean);
    b.flush();
    EXPECT_TRUE(samePixels(clean.picture(), bigger));
    EXPECT_EQ(clean.eraserWidth, 900 / 24);
    EXPECT_EQ(clean.eraserHeight, 700 / 24);
}

// A page the runs would not make smaller (noise, as a photograph behind the page gives) is kept as a
// picture; the next plain page goes back to runs and lets the picture go.
TEST_F(PageTest, CleanPageOfANoisyPageIsAPicture) {
    QImage noisy = makeSurfaceImage(200, 150);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) noisy.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, (x * y) % 256));
    CleanPage clean;
    RefreshCleanPage(clean, noisy);
    EXPECT_TRUE(clean.runs.isNull());
    EXPECT_TRUE(samePixels(clean.image, noisy));
    EXPECT_EQ(clean.eraserWidth, 200 / 24);

    const QImage plain = makeSurfaceImage(200, 150);
    RefreshCleanPage(clean, plain);
    EXPECT_TRUE(clean.image.isNull());
    EXPECT_TRUE(samePixels(clean.picture(), plain));
}

TEST_F(PageTest, PaperRendersLeaveThePageCopyAlone) {
    QImage sentinel = makeSurfaceImage(10, 10);
    sentinel.fill(Qt::green);
    CleanPage clean{sentinel, 7, 8};

    QImage paper = blankPage();
    Surface s(&paper);
    drawFirstPass(s, 10, QRect(0, 0, 700, 569), PageTarget::Printer, clean);

    EXPECT_TRUE(samePixels(clean.image, sentinel));
    EXPECT_EQ(clean.eraserWidth, 7);
    EXPECT_EQ(clean.eraserHeight, 8);
}

// The whole composition on the screen: the eraser restores the page of this very first pass, and the
// replay's count comes back to the caller.
TEST_F(PageTest, ScreenCompositionErasesToItsOwnFirstPassAndReportsTheCount) {
    cellColoursOn();
    // A black box over the middle of the page, then an eraser stroke across it.
    const ScribbleLines log = {kLogTitle, "#2", "!!", "E", "0", "1", "20000000_20000000", "60000000_60000000", "!!",
                               "I", "0", "1", "30000000_50000000", "10000000_0", "10000000_0", "10000000_0", "!!"};
    QImage img = blankPage(700, 569, kCanvas);
    Surface s(&img);
    MonthPage request;
    request.year = 2002;
    request.month = 10;
    request.page = QRect(0, 0, 700, 569);
    request.scribbles.lines = &log;
    CleanPage clean;
    request.cleanPage = &clean;
    ReplayResult found;
    DrawMonthPage(s, request, kWholePage, found);
    s.flush();
    EXPECT_EQ(found.objectCount, 2);
    EXPECT_FALSE(found.logFull);
    EXPECT_EQ(clean.eraserWidth, 700 / 24);
    // The copy holds the page without scribbles; the erased squares show it again, the rest of the
    // box stays black.
    const QImage cleanPicture = clean.picture();
    EXPECT_NE(at(cleanPicture, 350, 220), 0);
    EXPECT_EQ(at(img, 350, 284), at(cleanPicture, 350, 284));
    EXPECT_EQ(at(img, 350, 220), 0);
}

// An error in the first pass still lets the scribbles be drawn; the second pass is left out and the
// error reaches the caller with the count. The eraser's clean page is what the first pass drew, not
// the page of the month shown before.
TEST_F(PageTest, FirstPassErrorStillReplaysAndIsThrownAtTheEnd) {
    ini.UseBmp = 1;
    QFile broken(dir.filePath(QStringLiteral("backmain000000.bmp")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // A red box, then an eraser stroke across its lower part.
    const ScribbleLines log = {kLogTitle, "#2", "!!", "E", "255", "1", "20000000_20000000", "10000000_10000000", "!!",
                               "I", "0", "1", "18000000_28000000", "4000000_0", "4000000_0", "!!"};
    QImage img = blankPage(700, 569, kCanvas);
    Surface s(&img);
    MonthPage request;
    request.year = 2002;
    request.month = 10;
    request.page = QRect(0, 0, 700, 569);
    request.scribbles.lines = &log;
    QImage previousMonth = makeSurfaceImage(700, 569);
    previousMonth.fill(Qt::green);
    CleanPage clean{previousMonth, 7, 8};
    request.cleanPage = &clean;
    ReplayResult found;
    EXPECT_THROW(DrawMonthPage(s, request, kWholePage, found), PictureError);
    s.flush();
    EXPECT_EQ(found.objectCount, 2);
    EXPECT_EQ(at(img, 150, 120), 255);  // the red box was drawn
    // The first pass stopped after the white base: the erased squares show it again, not green.
    const QImage cleanPicture = clean.picture();
    ASSERT_EQ(cleanPicture.size(), QSize(700, 569));
    EXPECT_EQ(at(cleanPicture, 10, 10), kWhite);
    EXPECT_EQ(clean.eraserWidth, 700 / 24);
    EXPECT_EQ(at(img, 182, 159), kWhite);
    EXPECT_EQ(countAll(img, 0x00FF00), 0);
}

TEST_F(PageTest, EmptyRenderDrawsNothing) {
    QImage screen = blankPage(300, 200, kCanvas);
    draw(screen, 2002, 10, 0, false, false);  // no base, no layers
    EXPECT_EQ(countAll(screen, kCanvas), 300 * 200);
}

TEST_F(PageTest, PrinterOutlineIsCoveredByTheMainPicture) {
    QImage plain = blankPage();
    draw(plain, 2002, 10, 0, true, true);
    // The outline is the rectangle (0, 0, 699, 568) with its right and bottom edge excluded.
    EXPECT_EQ(at(plain, 0, 300), kGrey);
    EXPECT_EQ(at(plain, 698, 300), kGrey);
    EXPECT_EQ(at(plain, 699, 300), kWhite);
    EXPECT_EQ(at(plain, 300, 567), kGrey);
    EXPECT_EQ(at(plain, 300, 300), kWhite);

    ini.UseBmp = 1;
    writePicture(QStringLiteral("backmain000000.bmp"), rgbRef(5, 6, 7));
    QImage pictured = blankPage();
    draw(pictured, 2002, 10, 0, true, true);
    EXPECT_EQ(countAll(pictured, rgbRef(5, 6, 7)), 700 * 569);
}

TEST_F(PageTest, BackgroundPictureChainTakesTheFirstNameThatExists) {
    const QString folder = calWrt().PictureFolder;
    EXPECT_EQ(FindBackPicture(QStringLiteral("backmain"), 2002, 10), QString());
    writePicture(QStringLiteral("backmain000000.bmp"), 1);
    writePicture(QStringLiteral("backmain200200.bmp"), 2);
    struct Case { int year, month; const char* name; };
    const Case cases[] = {{2002, 10, "backmain200200.bmp"}, {2002, 1, "backmain200200.bmp"},
                          {2003, 10, "backmain000000.bmp"}, {987, 3, "backmain000000.bmp"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FindBackPicture(QStringLiteral("backmain"), c.year, c.month), folder + QLatin1String(c.name))
            << c.year << "-" << c.month;
    }
    writePicture(QStringLiteral("backmain200210.bmp"), 3);
    writePicture(QStringLiteral("backmain098703.bmp"), 4);
    EXPECT_EQ(FindBackPicture(QStringLiteral("backmain"), 2002, 10), folder + QStringLiteral("backmain200210.bmp"));
    EXPECT_EQ(FindBackPicture(QStringLiteral("backmain"), 987, 3), folder + QStringLiteral("backmain098703.bmp"));
    EXPECT_EQ(FindBackPicture(QStringLiteral("backym"), 2002, 10), QString());
}

// Pictures copied from another system may spell their names in other letter case. The exact name
// wins where both exist; otherwise the chain's order decides, whatever the case of each name.
TEST_F(PageTest, BackgroundPicturesAreFoundInAnyLetterCaseWhenTheExactNameIsMissing) {
    const QString folder = calWrt().PictureFolder;
    writePicture(QStringLiteral("BACKMAIN200210.BMP"), 1);
    writePicture(QStringLiteral("backmain000000.bmp"), 2);
    writePicture(QStringLiteral("BackMain000000.Bmp"), 3);
    writePicture(QStringLiteral("BackYm200300.bmp"), 4);
    writePicture(QStringLiteral("backmain.bmp.old"), 5);
    struct Case { const char* prefix; int year, month; const char* found; };
    const Case cases[] = {
        {"backmain", 2002, 10, "BACKMAIN200210.BMP"},  // the month's own picture, in capitals
        {"backmain", 2002, 11, "backmain000000.bmp"},  // the exact name before its other spelling
        {"backym", 2003, 7, "BackYm200300.bmp"},       // the year's picture
        {"backym", 2004, 7, ""},
    };
    for (const Case& c : cases) {
        const QString expected = *c.found ? folder + QLatin1String(c.found) : QString();
        EXPECT_EQ(FindBackPicture(QLatin1String(c.prefix), c.year, c.month), expected)
            << c.prefix << " " << c.year << "-" << c.month;
    }

    // And the page draws it.
    ini.UseBmp = 1;
    QImage img = blankPage();
    draw(img, 2002, 10, 0, true);
    EXPECT_EQ(countAll(img, 1), 700 * 569);
}

// The number texts of the settings take a '+' before their digits, as the platform's conversion
// does: a file holding one draws the page as the plain number does.
TEST_F(PageTest, NumberTextsWithALeadingPlusDrawLikeThePlainNumber) {
    struct Case { std::string TIni_Main::*field; const char* plus; const char* plain; };
    const Case cases[] = {
        {&TIni_Main::YMAreaSize, "+40", "40"},
        {&TIni_Main::BugHosei, "+3", "3"},
        {&TIni_Main::CalNumHIndent, "+90", "90"},
        {&TIni_Main::CalNumVIndent, "+60", "60"},
    };
    auto render = [&] {
        QImage img = blankPage(700, 569, kCanvas);
        draw(img, 2002, 10, AllLayers, true);
        return img;
    };
    const QImage standard = render();
    for (const Case& c : cases) {
        const std::string kept = ini.*c.field;
        ini.*c.field = c.plain;
        const QImage plain = render();
        ini.*c.field = c.plus;
        QImage plus;
        EXPECT_NO_THROW(plus = render()) << c.plus;
        EXPECT_TRUE(samePixels(plus, plain)) << c.plus;
        EXPECT_FALSE(samePixels(plain, standard)) << c.plain << " changes the page";
        ini.*c.field = kept;
    }
}

// A failed render throws an error naming the bad text and keeps what it drew before.
class FailingRender : public PageTest {
protected:
    template <class Error>
    QImage expectFailure(const char* named) {
        QImage img = blankPage(700, 569, kCanvas);
        Surface s(&img);
        try {
            DrawPagePass(s, 2002, 1, QRect(0, 0, 700, 569), PagePass::First, PageTarget::Screen);
            ADD_FAILURE() << "the render did not fail";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(named))) << e.message().toStdString();
        }
        s.flush();
        return img;
    }
};

TEST_F(FailingRender, MalformedTitleShareStopsBeforeAnythingIsDrawn) {
    for (const char* text : {"12a", "", " 12", "1.5", "99999999999", "+", "++12", "+-12", "+ 12"}) {
        ini.YMAreaSize = text;
        const QImage img = expectFailure<ConversionError>(text);
        EXPECT_EQ(countAll(img, kCanvas), 700 * 569) << text;
    }
}

TEST_F(FailingRender, MalformedBugHoseiKeepsTitleAndWeekdayRow) {
    ini.BugHosei = "x1";
    const QImage img = expectFailure<ConversionError>("x1");
    EXPECT_EQ(layersSeen(img), YM | YMBack | YobiBack | Yobi | YobiLine);
    EXPECT_EQ(countAll(img, kCanvas), 0);
}

TEST_F(FailingRender, MalformedIndentKeepsTheCellBackgrounds) {
    for (const char* text : {"1.5", "abc"}) {
        ini.CalNumHIndent = "10", ini.CalNumVIndent = "10";
        (std::string(text) == "abc" ? ini.CalNumVIndent : ini.CalNumHIndent) = text;
        const QImage img = expectFailure<ConversionError>(text);
        EXPECT_EQ(layersSeen(img), YM | YMBack | YobiBack | Yobi | YobiLine | CalBack) << text;
    }
}

TEST_F(FailingRender, UnreadableMainPictureKeepsTheWhiteBase) {
    ini.UseBmp = 1;
    QFile f(dir.filePath(QStringLiteral("backmain000000.bmp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no bitmap");
    f.close();
    const QImage img = expectFailure<PictureError>("backmain000000.bmp");
    EXPECT_EQ(countAll(img, kWhite), 700 * 569);
}

TEST_F(FailingRender, UnreadableTitlePictureKeepsTheFill) {
    ini.UseYMBackBMP = 1;
    QFile f(dir.filePath(QStringLiteral("backym200201.bmp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BM broken");
    f.close();
    const QImage img = expectFailure<PictureError>("backym200201.bmp");
    EXPECT_EQ(layersSeen(img), YMBack);
}

// A malformed year column is named when the list is loaded; its line never matches, and the page
// is drawn whole, the other lines' holidays included.
TEST_F(PageTest, MalformedHolidayYearIsNamedAtLoadAndDrawsTheWholePage) {
    EXPECT_THROW(writeHolidays("0101x999    元日\n0102        休み\n"), ConversionError);
    EXPECT_EQ(holidays.GetHolidayName(2002, 1, 1), "");
    EXPECT_EQ(fromCp932(holidays.GetHolidayName(2002, 1, 2)), QString::fromUtf8("休み"));
    QImage img = blankPage(700, 569, kCanvas);
    Surface s(&img);
    EXPECT_NO_THROW(DrawPagePass(s, 2002, 1, QRect(0, 0, 700, 569), PagePass::First, PageTarget::Screen));
    s.flush();
    EXPECT_EQ(layersSeen(img) & (CalBack | CalNum), CalBack | CalNum);
}

TEST_F(PageTest, SettingsOutsideTheDialogRangesStillRenderQuickly) {
    using Change = std::function<void(TIni_Main&)>;
    const std::pair<const char*, Change> cases[] = {
        {"YMAreaSize -50", [](TIni_Main& i) { i.YMAreaSize = "-50"; }},
        {"YMAreaSize 1000", [](TIni_Main& i) { i.YMAreaSize = "1000"; }},
        {"YMAreaSize max", [](TIni_Main& i) { i.YMAreaSize = "2147483647"; }},
        {"YMAreaSize min", [](TIni_Main& i) { i.YMAreaSize = "-2147483648"; }},
        {"indents", [](TIni_Main& i) { i.CalNumHIndent = "2147483647", i.CalNumVIndent = "-2147483648"; }},
        {"alignments", [](TIni_Main& i) { i.CalNumHAlign = 2, i.CalNumVAlign = -7, i.HoliHAlign = 99, i.HoliVAlign = 2; }},
        {"huge fonts", [](TIni_Main& i) { i.CalNumFontSize = 100000, i.YobiFontSize = 2147483647, i.HoliFontSize = 5000; }},
        {"negative fonts", [](TIni_Main& i) { i.CalNumFontSize = -5, i.YobiFontSize = INT_MIN, i.HoliFontSize = 0; }},
        {"styles", [](TIni_Main& i) { i.YMStyle = INT_MIN, i.YobiStyle = INT_MAX, i.StartCount = INT_MIN; }},
    };
    writeHolidays("0101        元日\n");
    for (const auto& [name, change] : cases) {
        // Each case starts from the store's own defaults with every element of the page switched on.
        TIni_Main fresh;
        fresh.SetAutoSave(false);
        distinctLayerColours(fresh);
        fresh.UseHolyday = fresh.UseHoliColor1 = fresh.UseHoliColor2 = fresh.UseBmp = 1;
        fresh.UseCalNumNormalColor1 = fresh.UseCalNumNormalColor2 = fresh.UseCalNumNormalColor3 = 1;
        fresh.UseCalNumNormalColor4 = fresh.UseCalNumSunColor1 = fresh.UseCalNumSunColor2 = 1;
        fresh.UseCalNumSunColor3 = fresh.UseCalNumSunColor4 = 1;
        change(fresh);
        calWrt().IniMain = &fresh;
        QImage img = blankPage(400, 300);
        Surface s(&img);
        QElapsedTimer timer;
        timer.start();
        EXPECT_NO_THROW(DrawPagePass(s, 2006, 1, QRect(0, 0, 400, 300), PagePass::First, PageTarget::Screen)) << name;
        EXPECT_LT(timer.elapsed(), 20000) << name;
    }
}

}  // namespace
}  // namespace tv::testing
