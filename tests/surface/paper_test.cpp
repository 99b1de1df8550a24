// Drawing on paper: every surface operation written into a PDF, rendered back at the print
// resolution and compared with the picture surface's drawing at that resolution.
#include "support/paper_compare.h"
#include "surface/bitmap.h"
#include "surface/colorref.h"
#include "surface/paper_page.h"
#include "surface/surface.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace tv {
namespace {

// 288 dpi makes every pixel a quarter of a point, so the PDF page is exactly the picture's size. It
// is a resolution of printers: text there is large enough in pixels that hinting (which a picture
// applies to glyphs and a PDF does not) moves no edge by more than a pixel.
constexpr int kDpi = 288;
const QSize kPage(1200, 800);

using Scene = std::function<void(Surface&)>;

FontState font(const char* face, int points, bool bold = false, bool italic = false, bool underline = false) {
    FontState f;
    f.name = QString::fromUtf8(face);
    f.size = points;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    return f;
}

// A stamp picture: a figure on a background of `corner`, the colour its top-left pixel gives.
QImage stampPicture(QRgb corner) {
    QImage p = makeSurfaceImage(24, 18);
    p.fill(corner);
    for (int y = 3; y < 15; ++y)
        for (int x = 3; x < 21; ++x)
            if ((x - 12) * (x - 12) / 2 + (y - 9) * (y - 9) < 30) p.setPixel(x, y, (x + y) % 5 ? qRgb(200, 0, 40) : qRgb(0, 90, 0));
    return p;
}

void drawStamp(Surface& s, const QRect& at, const QImage& picture) {
    const QImage mask = makeStampMask(picture);
    s.setCopyMode(CopyMode::SrcErase);
    s.stretchDraw(at.left(), at.top(), at.right() + 1, at.bottom() + 1, mask);
    s.setCopyMode(CopyMode::SrcInvert);
    s.stretchDraw(at.left(), at.top(), at.right() + 1, at.bottom() + 1, picture);
    s.setCopyMode(CopyMode::SrcCopy);
}

// Something under the scribbles: coloured bands and text, so transparent and composed parts show.
void background(Surface& s) {
    s.setBrushColor(rgbRef(255, 240, 200));
    s.fillRect(0, 0, 600, 130);
    s.setBrushColor(rgbRef(200, 230, 255));
    s.fillRect(0, 130, 300, 400);
    s.setBrushStyle(BrushStyle::Clear);
    s.setFont(font("ＭＳ Ｐゴシック", 20, true));
    s.textOut(20, 300, QString::fromUtf8("下地の文字 Base"));
    s.setBrushStyle(BrushStyle::Solid);
}

void stroke(Surface& s, QPoint start, int width, int colour, quint32 seed) {
    QRandomGenerator rng(seed);
    s.setPen({colour, width, PenMode::Copy});
    s.moveTo(start.x(), start.y());
    QPoint p = start;
    for (int i = 0; i < 50; ++i) {
        p += QPoint(rng.bounded(-12, 13), rng.bounded(-12, 13));
        s.lineTo(p.x(), p.y());
    }
}

struct PaperCase {
    const char* name;
    Scene draw;
};

const std::vector<PaperCase>& paperCases() {
    static const std::vector<PaperCase> cases = {
        {"fills", [](Surface& s) {
             const int colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x000000, 0x00FFFF};
             for (int i = 0; i < 6; ++i) {
                 s.setBrushColor(colours[i]);
                 s.fillRect(20 + i * 61, 20, 20 + i * 61 + 61, 90 + i * 7);  // adjacent, no gaps
             }
             s.setBrushColor(0x112233);
             s.fillRect(560, 350, 700, 500);   // past the page's corner
             s.fillRect(250, 200, 150, 150);   // corners in the other order
         }},
        {"frames and boxes", [](Surface& s) {
             for (int w = 1; w <= 5; ++w) {
                 s.setPen({rgbRef(40 * w, 0, 200), w, PenMode::Copy});
                 s.setBrushStyle(BrushStyle::Clear);
                 s.rectangle(20 + w * 100, 20, 20 + w * 100 - 70, 90);
                 s.setBrushColor(rgbRef(0, 50 * w, 0));
                 s.rectangle(20 + w * 100, 120, 90 + w * 100, 190);
                 s.rectangle(30 + w * 100, 230, 31 + w * 100, 231);  // a 1 x 1 box
                 s.rectangle(30 + w * 100, 260, 34 + w * 100, 262);
             }
             s.setPen({0x808080, 1, PenMode::Copy});
             s.setBrushStyle(BrushStyle::Clear);
             s.rectangle(0, 0, 599, 399);  // the grey outline of a printed page
         }},
        {"ellipses", [](Surface& s) {
             for (int w = 1; w <= 5; ++w) {
                 s.setPen({rgbRef(0, 0, 50 * w), w, PenMode::Copy});
                 s.setBrushStyle(BrushStyle::Clear);
                 s.ellipse(20 + w * 100, 20, 90 + w * 100, 70 + w * 5);
                 s.setBrushColor(rgbRef(250, 50 * w, 0));
                 s.ellipse(90 + w * 100, 120, 20 + w * 100, 200);
                 s.ellipse(30 + w * 100, 230, 33 + w * 100, 235);
                 s.ellipse(30 + w * 100, 300, 60 + w * 100, 380);
             }
         }},
        {"lines and strokes", [](Surface& s) {
             for (int w = 1; w <= 5; ++w) {
                 s.setPen({rgbRef(0, 40 * w, 160), w, PenMode::Copy});
                 s.moveTo(20, 20 + w * 20);
                 s.lineTo(200, 20 + w * 20);
                 s.moveTo(220 + w * 20, 20);
                 s.lineTo(220 + w * 20, 130);
                 s.moveTo(360, 10 + w * 25);
                 s.lineTo(580, 60 + w * 25);
                 s.moveTo(40 + w * 30, 170);
                 s.lineTo(40 + w * 30, 170);  // a point: a dot for a wide pen, nothing for a thin one
                 stroke(s, QPoint(100 * w, 260), w, rgbRef(200, 0, 30 * w), static_cast<quint32>(w));
             }
             s.setPen({0, 3, PenMode::Copy});
             s.moveTo(-50, 395);
             s.lineTo(650, 380);  // across the page and beyond it
         }},
        {"texts", [](Surface& s) {
             s.setBrushStyle(BrushStyle::Clear);
             s.setFont(font("ＭＳ Ｐゴシック", 24));
             s.setFontColor(0x000000);
             s.textOut(20, 20, QString::fromUtf8("2024 年 5 月 こどもの日"));
             s.setFont(font("ＭＳ 明朝", 14, false, true));
             s.setFontColor(0x0000C0);
             s.textOut(20, 140, QString::fromUtf8("明朝の斜体 Mincho italic"));
             s.setFont(font("ＭＳ ゴシック", 11, true, false, true));
             s.setFontColor(0x008000);
             s.textOut(20, 220, QString::fromUtf8("太字と下線 ～ ①"));
             // A dense glyph, emboldened, closes its gaps narrower than a pixel one way on a
             // picture (hinted) and another on paper: in the regular weight it is drawn alike.
             s.setFont(font("ＭＳ ゴシック", 11, false, false, true));
             s.textOut(420, 220, QString::fromUtf8("髙"));
             s.setFont(font("ＭＳ Ｐゴシック", 36, true, true));
             s.setFontColor(0x404040);
             s.textOut(600, 300, QStringLiteral("July"));
             // Outlined like a day number: four copies a pixel off, then the text.
             s.setFont(font("ＭＳ Ｐゴシック", 18));
             s.setFontColor(0x00C0FF);
             for (QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) s.textOut(80 + d.x(), 440 + d.y(), QStringLiteral("29"));
             s.setFontColor(0x0000FF);
             s.textOut(80, 440, QStringLiteral("29"));
             // A solid brush paints the text's box first; a clipped text shows its clip only.
             s.setBrushColor(0xC0FFC0);
             s.setFont(font("ＭＳ ゴシック", 12));
             s.setFontColor(0);
             s.textOut(300, 440, QString::fromUtf8("背景つき"));
             s.setBrushStyle(BrushStyle::Clear);
             s.setFont(font("ＭＳ ゴシック", 20));
             s.textRect(QRect(300, 600, 240, 36), 300, 580, QString::fromUtf8("切り取られた文字列です"));
         }},
        {"pictures", [](Surface& s) {
             QImage picture = makeSurfaceImage(16, 12);
             for (int y = 0; y < 12; ++y)
                 for (int x = 0; x < 16; ++x) picture.setPixel(x, y, qRgb(x * 16, y * 20, (x + y) % 2 ? 255 : 0));
             s.stretchDraw(10, 10, 170, 130, picture);   // enlarged 10 x
             s.stretchDraw(200, 10, 600, 400, picture);   // enlarged unevenly
             s.stretchDraw(10, 200, 26, 212, picture);    // as it is
         }},
        {"stamp with a white corner", [](Surface& s) {
             background(s);
             drawStamp(s, QRect(40, 100, 96, 72), stampPicture(qRgb(255, 255, 255)));
             drawStamp(s, QRect(260, 260, 24, 18), stampPicture(qRgb(255, 255, 255)));
         }},
        {"stamp with a coloured corner", [](Surface& s) {
             background(s);
             drawStamp(s, QRect(40, 100, 96, 72), stampPicture(qRgb(255, 255, 0)));
             s.setPen({0x0000FF, 3, PenMode::Copy});
             s.moveTo(30, 110);
             s.lineTo(160, 170);  // over the composed stamp: stays a vector on top
         }},
        {"inverting pen", [](Surface& s) {
             background(s);
             s.setPen({0, 3, PenMode::Invert});
             s.moveTo(20, 50);
             s.lineTo(500, 250);
             s.setBrushColor(0x00FF00);
             s.rectangle(350, 60, 450, 200);
             s.setPen({0xFF0000, 2, PenMode::Copy});
             s.setBrushStyle(BrushStyle::Clear);
             s.ellipse(300, 40, 520, 230);
         }},
        {"copied rectangle and pixels", [](Surface& s) {
             QImage source = makeSurfaceImage(600, 400);
             QPainter p(&source);
             p.fillRect(0, 0, 600, 400, QColor(30, 120, 200));
             p.fillRect(100, 100, 200, 100, QColor(250, 200, 0));
             p.end();
             s.copyRect(QRect(80, 80, 100, 60), source);
             for (int i = 0; i < 40; ++i) s.setPixel(300 + i, 300 + i / 2, rgbRef(255, 0, 0));
         }},
    };
    return cases;
}

QImage drawPicture(const Scene& scene) {
    QImage image = makeSurfaceImage(kPage.width(), kPage.height(), kDpi);
    Surface s(&image);
    scene(s);
    s.flush();
    return image;
}

// Writes one PDF page per scene, each drawn by a surface on paper.
void writePdf(const QString& file, const std::vector<Scene>& scenes) {
    QPdfWriter writer(file);
    writer.setResolution(kDpi);
    const QSizeF points(kPage.width() * 72.0 / kDpi, kPage.height() * 72.0 / kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    PaperDocument document;
    QPainter painter(&writer);
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (i > 0) writer.newPage();
        PaperPage page(kPage, kDpi);
        {
            Surface s(&page);
            EXPECT_EQ(s.width(), kPage.width());
            EXPECT_EQ(s.height(), kPage.height());
            scenes[i](s);
        }
        page.paint(painter, document);
    }
    painter.end();
}

int imageObjects(const QString& pdfFile) {
    QFile f(pdfFile);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return static_cast<int>(f.readAll().count("/Subtype /Image"));
}

class PaperTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(PaperTest, EveryOperationOnPaperLooksAsOnThePicture) {
    std::vector<Scene> scenes;
    for (const PaperCase& c : paperCases()) scenes.push_back(c.draw);
    writePdf(file("cases.pdf"), scenes);
    const std::vector<test::PaperPicture> pages = test::renderPdfPages(file("cases.pdf"), kDpi);
    ASSERT_EQ(pages.size(), paperCases().size()) << "pdftoppm could not render the PDF";
    for (size_t i = 0; i < pages.size(); ++i) {
        const QImage picture = drawPicture(paperCases()[i].draw);
        const test::PaperMismatch m = test::comparePaper(picture, pages[i]);
        EXPECT_EQ(m.count, 0) << paperCases()[i].name << ": first mismatch at " << m.first.x() << "," << m.first.y();
        if (m.count) test::keepMismatch(QString::fromUtf8(paperCases()[i].name), picture, pages[i]);
    }
}

// The comparison itself must see a wrong page: the paper page of a scene against pictures of the
// same scene with one element missing, moved by two pixels, or in another colour.
TEST_F(PaperTest, ComparisonFailsForAMissingMovedOrRecolouredElement) {
    struct Variant {
        const char* name;
        QPoint shift;
        int colour;
        bool drawn;
    };
    auto scene = [](const Variant& v) {
        return [v](Surface& s) {
            background(s);
            s.setPen({0x000000, 1, PenMode::Copy});
            s.setBrushStyle(BrushStyle::Clear);
            s.rectangle(100, 100, 300, 200);
            if (!v.drawn) return;
            s.setPen({v.colour, 3, PenMode::Copy});
            s.moveTo(400 + v.shift.x(), 50 + v.shift.y());
            s.lineTo(550 + v.shift.x(), 90 + v.shift.y());
            s.setFont(font("ＭＳ Ｐゴシック", 12));
            s.setFontColor(v.colour);
            s.textOut(400 + v.shift.x(), 150 + v.shift.y(), QString::fromUtf8("予定"));
        };
    };
    const Variant right{"as on paper", {0, 0}, 0x0000FF, true};
    writePdf(file("variants.pdf"), {scene(right)});
    const std::vector<test::PaperPicture> pages = test::renderPdfPages(file("variants.pdf"), kDpi);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(test::comparePaper(drawPicture(scene(right)), pages[0]).count, 0);
    const Variant wrong[] = {
        {"missing", {0, 0}, 0x0000FF, false},
        {"moved two pixels right", {2, 0}, 0x0000FF, true},
        {"moved two pixels down", {0, 2}, 0x0000FF, true},
        {"recoloured", {0, 0}, 0x000080, true},
    };
    for (const Variant& v : wrong) {
        EXPECT_GT(test::comparePaper(drawPicture(scene(v)), pages[0]).count, 0) << v.name;
    }
}

// Bold on paper at every size, as on the picture: each size written plain and bold, the PDF rendered
// back, the bold with clearly more ink. (At 288 dpi a point is four pixels.)
TEST_F(PaperTest, BoldStaysBoldAtEverySize) {
    const int pixelSizes[] = {8, 12, 24, 48, 60, 64, 68, 100, 152, 200};
    std::vector<Scene> scenes;
    for (int pixels : pixelSizes)
        for (bool bold : {false, true})
            scenes.push_back([pixels, bold](Surface& s) {
                s.setBrushStyle(BrushStyle::Clear);
                s.setFont(font("ＭＳ Ｐゴシック", pixels / 4, bold));
                s.textOut(10, 10, QString::fromUtf8("太字 Bold"));
            });
    writePdf(file("bold.pdf"), scenes);
    const std::vector<test::PaperPicture> pages = test::renderPdfPages(file("bold.pdf"), kDpi);
    ASSERT_EQ(pages.size(), scenes.size()) << "pdftoppm could not render the PDF";
    auto ink = [](const QImage& img) {
        long long sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) sum += 255 - qGray(img.pixel(x, y));
        return sum;
    };
    for (size_t i = 0; i < std::size(pixelSizes); ++i) {
        const long long regular = ink(pages[2 * i].smooth), bold = ink(pages[2 * i + 1].smooth);
        EXPECT_GT(regular, 0) << pixelSizes[i] << " px";
        EXPECT_GT(bold, regular * 1.12) << pixelSizes[i] << " px";
    }
}

TEST_F(PaperTest, TextsStaySearchableWithTheirFontsEmbedded) {
    writePdf(file("text.pdf"), {paperCases()[4].draw});
    const QString text = test::pdfText(file("text.pdf"));
    // (The IPA fonts draw ～ and 〜 with one glyph, which the PDF can map back to one of them only.)
    for (const char* expected : {"2024 年 5 月 こどもの日", "明朝の斜体 Mincho italic", "太字と下線", "①", "髙", "July", "背景つき"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " not in: " << text.toStdString();
    }
    const QStringList fonts = test::pdfFonts(file("text.pdf"));
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) {
        // name type [type] encoding emb sub uni object ID: the embedded column is the fourth from the end.
        const QStringList columns = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 7) << line.toStdString();
        EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << line.toStdString();
    }
}

TEST_F(PaperTest, EachPictureGoesIntoTheDocumentOnce) {
    // Every page loads its background picture afresh (a new QImage of equal pixels), places a
    // white-cornered stamp three times at two sizes and another picture once. The PDF holds the
    // background once, the stamp once per size with its transparency mask, and the other picture
    // once.
    QImage backgroundPicture = makeSurfaceImage(40, 30);
    backgroundPicture.fill(qRgb(250, 240, 200));
    backgroundPicture.setPixel(3, 3, qRgb(0, 0, 0));
    const QImage stamp = stampPicture(qRgb(255, 255, 255));
    QImage other = makeSurfaceImage(8, 8);
    other.fill(qRgb(0, 0, 255));
    std::vector<Scene> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back([&](Surface& s) {
            s.stretchDraw(0, 0, 600, 400, backgroundPicture.copy());
            drawStamp(s, QRect(10, 10, 48, 36), stamp);
            drawStamp(s, QRect(100, 10, 24, 18), stamp);
            drawStamp(s, QRect(200, 10, 48, 36), stamp);
            s.stretchDraw(300, 300, 340, 340, other);
        });
    }
    writePdf(file("pictures.pdf"), pages);
    EXPECT_EQ(imageObjects(file("pictures.pdf")), 1 + 2 * 2 + 1);
}

TEST_F(PaperTest, RestoringTheCleanPageUnderARegionMatchesCopyingItsSquares) {
    // The eraser on a picture copies squares of the clean page back; on paper the clean page is drawn
    // again under a clip of those squares, and what comes after lies over it.
    auto cleanScene = [](Surface& s) {
        background(s);
        s.setPen({0x000000, 1, PenMode::Copy});
        s.setBrushStyle(BrushStyle::Clear);
        for (int i = 0; i < 6; ++i) s.rectangle(i * 100, 130, i * 100 + 100, 260);
        s.setFont(font("ＭＳ Ｐゴシック", 16));
        s.setFontColor(0x0000FF);
        for (int i = 0; i < 6; ++i) s.textOut(i * 100 + 8, 136, QString::number(i + 1));
    };
    auto scribbles = [](Surface& s) {
        s.setBrushColor(0x00A000);
        s.setPen({0x00A000, 1, PenMode::Copy});
        s.rectangle(50, 100, 420, 300);
        stroke(s, QPoint(300, 200), 5, 0xFF00FF, 9);
    };
    std::vector<QRect> squares;
    for (int i = 0; i < 30; ++i) squares.push_back(QRect(60 + i * 11, 150 + (i % 7) * 6, 25, 16));
    auto after = [](Surface& s) {
        s.setPen({0x000000, 2, PenMode::Copy});
        s.moveTo(100, 160);
        s.lineTo(380, 200);
    };

    QImage clean = drawPicture(cleanScene);
    QImage picture = clean.copy();
    {
        Surface s(&picture);
        scribbles(s);
        for (const QRect& q : squares) s.copyRect(q, clean);
        after(s);
        s.flush();
    }

    auto cleanPage = std::make_shared<PaperPage>(kPage, kDpi);
    {
        Surface s(cleanPage.get());
        cleanScene(s);
    }
    QPdfWriter writer(file("erase.pdf"));
    writer.setResolution(kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(kPage.width() * 72.0 / kDpi, kPage.height() * 72.0 / kDpi), QPageSize::Point),
                                     QPageLayout::Portrait, QMarginsF()));
    {
        PaperDocument document;
        QPainter painter(&writer);
        PaperPage page(kPage, kDpi);
        {
            Surface s(&page);
            cleanScene(s);
            scribbles(s);
            for (const QRect& q : squares) page.restoreFrom(QRegion(q), cleanPage);
            after(s);
        }
        // The thirty squares became one clip.
        EXPECT_EQ(std::count_if(page.ops().begin(), page.ops().end(),
                                [](const paper::Op& op) { return std::holds_alternative<paper::RestoreOp>(op); }),
                  1);
        page.paint(painter, document);
    }
    const std::vector<test::PaperPicture> pages = test::renderPdfPages(file("erase.pdf"), kDpi);
    ASSERT_EQ(pages.size(), 1u);
    const test::PaperMismatch m = test::comparePaper(picture, pages[0]);
    EXPECT_EQ(m.count, 0) << "first mismatch at " << m.first.x() << "," << m.first.y() << "; pictures in "
                          << test::keepMismatch(QStringLiteral("erase"), picture, pages[0]).toStdString();
}

}  // namespace
}  // namespace tv
