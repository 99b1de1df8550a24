/*
 * Checks that settings keep their values on the way from a profile file into the fields of
 * TIni_Main and back, down to the bytes written. A typical test puts raw bytes into a file in a
 * temporary folder, loads them with open(), changes fields, saves, and then looks at the file with
 * read() or loads it into a second store. The file name has to be set before the load, because
 * that is when the file must already exist. Texts are held as code page 932 bytes, so literals
 * pass through toCp932 and fromCp932. The conversions and the key table are also checked alone,
 * without a file.
 */
#include "common/cp932.h"
#include "settings/ini_main.h"
#include "settings/profile_file.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>
#include <set>

namespace tv {
namespace {

class IniTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::ScriptedDialogs dialogs;
    QString path() const { return dir.filePath(QStringLiteral("tovimarelsky.ini")); }
    void write(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, the same as one with no bytes in it.
    QByteArray read() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A store set up as the main window sets it up at start, without saving at the end.
    std::unique_ptr<TIni_Main> open() {
        auto ini = std::make_unique<TIni_Main>();
        ini->SetFileName(path());
        // Several stores can be open on one file, as when a test loads again after a save. With
        // auto-save on, the older one would write its own values over the file when it is
        // destroyed.
        ini->SetAutoSave(false);
        ini->LoadSettings();
        return ini;
    }
};

// There are two sets of starting values. With no file, the load leaves those of the constructor,
// such as width 400. A file that exists but lacks a key gives that key's own default, such as
// width 841 in the next test.
TEST_F(IniTest, NoFileKeepsTheConstructorValuesAndASaveWritesAllKeysInOrder) {
    auto ini = open();
    EXPECT_EQ(ini->Form.width, 400);
    EXPECT_EQ(ini->Form.height, 300);
    EXPECT_EQ(ini->Form.top, 64);
    EXPECT_EQ(ini->Form.top2, 0);
    EXPECT_EQ(ini->Palette.mode, 0);
    EXPECT_EQ(ini->Palette.fontname, "");
    EXPECT_EQ(ini->YMAreaSize, "12");
    EXPECT_EQ(ini->CalNumVIndent, "20");
    EXPECT_EQ(ini->CalNumHIndent, "10");
    EXPECT_EQ(ini->UseHolyday, 0);
    EXPECT_EQ(ini->HoliColor4, 0);
    ASSERT_TRUE(ini->SaveSettings());

    ProfileFile profile;
    ASSERT_TRUE(profile.load(path()));
    QStringList sections;
    std::vector<std::string> keys;
    for (const std::string& line : profile.lines()) {
        if (line.front() == '[') sections << QString::fromStdString(line);
        else keys.push_back(line.substr(0, line.find('=')));
    }
    // There is no [Events] section: calendar files that are still at their defaults are not
    // written.
    EXPECT_EQ(sections, (QStringList{"[Form]", "[Palette]", "[Style]"}));
    // 84 of these keys belong to Style and the other 14 to Form and Palette.
    ASSERT_EQ(keys.size(), 98u);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], settingKeys()[i].key) << i;
    EXPECT_TRUE(read().contains("stayontop=FALSE\r\n"));
    EXPECT_TRUE(read().endsWith("HoliFontName=\r\n"));
}

TEST_F(IniTest, EmptyFileGivesTheDefaultsForMissingKeys) {
    write("");
    auto ini = open();
    EXPECT_EQ(ini->Form.width, 841);
    EXPECT_EQ(ini->Form.height, 594);
    EXPECT_EQ(ini->Form.left, 0);
    EXPECT_EQ(ini->Form.top, 64);
    EXPECT_EQ(ini->Form.top2, 32);
    EXPECT_EQ(ini->Palette.mode, 1);
    EXPECT_EQ(ini->Palette.fontsize, 9);
    EXPECT_EQ(ini->YMAreaSize, "80");
    EXPECT_EQ(ini->CalNumVIndent, "10");
    EXPECT_EQ(ini->UseHolyday, 1);
    EXPECT_EQ(ini->YMBackFill, 1);
    EXPECT_EQ(ini->HoliColor3, 255);
    EXPECT_EQ(ini->HoliColor4, 65535);
    EXPECT_EQ(ini->UseHoliColor1, 1);
    EXPECT_EQ(ini->HoliHAlign, 2);
    EXPECT_EQ(ini->HoliVAlign, 2);
    EXPECT_EQ(fromCp932(ini->CalNumFontName), QString::fromUtf8("ＭＳ ゴシック"));
    EXPECT_EQ(fromCp932(ini->HoliFontName), QString::fromUtf8("ＭＳ 明朝"));
    EXPECT_EQ(fromCp932(ini->Palette.fontname), QString::fromUtf8("ＭＳ Ｐゴシック"));
    // Stored as CP932 bytes, as the file holds them.
    EXPECT_EQ(ini->Palette.fontname, toCp932(QString::fromUtf8("ＭＳ Ｐゴシック")));
}

TEST_F(IniTest, ValuesConvertByTheirType) {
    // Section and key names match whatever their case: [STYLE] serves as Style and usebmp as
    // UseBmp. The number 12px loads as 12, while BugHosei stays a text.
    write("[Form]\r\nleft=-8\r\nstayontop=true\r\n[STYLE]\r\nusebmp=2\r\nStartCount=12px\r\nBugHosei= 3 \r\n");
    auto ini = open();
    EXPECT_EQ(ini->Form.left, -8);
    EXPECT_TRUE(ini->Form.stayontop);
    EXPECT_EQ(ini->UseBmp, 2);
    EXPECT_EQ(ini->StartCount, 12);
    EXPECT_EQ(ini->BugHosei, "3");  // number texts are kept as text, blanks around the value trimmed
    ASSERT_TRUE(ini->SaveSettings());
    EXPECT_TRUE(read().contains("left=-8\r\n"));
    EXPECT_TRUE(read().contains("stayontop=TRUE\r\n"));
    EXPECT_TRUE(read().contains("usebmp=2\r\n"));  // updated where it stands, in the file's spelling
    EXPECT_FALSE(read().contains("UseBmp="));
}

TEST(IniConversions, TextToIntAndTextToBool) {
    // Digits are collected and other characters dropped, so 0x1F keeps 0 and 1 and gives 1. In
    // 12-3 the minus comes after a digit and is dropped, which gives 123; in "- 8" a blank parts
    // it from the digit, so the result is 8. Values beyond the range of int stop at its limits.
    const struct { const char* text; int value; } ints[] = {
        {"12px", 12}, {"1 2", 12}, {"0x1F", 1}, {"", 0}, {"abc", 0}, {"99999999999999", 2147483647},
        // A minus directly before the first digit keeps the number negative; any other is dropped.
        {"-8", -8}, {"-1200", -1200}, {"x-8", -8}, {"--8", -8}, {"- 8", 8}, {"12-3", 123}, {"1-", 1}, {"-", 0},
        {"-2147483648", INT_MIN}, {"-99999999999999", INT_MIN}, {"2147483648", INT_MAX}, {"+5", 5},
    };
    for (const auto& c : ints) EXPECT_EQ(TIni_Main::TextToInt(c.text), c.value) << c.text;
    // Only 1 and the word TRUE, in upper, lower or mixed case, count as true. The blank in "TRUE "
    // is not trimmed here; that happens when the file is read.
    const struct { const char* text; bool value; } bools[] = {
        {"TRUE", true}, {"true", true}, {"True", true}, {"1", true},
        {"yes", false}, {"0", false}, {"2", false}, {"", false}, {"TRUE ", false},
    };
    for (const auto& c : bools) EXPECT_EQ(TIni_Main::TextToBool(c.text), c.value) << c.text;
    EXPECT_EQ(TIni_Main::BoolToText(true), "TRUE");
    EXPECT_EQ(TIni_Main::BoolToText(false), "FALSE");
}

// Windows on a monitor left of or above the main one have negative places; they come back there.
TEST_F(IniTest, NegativeWindowPlacesKeepTheirSignThroughASaveAndALoad) {
    write("[Form]\r\nleft=-1200\r\ntop=-300\r\nleft2=-1900\r\ntop2=-40\r\n");
    auto ini = open();
    EXPECT_EQ(ini->Form.left, -1200);
    EXPECT_EQ(ini->Form.top, -300);
    EXPECT_EQ(ini->Form.left2, -1900);
    EXPECT_EQ(ini->Form.top2, -40);
    ini->SetFormLeft(-1280);
    ini->SetStartCount(-1);
    ASSERT_TRUE(ini->SaveSettings());
    auto again = open();
    EXPECT_EQ(again->Form.left, -1280);
    EXPECT_EQ(again->Form.top, -300);
    EXPECT_EQ(again->StartCount, -1);
    EXPECT_TRUE(read().contains("left=-1280\r\n"));
}

// One pair of matching quotes around a value is not part of it, as the platform's profile reader
// takes it.
TEST_F(IniTest, QuotedValuesAreReadWithoutTheirQuotes) {
    // A lone quote is the first and the last character at once but makes no pair, so it stays in
    // the value.
    const struct { const char* line; const char* read; } cases[] = {
        {"HoliFontName=\"ＭＳ 明朝\"", "ＭＳ 明朝"},
        {"HoliFontName='ＭＳ 明朝'", "ＭＳ 明朝"},
        {"HoliFontName=  \" a b \"  ", " a b "},    // blanks inside the quotes are kept
        {"HoliFontName=\"\"", ""},
        {"HoliFontName=\"\"x\"\"", "\"x\""},       // one pair only
        {"HoliFontName=\"x'", "\"x'"},               // quotes that do not match stay
        {"HoliFontName=\"", "\""},
        {"HoliFontName=a\"b\"", "a\"b\""},
        {"HoliFontName=\"ＭＳ 明朝", "\"ＭＳ 明朝"},
    };
    for (const auto& c : cases) {
        write("[Style]\r\n" + QByteArray::fromStdString(toCp932(QString::fromUtf8(c.line))) + "\r\n");
        auto ini = open();
        EXPECT_EQ(fromCp932(ini->HoliFontName), QString::fromUtf8(c.read)) << c.line;
    }
    write("[Form]\r\nleft=\"-8\"\r\nwidth='700'\r\n");
    auto ini = open();
    EXPECT_EQ(ini->Form.left, -8);
    EXPECT_EQ(ini->Form.width, 700);
}

// A text that reading would change (quotes around it, blanks at its ends) is written in quotes, so a
// save and a load give it back exactly; every other text is written as it is.
TEST_F(IniTest, TextsThatReadingWouldChangeAreWrittenInQuotes) {
    // The outer pair is what reading takes off again: "x" with its quotes is written with a second
    // pair around it and comes back with one. A text whose end quotes differ is left alone, since
    // reading would not touch it.
    const struct { const char* value; const char* written; } cases[] = {
        {"ＭＳ 明朝", "ＭＳ 明朝"},
        {"\"x\"", "\"\"x\"\""},
        {"'x'", "\"'x'\""},
        {" lead", "\" lead\""},
        {"trail\t", "\"trail\t\""},
        {"\"x'", "\"x'"},
        {"\"", "\""},
        {"", ""},
    };
    for (const auto& c : cases) {
        auto ini = open();
        ini->SetHoliFontName(toCp932(QString::fromUtf8(c.value)));
        ASSERT_TRUE(ini->SaveSettings());
        const QByteArray line = "HoliFontName=" + QByteArray::fromStdString(toCp932(QString::fromUtf8(c.written))) + "\r\n";
        EXPECT_TRUE(read().contains(line)) << c.value;
        EXPECT_EQ(fromCp932(open()->HoliFontName), QString::fromUtf8(c.value)) << c.value;
    }
}

TEST_F(IniTest, FileCreatedAfterSetFileNameIsNotRead) {
    TIni_Main ini;
    ini.SetAutoSave(false);
    // Whether the file exists is settled here, before write() makes it. The load then leaves the
    // constructor's width of 400: not the 1234 in the file, nor the 841 used for a missing key.
    ini.SetFileName(path());
    write("[Form]\r\nwidth=1234\r\n");
    ini.LoadSettings();
    EXPECT_EQ(ini.Form.width, 400);
}

TEST_F(IniTest, ProfileRulesKeepTheFilesOwnLinesAndOrder) {
    write("; my notes\r\n[Style]\r\nUseBmp=1\r\nUnknownKey=keep me\r\n\r\n[Form]\r\ntop=10\r\n");
    auto ini = open();
    EXPECT_EQ(ini->UseBmp, 1);
    EXPECT_EQ(ini->Form.top, 10);
    ini->Form.top = 20;
    ASSERT_TRUE(ini->SaveSettings());
    const QByteArray text = read();
    // Keys the file lacks go right after the last line of their section. UseHolyday therefore
    // follows UnknownKey directly, ahead of the blank line that parts the sections.
    EXPECT_TRUE(text.startsWith("; my notes\r\n[Style]\r\nUseBmp=1\r\nUnknownKey=keep me\r\nUseHolyday="));
    EXPECT_TRUE(text.contains("[Form]\r\ntop=20\r\nleft=0\r\n"));  // updated in place, new keys after it
    EXPECT_TRUE(text.indexOf("[Form]") < text.indexOf("[Palette]"));  // the new section at the end
    EXPECT_EQ(text.count("[Style]"), 1);
    EXPECT_EQ(text.count("UseBmp="), 1);
}

TEST_F(IniTest, LongValuesAreCutAt2047Bytes) {
    write("[Style]\r\nDataFolder=" + QByteArray(5000, 'x') + "\r\n");
    auto ini = open();
    EXPECT_EQ(ini->DataFolder.size(), 2047u);
}

TEST_F(IniTest, ShiftJisTextsPassThroughByteForByte) {
    const QByteArray face = QByteArray::fromStdString(toCp932(QString::fromUtf8("ＭＳ 明朝")));
    const QByteArray odd("\x82\xA0\xFF\x80", 4);  // not all valid CP932: kept all the same
    write("[Style]\r\nHoliFontName=" + face + "\r\nBmpFolder=" + odd + "\r\n");
    auto ini = open();
    EXPECT_EQ(ini->HoliFontName, face.toStdString());
    // A save writes the texts again, so bytes that are no valid characters would be lost here if
    // the store decoded and encoded them on the way.
    ASSERT_TRUE(ini->SaveSettings());
    EXPECT_TRUE(read().contains("HoliFontName=" + face + "\r\n"));
    EXPECT_TRUE(read().contains("BmpFolder=" + odd + "\r\n"));
}

TEST_F(IniTest, GarbageFileLoadsWithoutHarm) {
    QByteArray junk;
    // 7919 is odd, so its multiples run through all 256 byte values in every 256 steps. The 4096
    // bytes hold each value 16 times, among them zero, line ends, brackets and equals signs.
    for (int i = 0; i < 4096; ++i) junk.append(static_cast<char>((i * 7919) & 0xFF));
    // The line end before [Form] puts the heading on a line of its own whatever the junk ends
    // with. Lines ending in a bare line feed are read as well.
    write(junk + "\n[Form]\nwidth=700\n");
    auto ini = open();
    EXPECT_EQ(ini->Form.width, 700);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(IniTest, FailedWriteIsReportedOnceAndChangesNothing) {
    write("[Form]\r\nwidth=700\r\n");
    auto ini = open();
    ini->Form.width = 900;
    // A folder that cannot be written: the file stays as it was.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool canStillWrite = QFile(dir.filePath("probe")).open(QIODevice::WriteOnly);  // root ignores modes
    if (canStillWrite) {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The fallback for a user whom folder modes do not stop: the save now aims at a folder
        // that does not exist. read() still looks at path(), so the check on the old content holds
        // in both cases.
        ini->SetFileName(dir.filePath("missing-folder/x.ini"));  // a path that cannot be created
    }
    EXPECT_FALSE(ini->SaveSettings());
    // The rights are given back before the checks, so the temporary folder can be deleted even
    // when one of them ends the test.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // One message for the whole save, however many keys it was to write.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].second, QStringLiteral("書込みに失敗しました\r") + ini->FileName);
    EXPECT_EQ(read(), QByteArray("[Form]\r\nwidth=700\r\n"));
    // The failed save does not take the change back: the store keeps 900 while the file keeps 700.
    EXPECT_EQ(ini->Form.width, 900);
}

TEST_F(IniTest, DestructorSavesWhenAutoSaveIsOn) {
    {
        // Auto-save is on without being set, and nothing here calls SaveSettings(). Leaving the
        // block is what writes the file.
        TIni_Main ini;
        ini.SetFileName(path());
        ini.LoadSettings();
        ini.SetFormWidth(777);
        ini.SetCalNumFontName(toCp932(QString::fromUtf8("ＭＳ ゴシック")));
    }
    auto ini = open();
    EXPECT_EQ(ini->Form.width, 777);
    EXPECT_EQ(fromCp932(ini->CalNumFontName), QString::fromUtf8("ＭＳ ゴシック"));
}

TEST(IniKeys, TableHasEveryKeyOnceWithItsSection) {
    const auto& keys = settingKeys();
    ASSERT_EQ(keys.size(), 98u);
    int style = 0;
    std::set<std::string> seen;
    for (const auto& k : keys) {
        // insert() reports false for a name already in the set. The section is part of the name,
        // so two sections may use the same key.
        EXPECT_TRUE(seen.insert(std::string(k.section) + "." + k.key).second) << k.key;
        if (std::string(k.section) == "Style") ++style;
    }
    EXPECT_EQ(style, 84);
    EXPECT_EQ(settingKeyIndex("Style", "HoliFontName"), 97);
    EXPECT_EQ(settingKeyIndex("Form", "left"), 0);
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

// The calendar files live in a section of their own: a file that never named one is written as
// before, and every path (also one code page 932 cannot hold) comes back as it was.
TEST_F(IniTest, CalendarFilesRoundTripInTheirOwnSection) {
    write("[Style]\r\nUseBmp=0\r\n");
    {
        auto ini = open();
        EXPECT_EQ(ini->Events, EventSettings{});
        ASSERT_TRUE(ini->SaveSettings());
        // Saving untouched defaults adds no section, so a file that never named a calendar keeps
        // its old shape.
        EXPECT_FALSE(read().contains("[Events]"));

        ini->Events.show = false;
        // The paths cover characters outside code page 932 and, in the last one, an equals sign
        // and brackets. That line must be split at its first equals sign only and not be taken for
        // a section heading.
        ini->Events.files = {{QStringLiteral("/home/ユーザー/予定.ics"), 0x123456, true},
                             {QStringLiteral("カレンダー/café 한국.ics"), 0x00FF00, false},
                             {QStringLiteral("/srv/a=b [c].ics"), 0, true}};
        ASSERT_TRUE(ini->SaveSettings());
    }
    auto again = open();
    EXPECT_FALSE(again->Events.show);
    ASSERT_EQ(again->Events.files.size(), 3u);
    EXPECT_EQ(again->Events.files[0], (EventFileSetting{QStringLiteral("/home/ユーザー/予定.ics"), 0x123456, true}));
    EXPECT_EQ(again->Events.files[1], (EventFileSetting{QStringLiteral("カレンダー/café 한국.ics"), 0x00FF00, false}));
    EXPECT_EQ(again->Events.files[2].path, QStringLiteral("/srv/a=b [c].ics"));
    EXPECT_EQ(again->UseBmp, 0);

    // A file taken out of the list does not come back from its old keys.
    again->Events.files.erase(again->Events.files.begin());
    ASSERT_TRUE(again->SaveSettings());
    // Two files are left after the erase, so a File3 key that stayed behind would be a leftover of
    // the longer list.
    EXPECT_FALSE(read().contains("File3="));
    auto third = open();
    ASSERT_EQ(third->Events.files.size(), 2u);
    EXPECT_EQ(third->Events.files[0].path, QStringLiteral("カレンダー/café 한국.ics"));
}

TEST_F(IniTest, DamagedCalendarSectionLoadsWhatItCan) {
    // Count is far above the entries present and adds none to the list. The empty File1 is
    // skipped, so File2 becomes entry 0 and File3 entry 1. Color2 holds no digits and gives 0.
    write("[Events]\r\nCount=99999999\r\nFile1=\r\nFile2=/a.ics\r\nColor2=junk\r\nFile3=/b.ics\r\n");
    auto ini = open();
    EXPECT_TRUE(ini->Events.show);
    ASSERT_EQ(ini->Events.files.size(), 2u);
    EXPECT_EQ(ini->Events.files[0].path, QStringLiteral("/a.ics"));
    EXPECT_EQ(ini->Events.files[0].colour, 0);
    // File3 has no colour of its own and gets the default for its place in the loaded list, 1, and
    // not for the number in its key.
    EXPECT_EQ(ini->Events.files[1].colour, defaultEventColour(1));
    EXPECT_TRUE(ini->Events.files[1].on);
}

}  // namespace
}  // namespace tv
