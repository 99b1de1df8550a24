// Stamps: loading the pictures with their masks, their size on a page, and painting them in replay.
#include "scribble_fixture.h"

#include "common/errors.h"

namespace tv::test {
namespace {

using StampTest = ScribbleTest;

// A picture filled with `background` except for a figure of `ink` inside its border, with a hole of
// the background colour in the figure's middle.
QImage stampPicture(int w, int h, QRgb background, QRgb ink) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(background);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) picture.setPixel(x, y, ink | 0xFF000000u);
    picture.setPixel(w / 2, h / 2, background | 0xFF000000u);
    return picture;
}

TEST(ScaleStampSizeTest, ScalesByPageWidthOver841AndHeightOver594) {
    struct Case {
        QSize picture;
        int pageW, pageH;
        QSize expected;
    };
    const Case cases[] = {
        {{32, 32}, 841, 594, {32, 32}},
        {{32, 32}, 1682, 297, {64, 16}},
        {{32, 32}, 420, 297, {16, 16}},  // 15.98 rounds to 16
        {{10, 20}, 841, 594, {10, 20}},
        {{32, 32}, 0, 0, {0, 0}},
        {{1, 1}, 2000000000, 2000000000, {2378121, 3367003}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleStampSize(c.picture, c.pageW, c.pageH), c.expected) << c.pageW << "x" << c.pageH;
    }
}

TEST_F(StampTest, LoadsThePicturesThatExistWithMasksFromTheCornerColour) {
    const QImage picture = stampPicture(6, 5, 0x00FF00, 0x0000FF);
    ASSERT_TRUE(picture.save(path("2_STUMP.BMP"), "BMP"));
    LoadStampPictures(dir.path() + "/");
    for (size_t n = 0; n < 6; ++n) {
        EXPECT_EQ(gml().StampPictures[n].isNull(), n != 2) << n;
        EXPECT_EQ(gml().StampMasks[n].isNull(), n != 2) << n;
    }
    const QImage& mask = gml().StampMasks[2];
    ASSERT_EQ(mask.size(), QSize(6, 5));
    EXPECT_EQ(rgbAt(gml().StampPictures[2], 1, 1), 0x0000FFu);
    EXPECT_EQ(rgbAt(mask, 0, 0), kWhite);
    EXPECT_EQ(rgbAt(mask, 5, 4), kWhite);
    EXPECT_EQ(rgbAt(mask, 3, 2), kWhite);  // the hole has the corner colour too
    EXPECT_EQ(rgbAt(mask, 1, 1), kBlack);
    EXPECT_EQ(rgbAt(mask, 4, 3), kBlack);
}

// Stamps copied from another system may spell their names in small letters; the exact name wins
// where both spellings exist.
TEST_F(StampTest, PicturesAreFoundInAnyLetterCaseWhenTheExactNameIsMissing) {
    struct Case { const char* name; int width; };
    const Case files[] = {{"0_stump.bmp", 3}, {"1_Stump.Bmp", 4}, {"2_STUMP.BMP", 5}, {"2_stump.bmp", 6}, {"4_STUMP.bmp.bak", 7}};
    for (const Case& f : files) ASSERT_TRUE(stampPicture(f.width, 3, 0xFFFFFF, 0).save(path(f.name), "BMP"));
    LoadStampPictures(dir.path() + "/");
    const int widths[6] = {3, 4, 5, 0, 0, 0};
    for (size_t n = 0; n < 6; ++n) {
        EXPECT_EQ(gml().StampPictures[n].width(), widths[n]) << n;
        EXPECT_EQ(gml().StampMasks[n].width(), widths[n]) << n;
    }
}

TEST_F(StampTest, AFileThatIsNoPictureIsReportedAfterTheOthersAreLoaded) {
    writeBytes(path("1_STUMP.BMP"), "this is not a bitmap");
    ASSERT_TRUE(stampPicture(4, 4, 0xFFFFFF, 0).save(path("3_STUMP.BMP"), "BMP"));
    EXPECT_THROW(LoadStampPictures(dir.path() + "/"), PictureError);
    EXPECT_TRUE(gml().StampPictures[1].isNull());
    EXPECT_FALSE(gml().StampPictures[3].isNull());
    EXPECT_FALSE(gml().StampMasks[3].isNull());
}

TEST_F(StampTest, APictureIsReadByItsContentWhateverTheNameSays) {
    // Under a stamp's name: a Windows bitmap (read by the bitmap reader straight away), pictures of
    // other formats (found by their content), and files that are none (reported, the slot empty).
    const QImage picture = stampPicture(7, 5, 0xFFFFFF, 0x3366CC);
    struct Case {
        const char* format;  // null: the bytes below
        const char* bytes;
        bool loads;
    };
    const Case cases[] = {
        {"BMP", nullptr, true},
        {"PNG", nullptr, true},
        {nullptr, "BM this begins like a bitmap and is none", false},
        {nullptr, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format ? c.format : c.bytes);
        for (size_t n = 0; n < kStampSlots; ++n) QFile::remove(path(QStringLiteral("%1_STUMP.BMP").arg(n)));
        if (c.format) ASSERT_TRUE(picture.save(path("4_STUMP.BMP"), c.format));
        else writeBytes(path("4_STUMP.BMP"), c.bytes);
        if (c.loads) {
            ASSERT_NO_THROW(LoadStampPictures(dir.path() + "/"));
            EXPECT_EQ(gml().StampPictures[4], picture.convertToFormat(QImage::Format_RGB32));
        } else {
            EXPECT_THROW(LoadStampPictures(dir.path() + "/"), PictureError);
            EXPECT_TRUE(gml().StampPictures[4].isNull());
        }
    }
}

TEST_F(StampTest, ReplayedStampKeepsThePageUnderItsBackgroundWhenThatIsWhite) {
    struct Case {
        QRgb corner;
        bool pageKept;  // white: the page shows; black: the page under the background is inverted
    };
    for (const Case c : {Case{0xFFFFFF, true}, Case{0x000000, false}}) {
        SCOPED_TRACE(c.corner);
        gml().StampPictures[0] = stampPicture(8, 8, c.corner, 0xFF0000);
        gml().StampMasks[0] = makeStampMask(gml().StampPictures[0]);
        // A page of stripes, the stamp at (100, 200) on 841 x 594 (its own size).
        setObjects("H\n0\n11890606_33670034\n!!\n");
        QImage page = makeSurfaceImage(841, 594);
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) page.setPixel(x, y, (x % 2 ? 0xFF336699u : 0xFFCCEE00u));
        const QImage before = page;
        Surface surface(&page);
        ReplayScribbleLog(surface, 0, 0, 841, 594);
        surface.flush();
        EXPECT_EQ(gml().ObjectCount, 1);
        for (int y = 200; y < 208; ++y) {
            for (int x = 100; x < 108; ++x) {
                const bool figure = x > 100 && x < 107 && y > 200 && y < 207 && !(x == 104 && y == 204);
                const QRgb under = rgbAt(before, x, y);
                const QRgb expected = figure ? kRed : (c.pageKept ? under : (~under & 0xFFFFFFu));
                EXPECT_EQ(rgbAt(page, x, y), expected) << x << "," << y;
            }
        }
        EXPECT_EQ(rgbAt(page, 99, 204), rgbAt(before, 99, 204));
        EXPECT_EQ(rgbAt(page, 108, 204), rgbAt(before, 108, 204));
        EXPECT_EQ(surface.copyMode(), CopyMode::SrcCopy);
    }
}

TEST_F(StampTest, ReplayedStampIsScaledToThePage) {
    gml().StampPictures[5] = stampPicture(32, 32, 0xFFFFFF, 0x00FF00);
    gml().StampPictures[5].setPixel(1, 1, 0xFF00FF00u);  // fill the border so the figure spans the picture
    for (int i = 0; i < 32; ++i) {
        gml().StampPictures[5].setPixel(i, 31, 0xFF00FF00u);
        gml().StampPictures[5].setPixel(31, i, 0xFF00FF00u);
        if (i > 0) gml().StampPictures[5].setPixel(i, 0, 0xFF00FF00u);
        if (i > 0) gml().StampPictures[5].setPixel(0, i, 0xFF00FF00u);
    }
    gml().StampMasks[5] = makeStampMask(gml().StampPictures[5]);
    struct Case {
        int pageW, pageH;
        QRect covered;
    };
    const Case cases[] = {
        {841, 594, QRect(0, 0, 32, 32)},
        {1682, 297, QRect(0, 0, 64, 16)},
        {420, 297, QRect(0, 0, 16, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageW);
        setObjects("H\n5\n0_0\n!!\n");
        const QImage image = replayOnto(c.pageW, c.pageH);
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (rgbAt(image, x, y) != kWhite) ink |= QRect(x, y, 1, 1);
        EXPECT_EQ(ink, c.covered);
    }
}

TEST_F(StampTest, StampWithoutAPictureOrBeyondTheSlotsPaintsNothingButCounts) {
    gml().StampPictures[0] = stampPicture(8, 8, 0xFFFFFF, 0xFF0000);
    gml().StampMasks[0] = makeStampMask(gml().StampPictures[0]);
    setObjects("H\n1\n0_0\n!!\nH\n6\n0_0\n!!\nH\n-1\n0_0\n!!\nH\n2147483647\n0_0\n!!\nH\n0\n50000000_50000000\n!!\n");
    const QImage image = replayOnto(841, 594);
    EXPECT_EQ(gml().ObjectCount, 5);
    int ink = inkCount(image);
    EXPECT_EQ(ink, 6 * 6 - 1);  // only the last stamp's figure, at the middle of the page
    EXPECT_EQ(rgbAt(image, 422, 299), kRed);
}

}  // namespace
}  // namespace tv::test
