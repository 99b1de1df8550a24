// The text search on fixture months: what it finds (letter case, width, kana, every line of a text,
// a text across day cells), the date each hit gets, and the months it cannot read.
#include "search_fixture.h"

#include "common/cp932.h"
#include "search/date_query.h"
#include "search/text_fold.h"
#include "settings/ini_main.h"

#include <QFileInfo>

namespace tv::test {
namespace {

// The fixture months of SearchTest::SetUp, searched with the layout of the page they were placed on.
struct FindCase {
    const char* needle;
    std::vector<Found> expected;  // by date
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.needle; }

class FindTable : public SearchTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTable, FindsTheTextsAndTheirDates) {
    const FindCase& c = GetParam();
    const FolderSearchResult result = searchFolder(folder(), TextSearch(QString::fromUtf8(c.needle)), layout());
    EXPECT_EQ(found(result.hits), c.expected) << c.needle;
    // The refused month and the broken link are named once each, whatever is searched for.
    ASSERT_EQ(result.unread.size(), 2u);
    EXPECT_EQ(QFileInfo(result.unread[0].path).fileName(), QStringLiteral("MEPO202705.DAT"));
    EXPECT_EQ(result.unread[0].reason, QStringLiteral("データが不正で処理できません"));
    EXPECT_EQ(QFileInfo(result.unread[1].path).fileName(), QStringLiteral("MEPO202706.DAT"));
    EXPECT_FALSE(result.cancelled);
}

INSTANTIATE_TEST_SUITE_P(
    Search, FindTable,
    ::testing::Values(
        // Letter case, both ways; the damaged text of April (a colour that is no number) is not on the page.
        FindCase{"dentist", {{"2027-03-15", "Dentist 14:00", "Dentist"}, {"2027-04-01", "dentist again", "dentist"}}},
        FindCase{"DENTIST", {{"2027-03-15", "Dentist 14:00", "Dentist"}, {"2027-04-01", "dentist again", "dentist"}}},
        // Full width against half width, letters and digits.
        FindCase{"cafe", {{"2027-03-03", "ＣＡＦＥ ミーティング", "ＣＡＦＥ"}}},
        FindCase{"ｃａｆｅ", {{"2027-03-03", "ＣＡＦＥ ミーティング", "ＣＡＦＥ"}}},
        FindCase{"第2", {{"2027-03-20", "第２会議室", "第２"}}},
        // Hiragana against katakana, and half-width katakana with its voiced-sound marks.
        FindCase{"みーてぃんぐ", {{"2027-03-03", "ＣＡＦＥ ミーティング", "ミーティング"}}},
        FindCase{"カイギ", {{"2027-03-20", "かいぎ", "かいぎ"}}},
        FindCase{"がいど", {{"2027-03-20", "ｶﾞｲﾄﾞ", "ｶﾞｲﾄﾞ"}}},
        // Every line of a text counts, each line a hit of its own.
        FindCase{"会議", {{"2027-03-20", "第２会議室", "会議"}}},
        FindCase{"い", {{"2027-03-10", "長いテキストがセルをまたぐ", "い"}, {"2027-03-20", "かいぎ", "い"},
                        {"2027-03-20", "ｶﾞｲﾄﾞ", "ｲ"}}},
        // A text running over the next cells is dated by the cell under its top-left corner; one on
        // the gap between two cells by the cell before it.
        FindCase{"またぐ", {{"2027-03-10", "長いテキストがセルをまたぐ", "またぐ"}}},
        FindCase{"gap", {{"2027-03-18", "on the gap", "gap"}}},
        // Outside the days' cells: the month alone, before the month's days.
        FindCase{"目標", {{"2027-03", "三月の目標", "目標"}, {"2027-03", "before day one: 目標", "目標"}}},
        // A needle found in no text.
        FindCase{"歯医者", {}}));

TEST_F(SearchTest, TheMonthInMemoryStandsInForItsFile) {
    MonthInMemory shown{2027, 3, monthLines({textObject("moved here", cellCorner(2027, 3, 9))})};
    const TextSearch search(QStringLiteral("moved"));
    const FolderSearchResult result = searchFolder(folder(), search, layout(), &shown);
    EXPECT_EQ(found(result.hits), (std::vector<Found>{{"2027-03-09", "moved here", "moved"}}));
    // The file's texts are not found any more: the window's log replaces them.
    EXPECT_TRUE(searchFolder(folder(), TextSearch(QStringLiteral("dentist 14")), layout(), &shown).hits.empty());
    // A month with no file yet is searched too.
    MonthInMemory fresh{2030, 1, monthLines({textObject("moved again", cellCorner(2030, 1, 2))})};
    EXPECT_EQ(found(searchFolder(folder(), search, layout(), &fresh).hits),
              (std::vector<Found>{{"2030-01-02", "moved again", "moved"}}));
}

TEST_F(SearchTest, NeverChangesAFile) {
    const auto before = folderState();
    searchFolder(folder(), TextSearch(QStringLiteral("dentist")), layout());
    EXPECT_EQ(folderState(), before);
}

TEST_F(SearchTest, OnlyTheObjectsAReplayPaintsAreSearched) {
    // 1023 objects are painted; a text after them stays in the log but not on the page.
    std::vector<std::vector<std::string>> objects(kMaxObjects - 1, lineObject());
    objects.push_back(textObject("last painted", cellCorner(2027, 8, 5)));
    objects.push_back(textObject("not painted", cellCorner(2027, 8, 6)));
    const ScribbleLines lines = monthLines(objects);
    std::vector<SearchHit> hits;
    EXPECT_TRUE(TextSearch(QStringLiteral("painted")).searchMonth(lines, 2027, 8, layout(), hits));
    EXPECT_EQ(found(hits), (std::vector<Found>{{"2027-08-05", "last painted", "painted"}}));
}

// The bytes of a log with the given line end.
std::string bytesOf(const ScribbleLines& lines, const char* lineEnd = "\r\n") {
    std::string bytes;
    for (std::string_view line : lines) bytes += std::string(line) + lineEnd;
    return bytes;
}

TEST_F(SearchTest, AFileSearchedByItsBytesFindsWhatTheWalkFinds) {
    // Logs where a line holding the needle is easily taken for a text of the wrong object: a second
    // "!!" read as a kind line, a "!!" taken as a text object's face, a text after the 1023rd object,
    // a damaged text, and texts of several lines.
    const std::vector<std::string> dentist = textObject("dentist", cellCorner(2027, 3, 4));
    std::vector<std::string> faceIsMark = textObject("face", cellCorner(2027, 3, 5));
    faceIsMark[3] = "!!";
    std::vector<std::string> damaged = textObject("dentist damaged", cellCorner(2027, 3, 6));
    damaged[2] = "12_x";
    std::vector<std::vector<std::string>> many(kMaxObjects - 2, lineObject());
    many.push_back(textObject("dentist 1022", cellCorner(2027, 3, 7)));
    many.push_back(penObject());
    many.push_back(textObject("dentist 1024", cellCorner(2027, 3, 8)));
    const std::vector<ScribbleLines> logs = {
        monthLines({penObject(), dentist, lineObject(), textObject("two\nlines dentist\nthree dentist", cellCorner(2027, 3, 9))}),
        monthLines({{"!!", "B", "0", "0_0", "f", "9", "-", "-", "-", "-", "dentist not an object"}, dentist}),
        monthLines({faceIsMark, {"B", "0", "0_0", "f", "9", "-", "-", "-", "-", "dentist in a face's object"}, dentist}),
        monthLines({damaged, dentist}),
        monthLines(many),
    };
    for (const char* needle : {"dentist", "DENTIST 10", "face"}) {
        const TextSearch search(QString::fromLatin1(needle));
        for (size_t n = 0; n < logs.size(); ++n) {
            for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
                std::vector<SearchHit> walked, traced;
                ScribbleLines lines;
                lines.assignText(bytesOf(logs[n], lineEnd));
                search.searchMonth(lines, 2027, 3, layout(), walked);
                search.searchMonthFile(bytesOf(logs[n], lineEnd), 2027, 3, layout(), traced);
                EXPECT_EQ(found(traced), found(walked)) << needle << " in log " << n;
            }
        }
    }
    // The walk itself: the text after the 1023rd object and the damaged one are not on the page.
    std::vector<SearchHit> hits;
    TextSearch(QStringLiteral("dentist 10")).searchMonth(logs[4], 2027, 3, layout(), hits);
    EXPECT_EQ(found(hits), (std::vector<Found>{{"2027-03-07", "dentist 1022", "dentist 10"}}));
    hits.clear();
    TextSearch(QStringLiteral("dentist")).searchMonth(logs[3], 2027, 3, layout(), hits);
    EXPECT_EQ(found(hits), (std::vector<Found>{{"2027-03-04", "dentist", "dentist"}}));
}

TEST_F(SearchTest, ACancelledSearchStopsAndSaysSo) {
    std::atomic<bool> cancel{true};
    const FolderSearchResult result = searchFolder(folder(), TextSearch(QStringLiteral("dentist")), layout(), nullptr, &cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.hits.empty());
}

TEST(TextFold, TheTableFoldsEveryCharacterAsTheWholeLineWould) {
    // Each code page 932 character, alone and between others, folds as its decoded text does.
    int checked = 0;
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            const bool pair = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
            if (!pair && trail > 0) break;
            std::string c = pair ? std::string{static_cast<char>(lead), static_cast<char>(trail)}
                                 : std::string(1, static_cast<char>(lead));
            if (pair && (trail < 0x40 || trail > 0xFC)) continue;
            // After half-width ｶ and ｳ, which a voiced-sound mark joins: "ｶ", the character, "ｳ", the character.
            const std::string line = "\xB6" + c + "\xB3" + c;
            std::u16string folded;
            foldLine(line, folded);
            ASSERT_EQ(folded, foldText(fromCp932(line))) << std::hex << lead << " " << trail;
            ++checked;
        }
    }
    EXPECT_GT(checked, 11000);
}

TEST(TextFold, FoldsCaseWidthAndKana) {
    EXPECT_EQ(foldText(QStringLiteral("ＣＡＦＥ")), foldText(QStringLiteral("cafe")));
    EXPECT_EQ(foldText(QStringLiteral("３")), u"3");
    EXPECT_EQ(foldText(QStringLiteral("ｶﾞｲﾄﾞ")), foldText(QStringLiteral("がいど")));
    EXPECT_EQ(foldText(QStringLiteral("Straße")), foldText(QStringLiteral("STRASSE")));
    EXPECT_NE(foldText(QStringLiteral("かき")), foldText(QStringLiteral("がき")));
}

TEST(TextFold, MarksTheStretchOfTheOriginalText) {
    const std::u16string needle = foldText(QStringLiteral("がいど"));
    const QString text = QStringLiteral("案内ｶﾞｲﾄﾞです");
    const auto span = matchSpan(text, needle);
    ASSERT_TRUE(span);
    EXPECT_EQ(text.mid(span->first, span->second), QStringLiteral("ｶﾞｲﾄﾞ"));
    EXPECT_FALSE(matchSpan(text, foldText(QStringLiteral("がいと"))).has_value());
}

TEST(PageLayout, AMalformedSettingDatesByTheMonthAlone) {
    TIni_Main ini;
    ini.SetAutoSave(false);
    ini.YMAreaSize = "12";
    ini.BugHosei = "0";
    const PageLayout good = pageLayoutOf(ini, QSize(700, 560));
    ASSERT_TRUE(good.valid);
    EXPECT_EQ(dayOfPoint(good, 2027, 3, SearchTest::cellCorner(2027, 3, 15)), 15);
    ini.YMAreaSize = "12.5";
    const PageLayout bad = pageLayoutOf(ini, QSize(700, 560));
    EXPECT_FALSE(bad.valid);
    EXPECT_EQ(dayOfPoint(bad, 2027, 3, SearchTest::cellCorner(2027, 3, 15)), 0);
}

TEST(PageLayout, TheDaysFollowTheFirstColumnSettings) {
    // With Monday first (StartCount 1), 1 March 2027, a Monday, stands in column 0 instead of 1.
    PageLayout layout = SearchTest::layout();
    const PointValue column0row0 = SearchTest::pointIn(0, 0);
    EXPECT_EQ(dayOfPoint(layout, 2027, 3, column0row0), 0);  // Sunday first: before day 1
    layout.startCount = 1;
    EXPECT_EQ(dayOfPoint(layout, 2027, 3, column0row0), 1);
    layout.bugHosei = 1;  // every date one column further on
    EXPECT_EQ(dayOfPoint(layout, 2027, 3, SearchTest::pointIn(1, 0)), 1);
}

struct DateCase {
    const char* text;
    std::optional<DateQuery> date;
};

class DateTable : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTable, ReadsTheDate) {
    EXPECT_EQ(parseDateQuery(QString::fromUtf8(GetParam().text)), GetParam().date) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Search, DateTable,
    ::testing::Values(DateCase{"2027-03", DateQuery{2027, 3, 0}}, DateCase{"2027/3/15", DateQuery{2027, 3, 15}},
                      DateCase{" 2027-03-05 ", DateQuery{2027, 3, 5}}, DateCase{"２０２７／３", DateQuery{2027, 3, 0}},
                      DateCase{"2027年3月15日", DateQuery{2027, 3, 15}}, DateCase{"2027年12月", DateQuery{2027, 12, 0}},
                      DateCase{"2027-13", std::nullopt}, DateCase{"2027/2/29", std::nullopt},
                      DateCase{"2028/2/29", DateQuery{2028, 2, 29}}, DateCase{"2027-3/15", std::nullopt},
                      DateCase{"27/3/15", std::nullopt}, DateCase{"dentist", std::nullopt}));

}  // namespace
}  // namespace tv::test
