// Loading the settings into the dialog's controls, storing them on OK, the default style, and which
// control edits which key.
#include "property_form_fixture.h"

#include "settings/gui/color_swatch.h"
#include "settings/gui/font_holder.h"
#include "settings/gui/spin_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <map>

namespace tv::test {
namespace {

// Ties a control's object name to the keys it edits. The order of the keys matters, because the
// tests compare them as a list both with the control's "settingKeys" property and with what
// shown() returns.
struct ControlKeys {
    QString control;
    QStringList keys;
};

// Which control edits which "Style" keys, as the dialog's design lays them out.
std::vector<ControlKeys> expectedControls() {
    // These fixed rows cover 36 keys, and the loops below add the other 48. Names and keys do not
    // always line up, so a row cannot be derived from its control's name: spHoliCol1 edits
    // HoliColor3 while its check box edits UseHoliColor1, and cmbVHoliset is paired with
    // HoliHAlign.
    std::vector<ControlKeys> v = {
        {"ckBmp", {"UseBmp"}}, {"edYmSize", {"YMAreaSize"}}, {"ckYmBackBMP", {"UseYMBackBMP"}},
        {"ckYmBackCol", {"YMBackFill"}}, {"spYmBackCol", {"YMBackFillColor"}}, {"edSaveFolder", {"DataFolder"}},
        {"edBmpFolder", {"BmpFolder"}},
        {"CalFont", {"CalNumFontName", "CalNumFontSize"}}, {"ckTopNum", {"CalNumOnTop"}}, {"ckTopLine", {"CalLineOnTop"}},
        {"cmbVset", {"CalNumVAlign"}}, {"edVindent", {"CalNumVIndent"}}, {"cmbHset", {"CalNumHAlign"}},
        {"edHindent", {"CalNumHIndent"}},
        {"YobiFont", {"YobiFontName", "YobiFontSize"}}, {"ckTopYobi", {"YobiOnTop"}},
        {"ckTopYobiLine", {"YobiLineOnTop"}}, {"cmbYobiStyle", {"YobiStyle"}},
        {"ckHolyday", {"UseHolyday"}}, {"HolidayFont", {"HoliFontName", "HoliFontSize"}},
        {"spHoliCol1", {"HoliColor3"}}, {"ckHoliCol1", {"UseHoliColor1"}}, {"spHoliCol2", {"HoliColor4"}},
        {"ckHoliCol2", {"UseHoliColor2"}}, {"cmbVHoliset", {"HoliHAlign"}}, {"cmbHHoliset", {"HoliVAlign"}},
        {"cmbStart", {"StartCount"}}, {"spHosei", {"BugHosei"}}, {"cmbYm", {"YMStyle"}},
        {"ckPrintSize", {"UsePrtSize"}}, {"cmbPrintSize", {"PrtSize"}}, {"ckPrtBefCal", {"PrtBeforeCal"}},
        {"ckPrtAftCal", {"PrtAfterCal"}},
    };
    // Name stems of the six colour groups, first as the controls spell them and then as the keys
    // do.
    const std::pair<QString, QString> groups[] = {{"NFontCol", "CalNumNormal"}, {"TFontCol", "CalNumSat"},
                                                  {"SFontCol", "CalNumSun"},    {"NYobiCol", "YobiNormal"},
                                                  {"TYobiCol", "YobiSat"},      {"SYobiCol", "YobiSun"}};
    for (const auto& [control, field] : groups) {
        // Four colours per group, with a swatch and a check box for each. NFontCol with n = 3
        // gives spNFontCol3 for CalNumNormalColor3 and ckNFontCol3 for UseCalNumNormalColor3, so 6
        // x 4 x 2 makes 48 rows.
        for (int n = 1; n <= 4; ++n) {
            const QString d = QString::number(n);
            v.push_back({"sp" + control + d, {field + "Color" + d}});
            v.push_back({"ck" + control + d, {"Use" + field + "Color" + d}});
        }
    }
    return v;
}

// What a control shows, in the form the file holds its field.
QStringList shown(QObject* c) {
    if (auto* ck = qobject_cast<QCheckBox*>(c)) return {ck->isChecked() ? "1" : "0"};
    // A list without a selection gives "-1", so it cannot pass for its first entry.
    if (auto* cmb = qobject_cast<QComboBox*>(c)) return {QString::number(cmb->currentIndex())};
    if (auto* sw = qobject_cast<ColorSwatch*>(c)) return {QString::number(sw->colorRef())};
    // Face first and then size, the order in which the font rows of expectedControls() name their
    // keys.
    if (auto* font = qobject_cast<FontHolder*>(c)) return {font->faceName(), QString::number(font->pointSize())};
    if (auto* edit = qobject_cast<QLineEdit*>(c)) return {edit->text()};
    // Reached when none of the casts fits. The odd text makes the caller's comparison fail with a
    // readable message instead of passing over the control.
    return {"<unknown kind>"};
}

// Works in two directions: first it counts how often the form's objects claim a key, then it
// checks that the expected control is the one that claims it. The count alone would still pass if
// two controls had swapped their keys.
TEST_F(PropertyFormTest, EveryStyleKeyIsEditedByExactlyOneControl) {
    std::map<QString, int> seen;
    // The search goes down through nested children. Objects without the property yield an empty
    // list and add nothing.
    for (QObject* o : form->findChildren<QObject*>()) {
        for (const QString& k : o->property("settingKeys").toStringList()) ++seen[k];
    }
    int styleKeys = 0;
    for (const SettingKey& k : settingKeys()) {
        const QString name = QString::fromLatin1(k.key);
        if (std::string(k.section) == "Style") {
            ++styleKeys;
            // Indexing the map creates a zero for a key nobody claims, so a forgotten key fails
            // here as 0 and a doubly edited one as 2.
            EXPECT_EQ(seen[name], 1) << k.key;
        } else {
            // Uses count() rather than indexing, which would insert the name and leave an entry
            // for a key that no control has.
            EXPECT_EQ(seen.count(name), 0u) << k.section << "." << k.key << " is not the dialog's to edit";
        }
    }
    // The 36 keys of the fixed rows plus the 48 of the colour groups. A new "Style" key needs this
    // number, expectedControls() and expectedDefaults() changed together.
    EXPECT_EQ(styleKeys, 84);

    for (const ControlKeys& e : expectedControls()) {
        QObject* c = form->findChild<QObject*>(e.control);
        ASSERT_NE(c, nullptr) << e.control.toStdString();
        EXPECT_EQ(c->property("settingKeys").toStringList(), e.keys) << e.control.toStdString();
    }
}

TEST_F(PropertyFormTest, LoadShowsEachFieldInItsControlAndOkStoresThemUnchanged) {
    fillSample();
    // Taken before the dialog opens, so a change made while loading shows up as well as one made
    // on OK.
    const std::vector<std::string> before = snapshot();
    open();
    for (const ControlKeys& e : expectedControls()) {
        QObject* c = form->findChild<QObject*>(e.control);
        ASSERT_NE(c, nullptr);
        QStringList expected;
        // The settings hold their text in code page 932, while the controls show Unicode, so the
        // stored text is decoded before the two are compared.
        for (const QString& k : e.keys) expected << fromCp932(styleText(k.toLatin1().constData()));
        EXPECT_EQ(shown(c), expected) << e.control.toStdString();
    }
    click("btnOK");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(snapshot(), before);

    // The whole record, the Form and Palette keys included, went to the file.
    for (size_t i = 0; i < settingKeys().size(); ++i) {
        // A snapshot has the same order as settingKeys(), so index i means the same key in both.
        // The "<missing>" fallback keeps a key absent from the file from looking like an empty
        // value.
        const SettingKey& k = settingKeys()[i];
        EXPECT_EQ(ini.ReadValue(k.section, k.key, "<missing>"), before[i]) << k.key;
    }
}

TEST_F(PropertyFormTest, OkNormalisesOnlyValuesTheControlsCannotShow) {
    fillSample();
    // Neither 2 nor -1 is a state a check box can show. Both load as unchecked, so OK writes them
    // back as 0.
    ini.SetUseBmp(2);
    ini.SetUseHolyday(-1);
    ini.SetStartCount(9);
    ini.SetYobiStyle(4);
    ini.SetHoliVAlign(3);
    ini.SetYMStyle(5);
    ini.SetCalNumFontName("");
    // 20 kana and 20 letters are 40 characters but 60 bytes in code page 932. The expected cut
    // after 31 characters leaves 20 kana and 11 letters, 51 bytes, which shows that the limit
    // counts characters and not bytes.
    const QString longFace = QString(20, QChar(u'あ')) + QString(20, QLatin1Char('x'));
    ini.SetYobiFontName(toCp932(longFace));
    // Number texts become whole numbers within their boxes' ranges: the page can draw every one.
    setStyle("YMAreaSize", "95");
    setStyle("BugHosei", "x");
    setStyle("CalNumHIndent", "+05");
    setStyle("CalNumVIndent", "1234");
    // Starts from the values as just set and overwrites those that OK is expected to change. A key
    // that changes without being named below therefore fails the comparison.
    std::vector<std::string> expected = snapshot();
    expected[style("UseBmp")] = "0";
    expected[style("UseHolyday")] = "0";
    // This form has not shown an earlier face for the control, so an empty name ends up as this
    // one. EmptyFaceNameKeepsTheFaceTheFontHadBefore covers the case where a face was loaded
    // before.
    expected[style("CalNumFontName")] = toCp932("ＭＳ Ｐゴシック");
    expected[style("YobiFontName")] = toCp932(longFace.left(31));
    // The boxes clamp to their range: 95 becomes 90 here, and 1234 becomes 100 for CalNumVIndent.
    // Text that is no number becomes 0, and "+05" is read as a number and written back as 5.
    expected[style("YMAreaSize")] = "90";
    expected[style("BugHosei")] = "0";
    expected[style("CalNumHIndent")] = "5";
    expected[style("CalNumVIndent")] = "100";
    // Lists with no selection keep the stored value: a weekday 9, a weekday style 4, a holiday place 3
    // and the title style 5 (no title) that only the file can hold.

    open();
    // Position 9 does not exist in the list, so nothing is selected. That empty selection is what
    // lets OK leave the stored 9 alone.
    EXPECT_EQ(control<QComboBox>("cmbStart")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("cmbYm")->currentIndex(), -1);
    EXPECT_FALSE(control<QCheckBox>("ckBmp")->isChecked());
    click("btnOK");
    EXPECT_EQ(snapshot(), expected);
    EXPECT_EQ(ini.ReadValue("Style", "StartCount", ""), "9");
    EXPECT_EQ(ini.ReadValue("Style", "YMStyle", ""), "5");

    // A list the user sets after it showed no selection stores the new index.
    open();
    // Only this list gets a selection. The title style, still without one, must keep its 5 through
    // the second OK too.
    control<QComboBox>("cmbStart")->setCurrentIndex(1);
    click("btnOK");
    EXPECT_EQ(ini.StartCount, 1);
    EXPECT_EQ(ini.YMStyle, 5);
}

// Needs two rounds on the same form: the first loads a real face into the control, and the second
// loads an empty name, which must leave that face in place for OK to store.
TEST_F(PropertyFormTest, EmptyFaceNameKeepsTheFaceTheFontHadBefore) {
    ini.SetHoliFontName(toCp932("ＭＳ 明朝"));
    open();
    click("btnOK");
    ini.SetHoliFontName("");
    open();
    click("btnOK");
    EXPECT_EQ(fromCp932(ini.HoliFontName), "ＭＳ 明朝");
}

// The default style, written down key by key.
const std::map<std::string, std::string>& expectedDefaults() {
    // Snapshots hold numbers as decimal text, so the colours, easier to read in hex, are
    // converted. They have red in the lowest byte: 0xFF0000 is pure blue and 0x0000FF pure red.
    auto n = [](int v) { return std::to_string(v); };
    static const std::map<std::string, std::string> d = {
        {"UseBmp", "0"}, {"YMAreaSize", "12"}, {"UseYMBackBMP", "0"}, {"YMBackFill", "0"},
        {"YMBackFillColor", n(0xFFFFFF)}, {"DataFolder", ""}, {"BmpFolder", ""},
        {"CalNumFontName", toCp932("ＭＳ ゴシック")}, {"CalNumFontSize", "14"}, {"CalNumOnTop", "1"},
        {"CalLineOnTop", "1"}, {"CalNumVAlign", "0"}, {"CalNumVIndent", "20"}, {"CalNumHAlign", "0"},
        {"CalNumHIndent", "10"},
        {"CalNumNormalColor1", n(0x5F5F5F)}, {"CalNumNormalColor2", n(0xC0C0C0)},
        {"CalNumNormalColor3", n(0xC0C0C0)}, {"CalNumNormalColor4", n(0xFFFFFF)},
        {"UseCalNumNormalColor1", "1"}, {"UseCalNumNormalColor2", "0"}, {"UseCalNumNormalColor3", "1"},
        {"UseCalNumNormalColor4", "0"},
        {"CalNumSatColor1", n(0xFF0000)}, {"CalNumSatColor2", n(0xFFFF00)}, {"CalNumSatColor3", n(0xFFC1C1)},
        {"CalNumSatColor4", n(0xFFFFFF)},
        {"UseCalNumSatColor1", "1"}, {"UseCalNumSatColor2", "1"}, {"UseCalNumSatColor3", "1"},
        {"UseCalNumSatColor4", "0"},
        {"CalNumSunColor1", n(0x0000FF)}, {"CalNumSunColor2", n(0x404080)}, {"CalNumSunColor3", n(0x8080FF)},
        {"CalNumSunColor4", n(0xFFFFFF)},
        {"UseCalNumSunColor1", "1"}, {"UseCalNumSunColor2", "1"}, {"UseCalNumSunColor3", "1"},
        {"UseCalNumSunColor4", "0"},
        {"YobiFontName", toCp932("ＭＳ ゴシック")}, {"YobiFontSize", "8"}, {"YobiOnTop", "1"},
        {"YobiLineOnTop", "1"}, {"YobiStyle", "0"},
        {"YobiNormalColor1", n(0x808080)}, {"YobiNormalColor2", "0"}, {"YobiNormalColor3", n(0x808080)},
        {"YobiNormalColor4", n(0xFFFFFF)},
        {"UseYobiNormalColor1", "1"}, {"UseYobiNormalColor2", "0"}, {"UseYobiNormalColor3", "1"},
        {"UseYobiNormalColor4", "0"},
        {"YobiSatColor1", n(0xFF0000)}, {"YobiSatColor2", "0"}, {"YobiSatColor3", n(0xFF0000)},
        {"YobiSatColor4", n(0xFFFFFF)},
        {"UseYobiSatColor1", "1"}, {"UseYobiSatColor2", "0"}, {"UseYobiSatColor3", "1"}, {"UseYobiSatColor4", "0"},
        {"YobiSunColor1", n(0x0000FF)}, {"YobiSunColor2", "0"}, {"YobiSunColor3", n(0x0000FF)},
        {"YobiSunColor4", n(0xFFFFFF)},
        {"UseYobiSunColor1", "1"}, {"UseYobiSunColor2", "0"}, {"UseYobiSunColor3", "1"}, {"UseYobiSunColor4", "0"},
        {"UseHolyday", "1"}, {"HoliFontName", toCp932("ＭＳ 明朝")}, {"HoliFontSize", "11"},
        {"HoliColor3", n(0x0000FF)}, {"UseHoliColor1", "1"}, {"HoliColor4", n(0xFFFFFF)}, {"UseHoliColor2", "0"},
        {"HoliHAlign", "2"}, {"HoliVAlign", "2"},
        {"StartCount", "0"}, {"BugHosei", "0"}, {"YMStyle", "0"}, {"UsePrtSize", "0"}, {"PrtSize", "0"},
        {"PrtBeforeCal", "0"}, {"PrtAfterCal", "0"},
    };
    return d;
}

TEST_F(PropertyFormTest, DefaultThenOkGivesEveryStyleFieldItsDefaultAndKeepsFormAndPalette) {
    // Guards the table itself. A map keeps one entry per key, so a key typed twice in place of
    // another would make it smaller than 84.
    ASSERT_EQ(expectedDefaults().size(), 84u);
    fillSample();
    // Switches the holidays off so that the button starts disabled. Otherwise the check after
    // btnDefault could not tell whether the click enabled it.
    ini.SetUseHolyday(0);
    const std::vector<std::string> before = snapshot();
    open();
    EXPECT_FALSE(control("btnHoliFont")->isEnabled());
    click("btnDefault");
    // The controls follow at once: the preview band of 12 percent and the holiday controls enabled.
    EXPECT_EQ(control("spYm")->height(), 6);
    EXPECT_TRUE(control("btnHoliFont")->isEnabled());
    // Up to this point btnDefault has changed the controls alone.
    EXPECT_EQ(snapshot(), before) << "the default style reaches the settings only on OK";
    click("btnOK");

    const std::vector<std::string> after = snapshot();
    for (size_t i = 0; i < settingKeys().size(); ++i) {
        const SettingKey& k = settingKeys()[i];
        // The folders have entries in expectedDefaults() and count towards its 84, but this branch
        // comes first, so those entries are not compared.
        if (k.key == std::string("DataFolder") || k.key == std::string("BmpFolder")) {
            // The folders are no style: the user's months stay where they are.
            EXPECT_EQ(after[i], before[i]) << k.key;
            EXPECT_EQ(ini.ReadValue(k.section, k.key, "<missing>"), before[i]) << k.key;
        } else if (std::string(k.section) == "Style") {
            // Stops the test on a key the table lacks, before at() would throw for it.
            ASSERT_EQ(expectedDefaults().count(k.key), 1u) << k.key;
            EXPECT_EQ(after[i], expectedDefaults().at(k.key)) << k.key;
            EXPECT_EQ(ini.ReadValue(k.section, k.key, "<missing>"), after[i]) << k.key;
        } else {
            EXPECT_EQ(after[i], before[i]) << k.section << "." << k.key;
        }
    }
}

TEST_F(PropertyFormTest, DefaultThenCancelChangesNothing) {
    fillSample();
    const std::vector<std::string> before = snapshot();
    open();
    click("btnDefault");
    click("btnCancel");
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(snapshot(), before);
    // Also shows that filling the sample, opening the dialog and pressing btnDefault leave the
    // disk alone, since the file must still not exist at the end.
    EXPECT_FALSE(QFile::exists(ini.FileName)) << "Cancel writes no file";
}

TEST_F(PropertyFormTest, DefaultThenAChangedColourStoresTheColourWithTheRestOfTheDefaults) {
    open();
    click("btnDefault");
    // Queued before the click, because the button asks for its colour while click() is running.
    answers.colorAnswers.push_back(QColor(10, 20, 30));
    click("btnSFontCol3");
    click("btnOK");
    // Red goes into the lowest byte: 10 + 20 x 256 + 30 x 65536 = 1971210. The neighbouring colour
    // and the band size below prove that the other defaults were stored along with it.
    EXPECT_EQ(ini.CalNumSunColor3, 10 | (20 << 8) | (30 << 16));
    EXPECT_EQ(ini.CalNumSunColor2, 0x404080);
    EXPECT_EQ(ini.YMAreaSize, "12");
}

}  // namespace
}  // namespace tv::test
