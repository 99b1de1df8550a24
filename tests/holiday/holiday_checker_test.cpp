#include "holiday/holiday_checker.h"

#include "common/cp932.h"
#include "common/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tv {
namespace {

std::string cp(const char* utf8) { return toCp932(QString::fromUtf8(utf8)); }

const std::string kSubstitute = cp("振替休日");

// Writes `bytes` as holiday.txt into a fresh folder and loads it.
class HolidayFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    THolidayChecker checker;

    QString path() const { return dir.filePath(QStringLiteral("holiday.txt")); }

    void load(const std::string& bytes) {
        ASSERT_TRUE(dir.isValid());
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();
        checker.Load(path());
    }

    // The example list: 元日, 成人の日 on 15 January until 1999 and on the second Monday from 2000, 文化の日.
    void loadExample() {
        load(cp("0101        元日\r\n011519481999成人の日\r\n01W22000    成人の日\r\n1103        文化の日\r\n"));
    }
};

TEST_F(HolidayFile, ExampleListGivesTheDocumentedNames) {
    loadExample();
    struct Case { int y, m, d; const char* name; };
    const Case cases[] = {
        {2006, 1, 1, "元日"},          // a Sunday
        {2006, 1, 2, "振替休日"},      // the Monday after it
        {2001, 1, 1, "元日"},          // a Monday: its own line wins over the substitute rule
        {1990, 1, 15, "成人の日"},     // fixed-date line within its years
        {2000, 1, 15, ""},             // a Saturday after the fixed line ended in 1999
        {1947, 1, 15, ""},             // before the fixed line began
        {2000, 1, 10, "成人の日"},     // second Monday
        {2002, 1, 14, "成人の日"},
        {1999, 1, 11, ""},             // second Monday before the W line begins
        {2000, 1, 3, ""},              // first Monday
        {2000, 1, 17, ""},             // Monday after a Sunday without a line
        {2002, 11, 3, "文化の日"},
        {2002, 11, 4, "振替休日"},     // 3 November 2002 was a Sunday
        {2002, 5, 5, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checker.GetHolidayName(c.y, c.m, c.d), cp(c.name)) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST_F(HolidayFile, NameIsColumnThirteenOnAsBytesWithTrailingBlanks) {
    load(cp("0101        元日  \n0102\n0103        \n050519001900こどもの日\n"));
    EXPECT_EQ(checker.GetHolidayName(2003, 1, 1), cp("元日") + "  ");
    // A line of 12 bytes or fewer matches but gives no name.
    EXPECT_EQ(checker.FindRule("0102", 2003), 1);
    EXPECT_EQ(checker.GetHolidayName(2003, 1, 2), "");
    EXPECT_EQ(checker.GetHolidayName(2003, 1, 3), "");
    EXPECT_EQ(checker.GetHolidayName(1900, 5, 5), cp("こどもの日"));
    EXPECT_EQ(checker.GetHolidayName(1901, 5, 5), "");
}

TEST_F(HolidayFile, BareKeyLineMatchesEveryYearAndMakesTheNextMondayASubstitute) {
    load("0101");
    EXPECT_TRUE(checker.Loaded);
    EXPECT_EQ(checker.GetHolidayName(2006, 1, 1), "");
    EXPECT_EQ(checker.GetHolidayName(2006, 1, 2), kSubstitute);  // 2 January 2006 is a Monday
    EXPECT_EQ(checker.GetHolidayName(2007, 1, 2), "");           // a Tuesday
}

TEST_F(HolidayFile, SubstituteLooksOneDayBackWithinTheMonthOnly) {
    // 31 December 2017 was a Sunday and 1 January 2018 a Monday; 2 and 3 May 2021: a Sunday holiday
    // followed by a Monday holiday leaves the Tuesday plain.
    load(cp("1231        大晦日\n0502        甲\n0503        乙\n"));
    EXPECT_EQ(checker.GetHolidayName(2018, 1, 1), "");
    EXPECT_EQ(checker.GetHolidayName(2021, 5, 3), cp("乙"));
    EXPECT_EQ(checker.GetHolidayName(2021, 5, 4), "");
    EXPECT_EQ(checker.GetHolidayName(2020, 5, 4), kSubstitute);  // Monday after Sunday 2020-05-03
}

TEST_F(HolidayFile, WeekKeysMatchTheNthMondayForDaysOneToThirtyOne) {
    // September 2003: Mondays on 1, 8, 15, 22, 29.
    load(cp("09W1        一\n09W2        二\n09W3        三\n09W4        四\n09W5        五\n09W6        六\n"
            "09w1        小文字\n"));
    EXPECT_EQ(checker.GetHolidayName(2003, 9, 1), cp("一"));
    EXPECT_EQ(checker.GetHolidayName(2003, 9, 8), cp("二"));
    EXPECT_EQ(checker.GetHolidayName(2003, 9, 15), cp("三"));
    EXPECT_EQ(checker.GetHolidayName(2003, 9, 22), cp("四"));
    EXPECT_EQ(checker.GetHolidayName(2003, 9, 29), cp("五"));
    EXPECT_EQ(checker.GetHolidayName(2003, 9, 2), "");  // a Tuesday is never looked up by a W key
    ASSERT_GE(checker.FindRule("09W6", 2003), 0);       // present, but no Monday has n = 6
    // Keys compare exactly: the lower-case w line is never found by an upper-case key.
    EXPECT_EQ(checker.Lines[static_cast<size_t>(checker.FindRule("09W1", 2003))], cp("09W1        一"));
}

TEST_F(HolidayFile, SortIsCaseInsensitiveWithBlanksBeforeDigits) {
    // Three of the lines have malformed year columns, named at load; the list is sorted all the same.
    EXPECT_THROW(load("0101  10    c\r0101        a\r\n0101 999    b\n01w3x\n01W2y\n0101\t       t\n0101200019  d\n"
                      "abc\nABD\nAbc\n"),
                 ConversionError);
    const std::vector<std::string> expected = {
        "0101\t       t", "0101        a", "0101  10    c", "0101 999    b", "0101200019  d",
        "01W2y",         "01w3x",         "abc",           "Abc",           "ABD"};
    EXPECT_EQ(checker.Lines, expected);
}

TEST_F(HolidayFile, FindRuleTakesTheFirstSortedLineWhoseYearsHoldTheYear) {
    load("05051990        late\n0505    1989    early\n0505        any\n0505  501999    mid\n");
    EXPECT_EQ(checker.Lines[0], "0505        any");
    EXPECT_EQ(checker.FindRule("0505", 1), 0);
    EXPECT_EQ(checker.FindRule("0505", 9999), 0);
    checker.Lines.erase(checker.Lines.begin());
    struct Case { int year; const char* line; };
    // Sorted: blank first year, then "    1989" (blank), then "  50", then 1990.
    const Case cases[] = {{0, "0505    1989    early"},     {1989, "0505    1989    early"},
                          {1990, "0505  501999    mid"},     {1999, "0505  501999    mid"},
                          {2000, "05051990        late"},    {9999, "05051990        late"}};
    for (const Case& c : cases) {
        const int at = checker.FindRule("0505", c.year);
        ASSERT_GE(at, 0) << c.year;
        EXPECT_EQ(checker.Lines[static_cast<size_t>(at)], c.line) << c.year;
    }
    EXPECT_EQ(checker.FindRule("0505", -1), -1);
    EXPECT_EQ(checker.FindRule("0506", 2000), -1);
    EXPECT_EQ(checker.FindRule("050", 2000), -1);
}

// A malformed year column (a letter, trailing blanks, a trailing tab) is named once, when the list
// is loaded; its line never matches, and every other line works as before.
TEST_F(HolidayFile, MalformedYearColumnIsNamedAtLoadAndNeverMatches) {
    const std::string bytes = "0101        ok\n0202x999    bad\n030319  \n04041990199\tx\n0505        fine\n";
    try {
        load(bytes);
        FAIL() << "no error at load for malformed year columns";
    } catch (const ConversionError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("x999"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("2 "))) << "the other two counted: " << e.message().toStdString();
    }
    ASSERT_TRUE(checker.Loaded);
    EXPECT_EQ(checker.GetHolidayName(2000, 1, 1), "ok");
    EXPECT_EQ(checker.GetHolidayName(2000, 5, 5), "fine");
    struct Case { int month, day; } cases[] = {{2, 2}, {3, 3}, {4, 4}};
    for (const Case& c : cases) {
        for (int n = 0; n < 2; ++n) EXPECT_NO_THROW(EXPECT_EQ(checker.GetHolidayName(2000, c.month, c.day), "")) << c.month;
        EXPECT_EQ(checker.FindRule(std::string(1, '0') + std::to_string(c.month) + "0" + std::to_string(c.day), 2000), -1);
    }
}

TEST(HolidayChecker, MissingFileLeavesTheListEmpty) {
    QTemporaryDir dir;
    THolidayChecker checker;
    checker.Load(dir.filePath(QStringLiteral("holiday.txt")));
    EXPECT_FALSE(checker.Loaded);
    EXPECT_TRUE(checker.Lines.empty());
    EXPECT_EQ(checker.GetHolidayName(2006, 1, 1), "");
}

TEST(HolidayChecker, UnreadableFileIsAnErrorNamingIt) {
    QTemporaryDir dir;
    // A folder where the file should be exists but cannot be read as a list.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("holiday.txt")));
    THolidayChecker checker;
    try {
        checker.Load(dir.filePath(QStringLiteral("holiday.txt")));
        FAIL() << "no error for an unreadable holiday list";
    } catch (const UserError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("holiday.txt")));
    }
    EXPECT_FALSE(checker.Loaded);
}

}  // namespace
}  // namespace tv
