// The palette's start from the settings and the choices of tool, pen size, colour and text font.
#include "palette_fixture.h"

#include "dialogs/text_font_dialog.h"
#include "palette/color_shape.h"
#include "surface/colorref.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontDialog>
#include <QToolButton>
#include <cmath>

namespace tv::test {
namespace {

// The position plus one is the mode number the settings store: selLine at index 2 is mode 3,
// selCircleFill at index 6 is mode 7, selErase at index 8 is mode 9. The cases below rely on this
// numbering when they pair a mode with a button name.
const char* const kToolButtons[] = {"SelPen", "SelFont", "selLine", "selBox", "selBoxFill",
                                    "selCircle", "selCircleFill", "selStump", "selErase"};

// The names of the checked buttons among `names`.
template <size_t N>
QStringList checkedAmong(TWriteForm& form, const char* const (&names)[N]) {
    // The result keeps the order of `names`. Comparing it with a one-element list therefore proves
    // two things at once: the expected button is down and no other one in the group is.
    QStringList out;
    // A name without a matching button is passed over silently, so a missing button looks the same
    // as an unchecked one here.
    for (const char* name : names)
        if (auto* b = form.findChild<QAbstractButton*>(QLatin1String(name)); b && b->isChecked()) out << name;
    return out;
}

// Every captioned button of the palette shows its caption whole: the size its picture and text
// need fits the button (カスタムカラー used to be cut to カス…ラー).
TEST_F(PaletteTest, ButtonCaptionsAreShownWhole) {
    makeForm();
    for (const char* name : {"btnColor", "btnClose"}) {
        auto* button = control<QToolButton>(name);
        ASSERT_NE(button, nullptr) << name;
        // The caption of btnColor has two lines, so the height has to fit as well as the width.
        EXPECT_LE(button->sizeHint().width(), button->width()) << name << " " << button->text().toStdString();
        EXPECT_LE(button->sizeHint().height(), button->height()) << name;
    }
}

// The settings are filled in before makeForm(), because the form takes its start values from them
// while it is built. What it corrects on the way goes back into the settings, so both sides are
// compared.
TEST_F(PaletteTest, StartRestoresToolSizeAndColourAndStoresOutOfRangeValuesAsOne) {
    struct Case {
        int mode, pensize;
        Tool tool;
        int storedMode;  // what the settings hold afterwards
        int size;
        const char* toolButton;
    };
    // Modes 1 to 9 and sizes 1 to 5 are kept. A value outside falls back to 1 and is not clamped
    // to the nearer end: mode 10 becomes 1, not 9, and size 6 becomes 1, not 5. Tool and size are
    // corrected in the same start, as the first three rows show.
    const Case cases[] = {
        {10, 0, Tool::Pen, 1, 1, "SelPen"},  // the hidden move tool and an unset size
        {0, 6, Tool::Pen, 1, 1, "SelPen"},
        {-3, -1, Tool::Pen, 1, 1, "SelPen"},
        {2, 2, Tool::Text, 2, 2, "SelFont"},
        {5, 3, Tool::FilledBox, 5, 3, "selBoxFill"},
        {9, 5, Tool::Eraser, 9, 5, "selErase"},
    };
    const char* const sizes[] = {"btnPenSize1", "btnPenSize2", "btnPenSize3", "btnPenSize4", "btnPenSize5"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pensize " << c.pensize);
        settings.Palette.mode = c.mode;
        settings.Palette.pensize = c.pensize;
        // 8388736 is 0x800080, red 128 and blue 128 without green. It differs from the default
        // black, so finding it afterwards shows that the setting was read.
        settings.Palette.color = 8388736;
        // The drawing state outlives a form. Without this reset, the tool and size left by the
        // previous case could satisfy the checks below even if the new form set nothing.
        drawing() = DrawingState{};
        TWriteForm& f = makeForm();
        EXPECT_EQ(drawing().DrawTool, c.tool);
        EXPECT_EQ(settings.Palette.mode, c.storedMode);
        EXPECT_EQ(checkedAmong(f, kToolButtons), QStringList{c.toolButton});
        EXPECT_EQ(drawing().PenSize, c.size);
        EXPECT_EQ(settings.Palette.pensize, c.size);
        // Sizes count from 1 and the array from 0: size 3 expects sizes[2], which is btnPenSize3.
        EXPECT_EQ(checkedAmong(f, sizes), QStringList{QString::fromLatin1(sizes[c.size - 1])});
        EXPECT_EQ(drawing().DrawColor, 8388736);
        EXPECT_EQ(control<ColorShape>("NowColor")->colorRef(), 8388736);
    }
}

TEST_F(PaletteTest, StartPlacesTheWindowAndAppliesStayOnTop) {
    settings.Form.left2 = 37;
    settings.Form.top2 = 81;
    // Both values are tried, so a fixed default for the window flag cannot pass.
    for (bool onTop : {true, false}) {
        SCOPED_TRACE(onTop);
        settings.Form.stayontop = onTop;
        TWriteForm& f = makeForm();
        EXPECT_EQ(f.pos(), QPoint(37, 81));
        EXPECT_EQ(control<QToolButton>("btnOnTop")->isChecked(), onTop);
        EXPECT_EQ(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        // Bringing the button into its start position must not count as a click that switches the
        // setting over.
        EXPECT_EQ(settings.Form.stayontop, onTop);
        // Building the palette leaves it hidden; showing it is a separate step.
        EXPECT_TRUE(f.isHidden());
    }
}

TEST_F(PaletteTest, StartGivesTheTextBoxTheStoredFontAndStyleSum) {
    struct Case {
        int style;
        bool bold, italic, underline, strikeOut;
    };
    // The style is a sum of 1 for bold, 2 for italic, 4 for underline and 8 for strike-out, so 5
    // is bold with underline and 10 is italic with strike-out. Sums outside 0 to 15 give a plain
    // font. The -1 row matters most: as a bit pattern it has all four bits set, so merely masking
    // the bits would turn everything on.
    const Case cases[] = {
        {5, true, false, true, false},
        {10, false, true, false, true},
        {15, true, true, true, true},
        {16, false, false, false, false},
        {0, false, false, false, false},
        {-1, false, false, false, false},
    };
    // The settings hold the face name as code page 932 bytes, while QFont works with Unicode; the
    // family check below therefore covers the conversion too.
    settings.Palette.fontname = toCp932(QStringLiteral("ＭＳ 明朝"));
    settings.Palette.fontsize = 14;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        settings.Palette.fontstyle = c.style;
        // The host collects the fonts handed to the text box. Emptying the list first lets the
        // size check prove that one start hands over exactly one font.
        host.textFonts.clear();
        TWriteForm& f = makeForm();
        // This has to stop the test on failure, because back() on an empty vector is undefined.
        ASSERT_EQ(host.textFonts.size(), 1u);
        const QFont& font = host.textFonts.back();
        EXPECT_EQ(font.family(), QStringLiteral("ＭＳ 明朝"));
        EXPECT_EQ(font.pointSize(), 14);
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_EQ(font.underline(), c.underline);
        EXPECT_EQ(font.strikeOut(), c.strikeOut);
        EXPECT_EQ(f.textFont(), font);
    }
}

TEST_F(PaletteTest, ClickingAToolOrSizeChoosesItAloneAndStoresIt) {
    TWriteForm& f = makeForm();
    // Stands in for a text box that is open when the tool is changed; the click below has to close
    // it.
    host.textBoxShown = true;
    QTest::mouseClick(control("selCircleFill"), Qt::LeftButton);
    EXPECT_EQ(drawing().DrawTool, Tool::FilledCircle);
    EXPECT_EQ(settings.Palette.mode, 7);
    EXPECT_EQ(checkedAmong(f, kToolButtons), QStringList{"selCircleFill"});
    // Choosing a tool commits and hides a text being typed.
    EXPECT_FALSE(host.textBoxShown);

    QTest::mouseClick(control("selLine"), Qt::LeftButton);
    EXPECT_EQ(drawing().DrawTool, Tool::Line);
    EXPECT_EQ(settings.Palette.mode, 3);
    EXPECT_EQ(checkedAmong(f, kToolButtons), QStringList{"selLine"});

    QTest::mouseClick(control("btnPenSize4"), Qt::LeftButton);
    EXPECT_EQ(drawing().PenSize, 4);
    EXPECT_EQ(settings.Palette.pensize, 4);
    QTest::mouseClick(control("btnPenSize2"), Qt::LeftButton);
    EXPECT_EQ(drawing().PenSize, 2);
    EXPECT_EQ(settings.Palette.pensize, 2);
    // Size 4 was chosen just before size 2, so its button must have come up again.
    EXPECT_FALSE(control<QAbstractButton>("btnPenSize4")->isChecked());
    // The size does not touch the tool, nor the tool the size.
    EXPECT_EQ(drawing().DrawTool, Tool::Line);
}

TEST_F(PaletteTest, LeftPressOnASwatchTakesItsColourOtherButtonsChangeNothing) {
    // Colours are stored with red in the lowest byte, then green, then blue: 16711680 is 0xFF0000,
    // which is blue here and not red. In the same way 255 is red and 65535, red plus green, is
    // yellow.
    settings.Palette.color = 16711680;  // blue
    makeForm();
    auto* red = control<ColorShape>("Shape11");
    auto* yellow = control<ColorShape>("Shape14");
    ASSERT_EQ(red->colorRef(), 255);
    ASSERT_EQ(yellow->colorRef(), 65535);

    // The start colour is blue and the swatch red, so a button that wrongly took the colour would
    // show in all three places.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(red, button, {}, QPoint(8, 8));
        EXPECT_EQ(drawing().DrawColor, 16711680);
        EXPECT_EQ(settings.Palette.color, 16711680);
        EXPECT_EQ(control<ColorShape>("NowColor")->colorRef(), 16711680);
    }
    // Only a press is sent, with no release: the colour is taken as soon as the button goes down.
    QTest::mousePress(yellow, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(drawing().DrawColor, 65535);
    EXPECT_EQ(settings.Palette.color, 65535);
    EXPECT_EQ(control<ColorShape>("NowColor")->colorRef(), 65535);
}

TEST_F(PaletteTest, TheFourteenSwatchesHoldTheSixteenColourPaletteInTwoColumns) {
    makeForm();
    // Two of the sixteen basic colours have no swatch: bright green (65280) and cyan (16776960).
    const int colours[14] = {16777215, 8421504, 12632256, 0, 128, 32896, 32768,
                             8388608, 8388736, 255, 8421376, 16711935, 65535, 16711680};
    for (int i = 0; i < 14; ++i) {
        // The names start at Shape2, so index 9 is Shape11, the red swatch, and index 12 is
        // Shape14, the yellow one.
        auto* swatch = control<ColorShape>(QStringLiteral("Shape%1").arg(i + 2).toLatin1().constData());
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->colorRef(), colours[i]) << i;
        // Swatches are 17 pixels wide but stand 16 apart, so neighbours overlap by one pixel and
        // share a frame line. Index 13 is in the right column of the seventh row, at x 24 and y 16
        // + 16 * 6 = 112.
        EXPECT_EQ(swatch->geometry(), QRect(i % 2 == 0 ? 8 : 24, 16 + 16 * (i / 2), 17, 17)) << i;
    }
}

TEST_F(PaletteTest, ColourDialogOkStoresTheColourCancelKeepsIt) {
    settings.Palette.color = 128;
    makeForm();
    // The answer is queued before the click, since the click opens the dialog and needs the answer
    // at once.
    dialogs.colorAnswers.push_back(QColor(0x12, 0x34, 0x56));
    QTest::mouseClick(control("btnColor"), Qt::LeftButton);
    // The stored 128 sits in the lowest byte, so the dialog must open on dark red, not dark blue.
    EXPECT_EQ(dialogs.lastColorInitial, QColor(128, 0, 0));
    EXPECT_EQ(drawing().DrawColor, rgbRef(0x12, 0x34, 0x56));
    // Red 0x12 goes lowest and blue 0x56 highest, which gives 0x563412. Three different bytes make
    // a swapped order visible.
    EXPECT_EQ(settings.Palette.color, 0x563412);
    EXPECT_EQ(control<ColorShape>("NowColor")->colorRef(), 0x563412);

    // An empty answer stands for Cancel.
    dialogs.colorAnswers.push_back(std::nullopt);
    QTest::mouseClick(control("btnColor"), Qt::LeftButton);
    EXPECT_EQ(drawing().DrawColor, 0x563412);
    EXPECT_EQ(settings.Palette.color, 0x563412);
}

TEST_F(PaletteTest, FontDialogOkStoresFaceSizeAndStyleSumCancelKeepsThem) {
    settings.Palette.fontname = toCp932(QStringLiteral("ＭＳ Ｐゴシック"));
    settings.Palette.fontsize = 9;
    settings.Palette.fontstyle = 1;
    makeForm();
    QFont chosen(QStringLiteral("ＭＳ 明朝"));
    chosen.setPointSize(20);
    chosen.setItalic(true);
    chosen.setStrikeOut(true);
    dialogs.fontAnswers.push_back(chosen);
    QTest::mouseClick(control("FontSetting"), Qt::LeftButton);
    // The dialog opened with the start font, on the installed family it is drawn with.
    EXPECT_EQ(dialogs.lastFontInitial.family(), QStringLiteral("IPAPGothic"));
    EXPECT_TRUE(dialogs.lastFontInitial.bold());
    EXPECT_EQ(settings.Palette.fontname, toCp932(QStringLiteral("ＭＳ 明朝")));
    EXPECT_EQ(settings.Palette.fontsize, 20);
    // Italic 2 plus strike-out 8. The bold 1 from the start is gone, so the sum is built afresh
    // from the chosen font and not added to the old one.
    EXPECT_EQ(settings.Palette.fontstyle, 10);
    // One font came from the start and one from OK.
    ASSERT_EQ(host.textFonts.size(), 2u);
    EXPECT_EQ(host.textFonts.back(), chosen);

    dialogs.fontAnswers.push_back(std::nullopt);
    QTest::mouseClick(control("FontSetting"), Qt::LeftButton);
    // The dialog is expected to open on the installed IPAMincho although the stored face is ＭＳ 明朝;
    // size and style carry over unchanged.
    QFont shown = chosen;
    shown.setFamily(QStringLiteral("IPAMincho"));
    EXPECT_EQ(dialogs.lastFontInitial, shown);
    EXPECT_EQ(settings.Palette.fontstyle, 10);
    EXPECT_EQ(host.textFonts.size(), 2u);

    // Only the size changed: the stored face name stays, in the settings and on the text box.
    shown.setPointSize(11);
    dialogs.fontAnswers.push_back(shown);
    QTest::mouseClick(control("FontSetting"), Qt::LeftButton);
    EXPECT_EQ(settings.Palette.fontname, toCp932(QStringLiteral("ＭＳ 明朝")));
    EXPECT_EQ(settings.Palette.fontsize, 11);
    ASSERT_EQ(host.textFonts.size(), 3u);
    EXPECT_EQ(host.textFonts.back().family(), QStringLiteral("ＭＳ 明朝"));
}

// The font dialog offers a colour too; the text box takes it, and the next opening starts on it.
TEST_F(PaletteTest, FontDialogColourGoesToTheTextBox) {
    TWriteForm& f = makeForm();
    QFont chosen(QStringLiteral("ＭＳ 明朝"));
    chosen.setPointSize(14);
    dialogs.fontAnswers.push_back(chosen);
    dialogs.textColorAnswers.push_back(QColor(0, 0, 128));
    QTest::mouseClick(control("FontSetting"), Qt::LeftButton);
    EXPECT_EQ(dialogs.lastTextColorInitial, QColor(Qt::black)) << "the first opening starts on black";
    ASSERT_EQ(host.textColors.size(), 1u);
    EXPECT_EQ(host.textColors.back(), QColor(0, 0, 128));
    EXPECT_EQ(f.textColor(), QColor(0, 0, 128));
    // Text colour and drawing colour are separate: the dark blue goes to the text box only.
    EXPECT_EQ(drawing().DrawColor, 0) << "the drawing colour is the palette's own";

    dialogs.fontAnswers.push_back(std::nullopt);  // cancelled: nothing changes
    QTest::mouseClick(control("FontSetting"), Qt::LeftButton);
    EXPECT_EQ(dialogs.lastTextColorInitial, QColor(0, 0, 128));
    EXPECT_EQ(host.textColors.size(), 1u);
    EXPECT_EQ(f.textColor(), QColor(0, 0, 128));
}

// The real font dialog of the text tool: the font chooser with a colour list below it.
TEST(TextFontDialogTest, OffersTheBasicColoursAndTheStartingOne) {
    QFont start(QStringLiteral("IPAGothic"));
    start.setPointSize(15);
    struct Case { QColor start; int items; int index; };
    // A starting colour found in the list is selected there, red at index 9 for example. One that
    // is not, such as (1, 2, 3), is appended as a seventeenth entry at index 16, so the basic
    // colours keep their positions and index 12 is blue in all three cases.
    const Case cases[] = {{Qt::black, 16, 0}, {QColor(0xFF, 0, 0), 16, 9}, {QColor(1, 2, 3), 17, 16}};
    for (const Case& c : cases) {
        TextFontDialog dialog(start, c.start);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QComboBox* colors = dialog.colorList();
        ASSERT_TRUE(colors->isVisible());
        EXPECT_EQ(colors->count(), c.items);
        EXPECT_EQ(colors->currentIndex(), c.index);
        // Read before the list is touched: accepting the dialog at once must give back the
        // starting colour exactly.
        EXPECT_EQ(dialog.chosenColor(), c.start);
        EXPECT_EQ(dialog.chosenFont().pointSize(), 15);
        EXPECT_TRUE(dialog.fontChooser()->isVisible());
        colors->setCurrentIndex(12);  // blue
        EXPECT_EQ(dialog.chosenColor(), QColor(0, 0, 0xFF));
        dialog.reject();
    }
}

TEST_F(PaletteTest, CustomColourButtonCarriesItsPictureAndCaption) {
    makeForm();
    auto* button = control<QToolButton>("btnColor");
    EXPECT_EQ(button->text(), QStringLiteral("カスタム\nカラー"));  // on two lines, so it is shown whole
    EXPECT_FALSE(button->icon().isNull());
    // A tool button can hold a text and an icon and still draw only one of them, so the two styles
    // that hide one are ruled out as well.
    EXPECT_NE(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_NE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST_F(PaletteTest, WindowIsTheFixedToolWindowWithItsHints) {
    TWriteForm& f = makeForm();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("パレット"));
    EXPECT_EQ(f.size(), QSize(137, 407));
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_EQ(f.windowType(), Qt::Tool);
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    struct Hint {
        const char* name;
        const char16_t* hint;
    };
    // The third size hint has never had its digit.
    const Hint hints[] = {
        {"btnPenSize1", u"ペンサイズ　１"}, {"btnPenSize2", u"ペンサイズ　２"}, {"btnPenSize3", u"ペンサイズ　"},
        {"btnPenSize4", u"ペンサイズ　４"}, {"btnPenSize5", u"ペンサイズ　５"}, {"selStump", u"スタンプ"},
        {"selErase", u"消しゴム"}, {"SpeedButton7", u"元に戻す [Ctrl+Z]"}, {"btnClear", u"かきなぐりデータの初期化"},
        {"btnOnTop", u"パレットウィンドウを常に一番上に表示"}, {"FontSetting", u"文字出力のフォント設定"},
        {"btnClose", u"閉じる"},
    };
    for (const Hint& h : hints) {
        QWidget* w = control(h.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->toolTip(), QString::fromUtf16(h.hint)) << h.name;
    }
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// A swatch drawn at 100 %, 150 % and 200 %: its colour stays inside its black frame, and a white
// one shows a grey edge inside the frame.
TEST(ColorShapeTest, TheColourStaysInsideTheFrameAtEveryScale) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        for (const int ref : {255, 16777215}) {
            ColorShape swatch(ref, nullptr);
            swatch.resize(17, 17);
            // At 150 % the 17 units cover 25.5 device pixels, so the image is rounded up to 26 and
            // its last row and column are only half covered. The ring check below therefore stays
            // on the top and left edges and stops one pixel short.
            const int side = static_cast<int>(std::ceil(17 * scale));
            QImage image(side, side, QImage::Format_RGB32);
            // Green is neither the frame nor a tested colour, so a pixel left unpainted fails the
            // frame and centre checks.
            image.fill(Qt::green);
            // With the ratio set, the swatch still paints in its own 17 units and the scaling
            // happens in the painter, as on a scaled screen.
            image.setDevicePixelRatio(scale);
            swatch.render(&image);
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", colour " << ref);
            const QRgb colour = colorFromRef(ref).rgb() & 0xFFFFFF;
            // The outer ring of device pixels is the frame: black, never the swatch's colour.
            for (int i = 0; i < side - 1; ++i) {
                for (const QPoint p : {QPoint(i, 0), QPoint(0, i)}) {
                    EXPECT_EQ(image.pixel(p) & 0xFFFFFF, 0u) << p.x() << "," << p.y();
                }
            }
            EXPECT_EQ(image.pixel(side / 2, side / 2) & 0xFFFFFF, colour);
            if (ref == 16777215) {
                // Just inside the frame, within the next two pixels of the window: grey.
                bool grey = false;
                // The range grows with the scale: pixels 1 to 2 at 100 %, 1 to 3 at 150 % and 1 to
                // 4 at 200 %.
                for (int x = 1; x < 1 + static_cast<int>(std::ceil(2 * scale)); ++x) {
                    const QRgb c = image.pixel(x, side / 2) & 0xFFFFFF;
                    // One pixel that is neither black nor white is enough, because the exact shade
                    // and place of the edge may shift with the scale.
                    grey = grey || (c != 0 && c != colour);
                }
                EXPECT_TRUE(grey);
            }
        }
    }
}

}  // namespace
}  // namespace tv::test
