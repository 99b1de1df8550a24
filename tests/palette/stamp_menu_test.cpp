// The stamp menu of the palette and the stamp pictures the program ships.
#include "palette_fixture.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

namespace tv::test {
namespace {

// Slots count from zero, so the six shipped files run from 0_STUMP.BMP to 5_STUMP.BMP.
QString shippedStamp(int slot) {
    return QStringLiteral(TV_SOURCE_DIR "/data/calendar/%1_STUMP.BMP").arg(slot);
}

class StampMenuTest : public PaletteTest {
protected:
    // The object names count from one while slots count from zero: slot 0 is mniSt1. The form must
    // have been made before this is called.
    QAction* item(int slot) {
        return form->mnuStump->findChild<QAction*>(QStringLiteral("mniSt%1").arg(slot + 1));
    }
    // Captions are returned instead of a count, so that a failure names the items concerned.
    QStringList enabledItems() {
        QStringList out;
        for (int slot = 0; slot < 6; ++slot)
            if (item(slot)->isEnabled()) out << item(slot)->text();
        return out;
    }
    QStringList checkedItems() {
        QStringList out;
        for (int slot = 0; slot < 6; ++slot)
            if (item(slot)->isChecked()) out << item(slot)->text();
        return out;
    }
};

TEST_F(StampMenuTest, OnlyTheSlotsWithAPictureAreEnabledWhenTheMenuOpens) {
    QTemporaryDir dir;
    // Slot 2 alone gets a file, which leaves the other five slots without a picture.
    ASSERT_TRUE(QFile::copy(shippedStamp(2), dir.filePath(QStringLiteral("2_STUMP.BMP"))));
    LoadStampPictures(dir.path() + QLatin1Char('/'));
    TWriteForm& f = makeForm();
    f.show();
    // A tool other than the stamp is set first, so that a click that changes the tool can be told
    // from one that does not.
    drawing().DrawTool = Tool::Pen;

    // The right button opens the menu without choosing the stamp tool.
    QTest::mouseClick(control("selStump"), Qt::RightButton);
    ASSERT_TRUE(f.mnuStump->isVisible());
    EXPECT_EQ(enabledItems(), QStringList{QStringLiteral("？マーク")});
    EXPECT_EQ(drawing().DrawTool, Tool::Pen);
    f.mnuStump->hide();

    // With every picture loaded every item is enabled at the next opening.
    LoadStampPictures(QStringLiteral(TV_SOURCE_DIR "/data/calendar/"));
    // The pictures were loaded while the menu was closed, so the items must be brought up to date
    // as it opens.
    QTest::mouseClick(control("selStump"), Qt::LeftButton);
    ASSERT_TRUE(f.mnuStump->isVisible());
    EXPECT_EQ(enabledItems().size(), 6);
    // A left click also chooses the stamp tool.
    EXPECT_EQ(drawing().DrawTool, Tool::Stamp);
    EXPECT_EQ(settings.Palette.mode, 8);
    f.mnuStump->hide();
    f.hide();
}

TEST_F(StampMenuTest, ChoosingAnItemMarksItAloneAndSetsTheStampIndex) {
    makeForm();
    const QStringList captions{QStringLiteral("バツ"), QStringLiteral("チェック"), QStringLiteral("？マーク"),
                               QStringLiteral("！マーク"), QStringLiteral("完"), QStringLiteral("時計")};
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(item(slot)->text(), captions[slot]);
    // The fixture resets the drawing state before each test, and the first slot is the one marked
    // in a new form.
    EXPECT_EQ(checkedItems(), QStringList{QStringLiteral("バツ")});

    // Triggering the action takes the path of a user's choice without opening the menu.
    item(4)->trigger();
    EXPECT_EQ(drawing().StampIndex, 4);
    EXPECT_EQ(checkedItems(), QStringList{QStringLiteral("完")});
    item(1)->trigger();
    EXPECT_EQ(drawing().StampIndex, 1);
    EXPECT_EQ(checkedItems(), QStringList{QStringLiteral("チェック")});
    // Choosing a stamp leaves the tool alone.
    EXPECT_EQ(drawing().DrawTool, Tool::Pen);
}

TEST_F(StampMenuTest, MenuOpensBelowTheStampButtonFromTheWindowsOuterCorner) {
    settings.Form.left2 = 200;
    settings.Form.top2 = 150;
    TWriteForm& f = makeForm();
    f.show();
    // The frame includes the title bar and borders, and the offset is measured from there and not
    // from the client area.
    const QPoint corner = f.frameGeometry().topLeft();
    // BoxPen (0, 8) + selStump (106, 17), then the button's height 25 and 20 more.
    const QPoint expected = corner + QPoint(0 + 106, 8 + 17 + 25 + 20);
    EXPECT_EQ(f.stampMenuPoint(), expected);
    // The middle button opens the menu as well.
    QTest::mouseClick(control("selStump"), Qt::MiddleButton);
    ASSERT_TRUE(f.mnuStump->isVisible());
    EXPECT_EQ(f.mnuStump->pos(), expected);
    f.mnuStump->hide();

    // The point has to follow the window: with the frame at (40, 60) the menu belongs at (146,
    // 130).
    f.move(40, 60);
    EXPECT_EQ(f.stampMenuPoint(), f.frameGeometry().topLeft() + QPoint(106, 70));
    f.hide();
}

TEST(ShippedStamps, AreTwentyFourBitBitmapsOnWhite) {
    for (int slot = 0; slot < 6; ++slot) {
        SCOPED_TRACE(slot);
        QFile file(shippedStamp(slot));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file header of 14 bytes and the info header of 40 make 54, so a longer file has
        // something after them.
        ASSERT_GT(bytes.size(), 54);
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        // The bit count is a 16-bit little-endian number at offset 28. The casts to unsigned char
        // keep a byte of 128 or more from turning negative before it is combined.
        const int bitCount = static_cast<unsigned char>(bytes[28]) | (static_cast<unsigned char>(bytes[29]) << 8);
        EXPECT_EQ(bitCount, 24);

        QImage picture;
        ASSERT_TRUE(picture.loadFromData(bytes, "BMP"));
        EXPECT_GE(picture.width(), 32);
        EXPECT_LE(picture.width(), 48);
        EXPECT_GE(picture.height(), 32);
        EXPECT_LE(picture.height(), 48);
        EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
        // A coloured figure that the mask keeps.
        int figure = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != qRgb(255, 255, 255)) ++figure;
        // More than a tenth of the picture must be coloured: for 32 x 32 the integer division
        // gives 102, so at least 103 pixels.
        EXPECT_GT(figure, picture.width() * picture.height() / 10);
    }
}

}  // namespace
}  // namespace tv::test
