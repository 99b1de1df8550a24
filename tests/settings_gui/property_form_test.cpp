// The settings dialog's handlers, driven through its controls: spin boxes, colour, font and folder
// dialogs, the title band preview, the holiday switch, the reset buttons, the pages and their layout.
#include "property_form_fixture.h"

#include "settings/gui/color_swatch.h"
#include "settings/gui/spin_edit.h"
#include "dialogs/dialogs.h"
#include "surface/colorref.h"
#include "surface/fonts.h"

#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QComboBox>
#include <QDir>
#include <QToolButton>
#include <QFileDialog>
#include <QListView>
#include <QScreen>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace tv::test {
namespace {

// The titles are compared as one ordered list, so the page order is part of the check. Other tests
// rely on it when they switch pages by index, for example index 1 for "カレンダー日付".
TEST_F(PropertyFormTest, IsTheStylePropertiesDialogAndOpensOnTheGeneralPage) {
    open();
    EXPECT_EQ(form->windowTitle(), "スタイルプロパティ");
    EXPECT_GE(form->width(), 560);
    EXPECT_GE(form->height(), 336);
    QStringList titles;
    for (int i = 0; i < pages()->count(); ++i) titles << pages()->tabText(i);
    EXPECT_EQ(titles, (QStringList{"全般", "カレンダー日付", "曜日ヘッダー", "祝祭日", "その他", "予定"}));
    EXPECT_EQ(pages()->currentIndex(), 0);
}

// One form object is closed and opened again. open() loads the settings each time, so the page
// must survive both the cancel and the reload.
TEST_F(PropertyFormTest, ALaterOpeningShowsThePageShownWhenTheDialogLastClosed) {
    open();
    showPageOf(control("cmbYobiStyle"));
    // click() first brings forward the page that holds its button. A button outside the tabs
    // leaves the page as it is, which this test needs.
    click("btnCancel");
    open();
    EXPECT_EQ(pages()->tabText(pages()->currentIndex()), "曜日ヘッダー");
}

// Typing into a spin box and leaving it with a click on OK.
struct TypedCase {
    // The object name of the SpinEdit, by which control() finds it.
    const char* box;
    // The setting's name in the Style section, read back through styleText().
    const char* key;
    const char* keys;    // typed after selecting the old text
    const char* stored;  // what OK stores
};

// The cases pin a range and a length for each box. "95" typed in edYmSize ends at its top, 90, and
// "5" at its bottom, 12. In edHindent "+100" stops after three characters as "+10" and so gives
// 10, while "100" fits and stays 100. spHosei takes one character and ends at 7.
TEST_F(PropertyFormTest, TypedSpinBoxTextIsFilteredAndBroughtIntoRangeWhenTheBoxLosesFocus) {
    const TypedCase cases[] = {
        {"edYmSize", "YMAreaSize", "95", "90"},
        {"edYmSize", "YMAreaSize", "5", "12"},
        {"edYmSize", "YMAreaSize", "1234", "90"},   // at most three characters: 123
        {"edYmSize", "YMAreaSize", "4a0", "40"},    // letters are refused
        {"edYmSize", "YMAreaSize", "+50", "50"},    // the sign the filter lets through is not stored
        {"edVindent", "CalNumVIndent", "1.5", "2"},  // a fraction rounds, a half to the even number
        {"edVindent", "CalNumVIndent", "2.5", "2"},
        {"edVindent", "CalNumVIndent", "-7", "0"},
        {"edVindent", "CalNumVIndent", "5-", "0"},   // no number at all: the bottom of the range
        {"edHindent", "CalNumHIndent", "+100", "10"},
        {"edHindent", "CalNumHIndent", "100", "100"},
        {"edHindent", "CalNumHIndent", "007", "7"},
        {"spHosei", "BugHosei", "9", "7"},
        {"spHosei", "BugHosei", "34", "3"},          // at most one character
        {"spHosei", "BugHosei", "+", "0"},
    };
    // Each round loads what the round before stored. That does no harm, because the whole text is
    // replaced before anything is checked.
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " <- " + c.keys);
        open();
        auto* box = control<SpinEdit>(c.box);
        ASSERT_NE(box, nullptr);
        showPageOf(box);
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        // The old text has to be selected so that the first key replaces it. Otherwise the new
        // keys would be added to it and the length limit would refuse some of them.
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.keys));
        // The mouse click takes the focus from the box before OK stores, so the text is corrected
        // on leaving the box. This depends on open() having made the form the active window.
        click("btnOK");
        EXPECT_EQ(box->text().toStdString(), c.stored) << "the box shows what is stored";
        EXPECT_EQ(styleText(c.key), c.stored);
    }
}

// Full-width digits committed by an input method are the number they show while the box is still
// being edited: the arrows step from it and the title band's preview follows it.
TEST_F(PropertyFormTest, FullWidthDigitsAreTheNumberForTheArrowsAndThePreview) {
    // The starting value is far from 50, so an arrow step or a preview still based on the loaded
    // text would give a clearly different result.
    setStyle("YMAreaSize", "10");
    open();
    auto* box = control<SpinEdit>("edYmSize");
    showPageOf(box);
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    // The event delivers the whole string at once, without key presses, so the filter for typed
    // keys does not see it.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("５０"));
    QApplication::sendEvent(box, &commit);
    ASSERT_EQ(box->text(), QString::fromUtf8("５０"));
    // value() reads the number from the text as it stands. The box has not lost the focus, so the
    // full-width digits are still in it.
    EXPECT_EQ(box->value(), 50);
    EXPECT_EQ(control("spYm")->height(), 25) << "the preview: half the percentage";
    // The step goes from 50 to 51 and writes the new text in ordinary digits.
    QTest::mouseClick(box->findChild<QToolButton*>(QStringLiteral("up")), Qt::LeftButton);
    EXPECT_EQ(box->text(), QStringLiteral("51"));
}

// Text reaches a box by other routes than the key filter: an input method commits whole words
// (full-width digits among them), the clipboard pastes anything. Leaving the box, or OK, still
// leaves a whole number in range.
TEST_F(PropertyFormTest, TextFromAnyInputRouteBecomesAWholeNumberInRange) {
    // Each case pairs a way in, which decides what the key filter gets to see, with a way out,
    // which decides whether the focus leaves the box before OK stores.
    enum class Route { InputMethod, Paste };
    enum class Leave { ByFocus, ByOk };
    struct Case { Route route; Leave leave; const char* box; const char* key; const char* input; const char* stored; };
    // Text that is a number goes to the nearest end of the range, even with twenty digits, which
    // is more than a 64-bit integer holds. Text that is no number, such as "三", "12abc" or an
    // empty text, gives the bottom: 0 for spHosei and edVindent, 12 for edYmSize.
    const Case cases[] = {
        {Route::InputMethod, Leave::ByFocus, "edYmSize", "YMAreaSize", "５０", "50"},
        {Route::InputMethod, Leave::ByOk, "edYmSize", "YMAreaSize", "＋５０", "50"},
        {Route::InputMethod, Leave::ByFocus, "edHindent", "CalNumHIndent", "９９９", "100"},
        {Route::InputMethod, Leave::ByOk, "edVindent", "CalNumVIndent", "１．５", "2"},
        {Route::InputMethod, Leave::ByFocus, "spHosei", "BugHosei", "三", "0"},
        {Route::Paste, Leave::ByFocus, "edYmSize", "YMAreaSize", "+50", "50"},
        {Route::Paste, Leave::ByOk, "edYmSize", "YMAreaSize", " 33 ", "33"},
        {Route::Paste, Leave::ByOk, "edVindent", "CalNumVIndent", "12abc", "0"},
        {Route::Paste, Leave::ByFocus, "edHindent", "CalNumHIndent", "99999999999999999999", "100"},
        {Route::Paste, Leave::ByOk, "edHindent", "CalNumHIndent", "-99999999999999999999", "0"},
        {Route::Paste, Leave::ByFocus, "edYmSize", "YMAreaSize", "", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " <- " + c.input);
        // No case expects 40, so a round whose OK stored nothing would fail instead of passing on
        // a leftover value.
        setStyle(c.key, "40");
        // The form is shared by all rounds. With the result set back, the Accepted checked below
        // can come only from this round's OK.
        form->setResult(QDialog::Rejected);
        open();
        auto* box = control<SpinEdit>(c.box);
        showPageOf(box);
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        box->selectAll();
        const QString input = QString::fromUtf8(c.input);
        if (c.route == Route::InputMethod) {
            QInputMethodEvent commit;
            commit.setCommitString(input);
            QApplication::sendEvent(box, &commit);
        } else {
            // The paste goes through the clipboard and the real Ctrl+V shortcut. With the old text
            // selected, pasting an empty text clears the box.
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        // The text must arrive unchanged, twenty digits included. The limit of three characters
        // therefore holds for typed keys and not for pasted or committed text.
        ASSERT_EQ(box->text(), input) << "the route put the text into the box";
        if (c.leave == Leave::ByFocus) {
            // Focus moves on to the next control, as Tab or a click elsewhere does.
            QTest::keyClick(box, Qt::Key_Tab);
            ASSERT_FALSE(box->hasFocus());
            // Checked before OK is clicked, so the correction is shown to come from the loss of
            // focus alone.
            EXPECT_EQ(box->text().toStdString(), c.stored);
            click("btnOK");
        } else {
            // No focus change comes before the storing here, so OK itself has to bring the text
            // into range.
            QTest::keyClick(box, Qt::Key_Return);  // OK while the box keeps the focus
        }
        ASSERT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(styleText(c.key), c.stored);
    }
}

// The rule is a static function, tested without a form. It takes the text, the two ends of the
// range and the decimal point character, so the result for "1,5" does not depend on the locale of
// the machine.
TEST(SpinEditRule, EveryTextStandsForAWholeNumberInTheRange) {
    struct Case { const char* text; QChar point; int expected; };
    // A half goes to the even neighbour: 1.5 and 2.5 both give 2, 3.5 gives 4. "1,5" is 2 when the
    // point is a comma, and no number, hence 0, when it is a full stop. An exponent is refused
    // too: "1e2" gives 0, not 100.
    const Case cases[] = {
        {"50", '.', 50}, {"+50", '.', 50}, {"-5", '.', 0}, {"050", '.', 50}, {" 40\t", '.', 40},
        {"５０", '.', 50}, {"－５", '.', 0}, {"٥٠", '.', 50},     // full-width and Arabic-Indic digits
        {"1.5", '.', 2}, {"2.5", '.', 2}, {"3.5", '.', 4}, {"7.", '.', 7}, {".6", '.', 1}, {"1,5", ',', 2},
        {"1,5", '.', 0}, {"1e2", '.', 0}, {"", '.', 0}, {"-", '.', 0}, {"+-5", '.', 0}, {"5 5", '.', 0},
        {"100", '.', 100}, {"101", '.', 100}, {"99999999999999999999", '.', 100},
        {"-99999999999999999999", '.', 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpinEdit::wholeNumberIn(QString::fromUtf8(c.text), 0, 100, c.point), c.expected) << c.text;
    }
    // With a range that does not start at 0, text that is no number gives 12 and not 0. The number
    // 5 gives 12 as well, because it lies below the range.
    EXPECT_EQ(SpinEdit::wholeNumberIn("abc", 12, 90), 12);
    EXPECT_EQ(SpinEdit::wholeNumberIn("5", 12, 90), 12);
}

// The Return key is sent to the box itself, so the dialog's OK has to be reached from inside the
// box while 95 is still uncorrected.
TEST_F(PropertyFormTest, OkByTheEnterKeyAlsoBringsTheTypedValueIntoRange) {
    open();
    auto* box = control<SpinEdit>("edYmSize");
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClicks(box, "95");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // This field is held as text, which is why a setting such as "x" can be loaded into the box at
    // all.
    EXPECT_EQ(ini.YMAreaSize, "90");
}

TEST_F(PropertyFormTest, SpinBoxArrowsStepWithinTheRange) {
    // One below the top, so the first click reaches 100 and the second must leave it there.
    setStyle("CalNumVIndent", "99");
    setStyle("YMAreaSize", "x");
    open();
    showPageOf(control("edVindent"));
    // The arrows are child buttons of the SpinEdit, found by object name. The search starts at the
    // box because the other boxes have a child of the same name.
    auto* up = control<SpinEdit>("edVindent")->findChild<QAbstractButton*>("up");
    ASSERT_NE(up, nullptr);
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(control<SpinEdit>("edVindent")->text(), "100");
    // A text that is no number steps from the bottom of the range.
    showPageOf(control("edYmSize"));
    QTest::mouseClick(control<SpinEdit>("edYmSize")->findChild<QAbstractButton*>("up"), Qt::LeftButton);
    // "x" counts as the bottom of the range, 12, and one step up from there is 13.
    EXPECT_EQ(control<SpinEdit>("edYmSize")->text(), "13");
}

TEST_F(PropertyFormTest, TitleBandPreviewIsHalfThePercentageHigh) {
    open();
    EXPECT_EQ(control("spMain")->size(), QSize(150, 50));
    auto* band = control("spYm");
    EXPECT_EQ(band->width(), 150);
    EXPECT_EQ(band->palette().color(QPalette::Window), QColor(Qt::blue));
    EXPECT_EQ(control("spMain")->palette().color(QPalette::Window), QColor(Qt::white));
    auto* box = control<SpinEdit>("edYmSize");
    // The order matters, since a text that is no number or lies outside 0 to 100 keeps the height
    // before it: "abc" stays at the 45 of "90", "150" at the 20 of "41", "-4" at the 50 of "100".
    // Odd percentages are cut, not rounded: 41 gives 20 and 25 gives 12.
    const std::pair<const char*, int> cases[] = {
        {"12", 6}, {"90", 45}, {"abc", 45}, {"41", 20}, {"150", 20}, {"0", 0}, {"100", 50}, {"-4", 50}, {"25", 12},
    };
    for (const auto& [text, height] : cases) {
        // Set directly, without a change of focus, so the text is not brought into 12 to 90. That
        // is how 0 and 100 reach the preview.
        box->setText(QString::fromLatin1(text));
        EXPECT_EQ(band->height(), height) << text;
    }
    // Loading sets the preview too.
    setStyle("YMAreaSize", "80");
    form->LoadFromSettings();
    EXPECT_EQ(band->height(), 40);
}

TEST_F(PropertyFormTest, ColourButtonsEditTheirOwnSwatchOnly) {
    // The swatches need different colours at the start, or a button that edits the wrong one could
    // go unnoticed.
    fillSample();
    open();
    for (auto* b : form->findChildren<QPushButton*>()) {
        const QString name = b->objectName();
        if (!name.startsWith("btn") || !name.contains("Col")) continue;
        // Button and swatch are paired by name: "btnTFontCol3" belongs to "spTFontCol3". A new
        // colour button has to follow this pattern or the test fails.
        const QString swatchName = "sp" + name.mid(3);
        auto* target = form->findChild<ColorSwatch*>(swatchName);
        ASSERT_NE(target, nullptr) << swatchName.toStdString();
        std::map<ColorSwatch*, int> before;
        for (auto* s : form->findChildren<ColorSwatch*>()) before[s] = s->colorRef();

        answers.colorAnswers.push_back(QColor(1, 2, 3));
        // click() on the button itself is used because the fixture's click() insists on a visible
        // button.
        b->click();  // hidden rows included
        EXPECT_EQ(answers.lastColorInitial, colorFromRef(before[target])) << name.toStdString();
        for (auto* s : form->findChildren<ColorSwatch*>()) {
            EXPECT_EQ(s->colorRef(), s == target ? rgbRef(1, 2, 3) : before[s])
                << name.toStdString() << " changed " << s->objectName().toStdString();
        }
        // The old colour goes back so that the next rounds again start with differing swatches. If
        // they had all become (1, 2, 3), a wrong change to the same colour would not show.
        target->setColorRef(before[target]);
    }
}

TEST_F(PropertyFormTest, ColourDialogStartsOnTheSwatchAndOnlyOkStoresItsChoice) {
    // Stored colours have red in the lowest byte. 0xFFC1C1 is blue FF, green C1 and red C1, which
    // the dialog gets as QColor(0xC1, 0xC1, 0xFF), and 0x00FFFF is yellow.
    ini.SetCalNumSatColor3(0xFFC1C1);
    ini.SetHoliColor4(0x00FFFF);
    // Without the holiday switch btnHoliCol2 is disabled and the click below would do nothing.
    ini.SetUseHolyday(1);
    open();
    // A cancelled dialog changes nothing.
    click("btnTFontCol3");
    EXPECT_EQ(answers.lastColorInitial, QColor(0xC1, 0xC1, 0xFF));
    EXPECT_EQ(control<ColorSwatch>("spTFontCol3")->colorRef(), 0xFFC1C1);
    // A confirmed one changes the swatch at once and the settings on OK.
    answers.colorAnswers.push_back(QColor(255, 0, 0));
    click("btnHoliCol2");
    EXPECT_EQ(answers.lastColorInitial, QColor(255, 255, 0));
    EXPECT_EQ(control<ColorSwatch>("spHoliCol2")->colorRef(), 0x0000FF);
    // The swatch has changed, but the settings keep the old colour until OK. Note the numbering:
    // spHoliCol2 edits HoliColor4.
    EXPECT_EQ(ini.HoliColor4, 0x00FFFF);
    click("btnOK");
    EXPECT_EQ(ini.HoliColor4, 0x0000FF);
    EXPECT_EQ(ini.CalNumSatColor3, 0xFFC1C1);
}

struct FontCase {
    const char* button;
    const char* nameKey;
    const char* sizeKey;
};

TEST_F(PropertyFormTest, FontDialogsStartOnTheStoredFontAndKeepFaceAndSizeOfTheChoice) {
    const FontCase cases[] = {
        {"btnCalFont", "CalNumFontName", "CalNumFontSize"},
        {"btnYobiFont", "YobiFontName", "YobiFontSize"},
        {"btnHoliFont", "HoliFontName", "HoliFontSize"},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.button);
        setStyle(c.nameKey, "ＭＳ 明朝");
        setStyle(c.sizeKey, "14");
        // btnHoliFont is enabled only with this switch on. The other two buttons do not need it.
        setStyle("UseHolyday", "1");
        open();
        click(c.button);  // cancelled
        // The dialog starts on the installed family the face is drawn with, which it can list.
        EXPECT_EQ(answers.lastFontInitial.family(), installedFamily(QStringLiteral("ＭＳ 明朝")));
        // This ties the test to a machine with the IPAMincho font installed, as the family used
        // for the stored face.
        EXPECT_EQ(answers.lastFontInitial.family(), QStringLiteral("IPAMincho"));
        EXPECT_EQ(answers.lastFontInitial.pointSize(), 14);

        // Only the size changed: the stored face name stays.
        answers.fontAnswers.push_back(QFont(QStringLiteral("IPAMincho"), 16));
        click(c.button);
        click("btnOK");
        EXPECT_EQ(styleText(c.nameKey), toCp932("ＭＳ 明朝"));
        EXPECT_EQ(styleText(c.sizeKey), "16");
        open();

        // Forty characters, to show that a face name is cut to 31. The limit counts characters and
        // not bytes: each of these takes two bytes in CP932.
        QFont chosen(QString(40, QChar(u'字')));
        chosen.setPointSize(20);
        chosen.setBold(true);
        answers.fontAnswers.push_back(chosen);
        click(c.button);
        EXPECT_EQ(styleText(c.nameKey), toCp932("ＭＳ 明朝")) << "nothing stored before OK";
        click("btnOK");
        EXPECT_EQ(fromCp932(styleText(c.nameKey)), QString(31, QChar(u'字')));
        EXPECT_EQ(styleText(c.sizeKey), "20");
    }
}

TEST_F(PropertyFormTest, FolderButtonsStartAtTheBoxTextAndReplaceItOnlyWhenConfirmed) {
    // The name is not ASCII on purpose. It has to survive being stored as CP932 and read back with
    // fromCp932().
    const QString chosen = dir.filePath("データ");
    ASSERT_TRUE(QDir().mkpath(chosen));
    setStyle("DataFolder", "/old/保存先");
    setStyle("BmpFolder", "/old/絵");
    open();
    click("btnSaveFolder");
    EXPECT_EQ(answers.lastFolderStart, "/old/保存先");
    EXPECT_EQ(control<QLineEdit>("edSaveFolder")->text(), "/old/保存先");
    answers.folderAnswers.push_back(chosen);
    click("btnSaveFolder");
    EXPECT_EQ(control<QLineEdit>("edSaveFolder")->text(), chosen);

    // The picture folder's box is never shown; its button works all the same.
    auto* bmp = control<QPushButton>("btnBmpFolder");
    answers.folderAnswers.push_back(chosen);
    // The button is pressed in code because it is hidden and the mouse cannot reach it.
    bmp->click();
    EXPECT_EQ(answers.lastFolderStart, "/old/絵");
    click("btnOK");
    EXPECT_EQ(fromCp932(ini.DataFolder), chosen);
    EXPECT_EQ(fromCp932(ini.BmpFolder), chosen);
}

TEST_F(PropertyFormTest, HolidaySwitchEnablesTheHolidayControlsWhichKeepTheirValues) {
    // These follow ckHolyday in both directions. The switch itself is not among them, since it
    // must stay usable when the rest is off.
    const char* const followers[] = {"GroupBox18", "GroupBox13", "btnHoliFont", "btnHoliCol1", "btnHoliCol2",
                                     "spHoliCol1", "spHoliCol2", "ckHoliCol1", "ckHoliCol2", "cmbVHoliset",
                                     "cmbHHoliset"};
    setStyle("UseHolyday", "0");
    setStyle("HoliHAlign", "1");
    setStyle("UseHoliColor2", "1");
    open();
    for (const char* name : followers) EXPECT_FALSE(control(name)->isEnabled()) << name;
    EXPECT_TRUE(control("ckHolyday")->isEnabled());

    auto* holyday = control<QCheckBox>("ckHolyday");
    showPageOf(holyday);
    // The click goes to the left edge, on the check mark. The default position is the middle of
    // the widget, which may lie beyond the caption and would then not switch it.
    QTest::mouseClick(holyday, Qt::LeftButton, {}, QPoint(6, holyday->height() / 2));
    ASSERT_TRUE(holyday->isChecked());
    for (const char* name : followers) EXPECT_TRUE(control(name)->isEnabled()) << name;
    // cmbVHoliset shows HoliHAlign, not HoliVAlign, as the 1 loaded above and the 2 stored below
    // both show.
    EXPECT_EQ(control<QComboBox>("cmbVHoliset")->currentIndex(), 1);

    // Switched off again, the disabled controls are still stored by OK.
    QTest::mouseClick(holyday, Qt::LeftButton, {}, QPoint(6, holyday->height() / 2));
    EXPECT_FALSE(control("cmbVHoliset")->isEnabled());
    // Setting the index in code works on a disabled box too, which gives OK a changed value to
    // store.
    control<QComboBox>("cmbVHoliset")->setCurrentIndex(2);
    click("btnOK");
    EXPECT_EQ(ini.UseHolyday, 0);
    EXPECT_EQ(ini.HoliHAlign, 2);
    EXPECT_EQ(ini.UseHoliColor2, 1);
}

// The two reset buttons take effect with OK, as every other change of the dialog: Cancel (or a
// later opening) forgets them.
TEST_F(PropertyFormTest, ResetButtonsStoreTheStandardPlaceWithOkOnly) {
    // The values all differ from the standard ones, so every field a button touches shows. left2
    // belongs to neither button and must come through unchanged.
    auto setPlace = [this] {
        ini.SetFormLeft(300);
        ini.SetFormTop(200);
        ini.SetFormWidth(1000);
        ini.SetFormHeight(700);
        ini.SetFormState(2);
        ini.SetFormLeft2(55);
    };
    setPlace();
    open();
    click("btnOrgSize");
    click("btnOrgPos");
    EXPECT_EQ(ini.Form.width, 1000) << "nothing stored before OK";
    click("btnCancel");
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(ini.Form.width, 1000);
    EXPECT_EQ(ini.Form.height, 700);
    EXPECT_EQ(ini.Form.top, 200);
    EXPECT_EQ(ini.Form.left, 300);
    EXPECT_EQ(ini.Form.state, 2);

    // Each button replaces its own pair and keeps the other: the size becomes 841 by 594, or the
    // corner becomes 0, 64. Both also set the state from 2 to 0.
    struct Case {
        const char* button;
        int left, top, width, height;
    } cases[] = {
        {"btnOrgSize", 300, 200, 841, 594},  // the size button leaves the place
        {"btnOrgPos", 0, 64, 1000, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The OK of the round before has stored standard values, so the starting place has to be
        // set again before the dialog loads it.
        setPlace();
        open();
        click(c.button);
        click("btnOK");
        EXPECT_EQ(ini.Form.left, c.left);
        EXPECT_EQ(ini.Form.top, c.top);
        EXPECT_EQ(ini.Form.width, c.width);
        EXPECT_EQ(ini.Form.height, c.height);
        EXPECT_EQ(ini.Form.state, 0);
        EXPECT_EQ(ini.Form.left2, 55);
    }
    // Pressed in an opening that was cancelled, the button is forgotten by the next one.
    setPlace();
    open();
    click("btnOrgSize");
    click("btnCancel");
    open();
    // OK without a reset button pressed. A request left over from the cancelled opening would
    // store the width 841 here.
    click("btnOK");
    EXPECT_EQ(ini.Form.width, 1000);
}

TEST_F(PropertyFormTest, ClosingByTheWindowFrameIsACancel) {
    setStyle("UseBmp", "0");
    open();
    auto* ck = control<QCheckBox>("ckBmp");
    QTest::mouseClick(ck, Qt::LeftButton, {}, QPoint(6, ck->height() / 2));
    ASSERT_TRUE(ck->isChecked());
    form->close();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // This is the telling check, because Rejected is also the result a new QDialog starts with.
    EXPECT_EQ(ini.UseBmp, 0);
}

TEST_F(PropertyFormTest, ControlsThatAreNeverShownStayHiddenOnEveryPage) {
    const char* const hidden[] = {"GroupBox12", "edBmpFolder", "btnBmpFolder", "GroupBox5", "ckPrintSize",
                                  "cmbPrintSize", "ckPrtBefCal", "ckPrtAftCal", "btnHoliEdit",
                                  "spNYobiCol2", "btnNYobiCol2", "ckNYobiCol2", "spTYobiCol2", "btnTYobiCol2",
                                  "ckTYobiCol2", "spSYobiCol2", "btnSYobiCol2", "ckSYobiCol2"};
    open();
    for (int page = 0; page < pages()->count(); ++page) {
        pages()->setCurrentIndex(page);
        // isVisible() is false for a control on a page that is not in front, so a check on one
        // page would prove little. The names are therefore tried with every page in front.
        for (const char* name : hidden) EXPECT_FALSE(control(name)->isVisible()) << name << " on page " << page;
    }
    // The outline rows of the day cells are shown.
    pages()->setCurrentIndex(1);
    EXPECT_TRUE(control("btnNFontCol2")->isVisible());
}

// The dialog opens in the middle of the screen, not over its parent window, at every opening.
TEST_F(PropertyFormTest, OpensCentredOnTheScreenWhereverItsParentIs) {
    QWidget mainWindow;
    // The parent is small and sits in the corner, so a dialog centred on it would end up far from
    // the middle of the screen.
    mainWindow.setGeometry(0, 0, 240, 160);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    // A second form is needed because the fixture's form has no parent.
    TPropertyForm child(ini, &mainWindow);
    const QRect area = mainWindow.screen()->availableGeometry();
    for (int opening = 0; opening < 2; ++opening) {
        child.LoadFromSettings();
        child.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&child));
        const QPoint centre = child.frameGeometry().center();
        // One pixel is allowed, since the centre of a rectangle with an even width or height is
        // rounded to a whole pixel.
        EXPECT_LE(std::abs(centre.x() - area.center().x()), 1) << opening;
        EXPECT_LE(std::abs(centre.y() - area.center().y()), 1) << opening;
        child.reject();
        // The form is moved while it is hidden. A position kept from this move would fail the
        // second round.
        child.move(10, 10);  // moved away by the user; the next opening is centred again
    }
}

// The folder dialog the "..." buttons open: the folders with their files, and no way to create one.
TEST(FolderDialog, ListsFilesAndOffersNoNewFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    QFile file(dir.filePath("MEPO200210.DAT"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const std::unique_ptr<QFileDialog> dialog = makeFolderDialog(nullptr, dir.path());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    // This is the name inside Qt's own file dialog, so the lookup also shows that the dialog is
    // not the platform's native one, which has no such child widget.
    auto* newFolder = dialog->findChild<QWidget*>("newFolderButton");
    ASSERT_NE(newFolder, nullptr);
    EXPECT_FALSE(newFolder->isVisible());
    EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly)) << "no new folder, rename or delete in its menu";

    // The list shows the file beside the folder.
    auto* list = dialog->findChild<QListView*>("listView");
    ASSERT_NE(list, nullptr);
    QStringList shown;
    // Qt's file model reads the folder in the background, so the rows appear some time after the
    // dialog. The list is built afresh at each poll until both entries are there.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        shown.clear();
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row) shown << list->model()->index(row, 0, root).data().toString();
        return shown.size() == 2;
    }));
    // Sorted so that the comparison does not depend on the order of the view.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"MEPO200210.DAT", "sub"}));
    dialog->reject();
}

TEST_F(PropertyFormTest, HolidayEditButtonOpensTheDateDataEditorWhenOneIsGiven) {
    open();
    control<QPushButton>("btnHoliEdit")->click();  // no editor: nothing happens

    QDialog editor;
    bool opened = false;
    // The timer fires in the event loop the modal editor runs during the click below. It records
    // the editor's state and closes it, without which the click would not return. If the editor
    // does not open, the timer has not fired by the time of the check and opened stays false.
    QTimer::singleShot(0, &editor, [&] {
        opened = editor.isVisible() && editor.isModal();
        editor.reject();
    });
    form->setDateEditor(&editor);
    control<QPushButton>("btnHoliEdit")->click();
    EXPECT_TRUE(opened);
}

// Every caption on every page fits its control, and every control lies inside its parent.
// With TV_SHOT_DIR set, the pages are also written there as PNG pictures to look at.
TEST_F(PropertyFormTest, EveryPageShowsItsCaptionsWhole) {
    open();
    const QString shots = qEnvironmentVariable("TV_SHOT_DIR");
    if (!shots.isEmpty()) QDir().mkpath(shots);
    for (int page = 0; page < pages()->count(); ++page) {
        pages()->setCurrentIndex(page);
        // Lets the layout and paint events of the page switch run before anything is measured.
        QApplication::processEvents();
        for (QWidget* w : form->findChildren<QWidget*>()) {
            // Names beginning with "qt_" belong to Qt's internal helper widgets, whose sizes the
            // form does not set.
            if (!w->isVisible() || w->objectName().startsWith("qt_")) continue;
            const std::string where = pages()->tabText(page).toStdString() + ": " + w->metaObject()->className() +
                                      " " + w->objectName().toStdString();
            const QFontMetrics fm = w->fontMetrics();
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                // The extra pixels leave room for the frame: a caption 60 wide needs a button of
                // at least 68.
                EXPECT_GE(b->width(), fm.horizontalAdvance(b->text()) + 8) << where;
                EXPECT_GE(b->height(), fm.height() + 4) << where;
            } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QLabel*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << where;
                EXPECT_GE(w->height(), fm.height()) << where;
            } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w)) {
                EXPECT_GE(w->width(), w->minimumSizeHint().width()) << where;
                EXPECT_GE(w->height(), fm.height() + 4) << where;
            }
            // A separate test, not part of the chain above, because the title is measured with the
            // group box's own font and margin.
            if (auto* box = qobject_cast<QGroupBox*>(w)) {
                EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->title()) + 8) << where;
            }
            if (QWidget* parent = w->parentWidget(); parent && w != form.get()) {
                // geometry() is in the parent's coordinates, so it can be compared directly with
                // the parent's rect(). A control reaching over the edge would be cut off.
                EXPECT_TRUE(parent->rect().contains(w->geometry())) << where;
            }
        }
        if (!shots.isEmpty()) {
            // Files are numbered from 1, so page1.png is the page "全般".
            form->grab().save(QDir(shots).filePath(QStringLiteral("page%1.png").arg(page + 1)));
        }
    }
}

}  // namespace
}  // namespace tv::test
