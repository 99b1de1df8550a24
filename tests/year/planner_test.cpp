// The planner PDF read back as a reader sees it: its pages, the links between them, the bookmarks,
// and that the links lie over what they name.
#include "year_fixture.h"

#include "year/pdf_navigation.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QProcess>
#include <set>

namespace tv::test {
namespace {

bool sameRect(const QRectF& a, const QRectF& b) {
    return std::abs(a.left() - b.left()) < 0.01 && std::abs(a.top() - b.top()) < 0.01 &&
           std::abs(a.right() - b.right()) < 0.01 && std::abs(a.bottom() - b.bottom()) < 0.01;
}

TEST_F(YearTest, PlannerLinksEveryMonthBothWaysAndListsThemAsBookmarks) {
    const int dpi = 150;
    const QString pdf = plannerFile(QStringLiteral("planner.pdf"), dpi);
    const ReadPdf read = readNavigation(pdf);
    ASSERT_EQ(read.pages, 13);

    // Page 1: one link per month, over the month's place on the sheet, to its page.
    const QSize printable =
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()).paintRectPixels(dpi).size();
    const YearSheetLayout layout = yearSheetLayout(printable, dpi);
    std::vector<ReadLink> sheetLinks;
    for (const ReadLink& l : read.links)
        if (l.page == 0) sheetLinks.push_back(l);
    ASSERT_EQ(sheetLinks.size(), 12u);
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE(m + 1);
        EXPECT_EQ(sheetLinks[static_cast<size_t>(m)].target, m + 1);
        EXPECT_TRUE(sameRect(sheetLinks[static_cast<size_t>(m)].box, inPoints(layout.months[static_cast<size_t>(m)], dpi)));
    }

    // Month pages: the title back to the sheet, ◀ and ▶ to the months beside.
    const std::vector<PdfWord> words = pdfWords(pdf);
    const auto wordsOn = [&](int page, const QString& text) {
        std::vector<QRectF> boxes;
        for (const PdfWord& w : words)
            if (w.page == page && w.text == text) boxes.push_back(w.box);
        return boxes;
    };
    for (int page = 1; page <= 12; ++page) {
        SCOPED_TRACE(page + 1);
        std::vector<ReadLink> links;
        for (const ReadLink& l : read.links)
            if (l.page == page) links.push_back(l);
        std::vector<int> targets;
        for (const ReadLink& l : links) targets.push_back(l.target);
        std::vector<int> expected{0};
        if (page > 1) expected.push_back(page - 1);
        if (page < 12) expected.push_back(page + 1);
        EXPECT_EQ(targets, expected);
        // Each link lies over what it names: the month's name in the title, the marks in the margins.
        const auto covers = [&](int target, const QString& text) {
            const std::vector<QRectF> boxes = wordsOn(page, text);
            if (boxes.size() != 1) return false;
            for (const ReadLink& l : links)
                if (l.target == target) return l.box.contains(boxes.front().center());
            return false;
        };
        EXPECT_TRUE(covers(0, QStringLiteral("%1月").arg(page)));
        EXPECT_EQ(covers(page - 1, QString::fromUtf16(kPreviousMark)), page > 1);
        EXPECT_EQ(covers(page + 1, QString::fromUtf16(kNextMark)), page < 12);
        EXPECT_EQ(wordsOn(page, QString::fromUtf16(kPreviousMark)).size(), page > 1 ? 1u : 0u);
        EXPECT_EQ(wordsOn(page, QString::fromUtf16(kNextMark)).size(), page < 12 ? 1u : 0u);
    }

    // Bookmarks: the year, and under it its twelve months, each to its page.
    ASSERT_EQ(read.outline.size(), 13u);
    EXPECT_EQ(read.outline[0].title, QStringLiteral("2002年"));
    EXPECT_EQ(read.outline[0].page, 0);
    EXPECT_EQ(read.outline[0].level, 0);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(read.outline[static_cast<size_t>(m)].title, QStringLiteral("%1月").arg(m));
        EXPECT_EQ(read.outline[static_cast<size_t>(m)].page, m);
        EXPECT_EQ(read.outline[static_cast<size_t>(m)].level, 1);
    }
    EXPECT_EQ(read.pageMode, QStringLiteral("/UseOutlines"));
}

TEST_F(YearTest, PlannerPagesAreThePrintedMonthsAndTheSheet) {
    const int dpi = 100;
    PaperSetup setup;
    setup.dpi = dpi;
    const QByteArray linked = plannerPdf(kSheetYear, logs(), session.scribbles(), setup);
    const QByteArray plain = plannerPdf(kSheetYear, logs(), session.scribbles(), setup, PlannerLinks::Plain);
    const QString linkedFile = dir.filePath(QStringLiteral("linked.pdf"));
    const QString plainFile = dir.filePath(QStringLiteral("plain.pdf"));
    for (const auto& [file, bytes] : {std::pair{linkedFile, linked}, std::pair{plainFile, plain}}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    EXPECT_EQ(readNavigation(plainFile).links.size(), 0u);
    EXPECT_EQ(readNavigation(plainFile).outline.size(), 0u);
    // The links change nothing a reader sees on the pages.
    for (int page = 1; page <= 13; page += 2) {
        SCOPED_TRACE(page);
        const QImage a = rasterize(linkedFile, dpi, page), b = rasterize(plainFile, dpi, page);
        ASSERT_FALSE(a.isNull());
        EXPECT_EQ(a, b);
    }
    // March's page holds its box where the printed March has it; the sheet holds it small.
    const QImage marchPage = rasterize(linkedFile, dpi, 1 + kBoxMonth);
    const QRect page = PrintPageRect(marchPage.size(), dpi, PrintMargins());
    EXPECT_TRUE(closeTo(rgbAt(marchPage, page.center().x(), page.center().y()), kRgbRed, 40));
    const QImage aprilPage = rasterize(linkedFile, dpi, 2 + kBoxMonth);
    EXPECT_FALSE(closeTo(rgbAt(aprilPage, page.center().x(), page.center().y()), kRgbRed, 40));
    // Pictures once per document, fonts embedded, texts searchable.
    const QStringList fonts = pdfFonts(linkedFile);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << line.toStdString();
    EXPECT_TRUE(pdfText(linkedFile).contains(QStringLiteral("december")));
}

TEST(PdfNavigation, RefusesWhatItCannotLink) {
    // A two-page document of Qt's writer.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter p(&writer);
        p.drawText(100, 100, QStringLiteral("one"));
        writer.newPage();
        p.drawText(100, 100, QStringLiteral("two"));
    }
    PdfNavigation toNowhere;
    toNowhere.links.push_back({0, QRect(0, 0, 10, 10), 2});
    EXPECT_THROW(addPdfNavigation(bytes, toNowhere), UserError);
    PdfNavigation fromNowhere;
    fromNowhere.links.push_back({-1, QRect(0, 0, 10, 10), 1});
    EXPECT_THROW(addPdfNavigation(bytes, fromNowhere), UserError);
    PdfNavigation badBookmark;
    badBookmark.outline.push_back({QStringLiteral("x"), 5, 0});
    EXPECT_THROW(addPdfNavigation(bytes, badBookmark), UserError);
    EXPECT_THROW(addPdfNavigation(QByteArray("not a PDF at all"), PdfNavigation{}), UserError);
    // A link and a bookmark that fit go in.
    PdfNavigation fits;
    fits.links.push_back({1, QRect(0, 0, 72, 72), 0});
    fits.outline.push_back({QStringLiteral("二"), 1, 0});
    EXPECT_FALSE(addPdfNavigation(bytes, fits).isEmpty());
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// The rows of pdfimages -list: (page, type, object number).
struct ListedImage {
    int page = 0;
    QString type;
    int object = 0;
};
std::vector<ListedImage> pdfImages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    std::vector<ListedImage> images;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return images;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].simplified().split(QLatin1Char(' '));
        if (f.size() < 12) continue;
        images.push_back({f[0].toInt(), f[2], f[10].toInt()});
    }
    return images;
}

TEST_F(YearTest, PlannerWritesEachPictureOnce) {
    // The same stamp in every month: on the sheet twelve times small, on each page once large.
    gml().StampPictures[0] = redSquareStamp();
    gml().StampMasks[0] = makeStampMask(gml().StampPictures[0]);
    ResetScribbleLog();
    addObject({"H", "0", "30000000_30000000"});
    const ScribbleLines stamped = store;
    ResetScribbleLog();
    YearLogs everyMonth;
    everyMonth.fill(&stamped);
    PaperSetup setup;
    setup.dpi = 100;
    const QString file = dir.filePath(QStringLiteral("stamps.pdf"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(plannerPdf(kSheetYear, everyMonth, session.scribbles(), setup));
    out.close();
    const std::vector<ListedImage> images = pdfImages(file);
    std::set<int> objects;
    std::set<int> pages;
    int placed = 0;
    for (const ListedImage& i : images) {
        if (i.type != QStringLiteral("image")) continue;
        ++placed;
        objects.insert(i.object);
        pages.insert(i.page);
    }
    EXPECT_EQ(placed, 24);
    EXPECT_EQ(pages.size(), 13u);
    // One picture at the sheet's size and one at the page's, each written once.
    EXPECT_LE(objects.size(), 2u);
}

}  // namespace
}  // namespace tv::test
