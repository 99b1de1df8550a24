// The shipped holiday list: up to date with its generator, and read by the calendar's own lookup it
// gives exactly the law's holidays.
#include "common/cp932.h"
#include "holiday/holiday_checker.h"
#include "holidaygen/holiday_file.h"
#include "holidaygen/holiday_law.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tv {
namespace {

const QString kShippedFile = QStringLiteral(TV_SOURCE_DIR "/data/calendar/holiday.txt");

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

class ShippedHolidayFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kShippedFile)) << kShippedFile.toStdString();
        checker.Load(kShippedFile);
        ASSERT_TRUE(checker.Loaded);
    }

    // The name a day cell shows: the lookup's name without surrounding blanks.
    QString shownName(holidaylaw::Date date) const {
        return fromCp932(checker.GetHolidayName(date.year, date.month, date.day)).trimmed();
    }

    THolidayChecker checker;
};

TEST_F(ShippedHolidayFile, IsWhatTheGeneratorWritesByteForByte) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("holiday.txt"));
    ASSERT_TRUE(holidaygen::writeHolidayFile(path.toStdString()));
    const QByteArray generated = readAll(path);
    const QByteArray shipped = readAll(kShippedFile);
    ASSERT_FALSE(generated.isEmpty());
    EXPECT_TRUE(generated == shipped)
        << "data/calendar/holiday.txt is out of date: regenerate it with tovimarelsky-holidaygen";
    EXPECT_TRUE(generated.endsWith("\r\n"));
    EXPECT_FALSE(generated.contains("\r\n\r\n"));
}

TEST_F(ShippedHolidayFile, EveryDateGivesTheLawsHoliday) {
    int mismatches = 0;
    int yearsWithFewHolidays = 0;
    for (int year = holidaygen::kFirstYear; year <= holidaygen::kLastYear; ++year) {
        int holidays = 0;
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= holidaylaw::daysInMonth(year, month); ++day) {
                const holidaylaw::Date date{year, month, day};
                const std::string law = holidaylaw::holidayName(date);
                const QString expected = QString::fromUtf8(law.data(), static_cast<qsizetype>(law.size()));
                const QString shown = shownName(date);
                if (!expected.isEmpty()) ++holidays;
                if (shown == expected) continue;
                if (++mismatches <= 20)
                    ADD_FAILURE() << year << "-" << month << "-" << day << ": file gives \"" << shown.toStdString()
                                  << "\", law gives \"" << law << "\"";
            }
        }
        // The first law already had nine holidays a year; fewer means both sides lost days alike.
        if (holidays < 9) ++yearsWithFewHolidays;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(yearsWithFewHolidays, 0);
}

// Dates checked by hand against the official lists, read through the shipped file and the law alike.
TEST_F(ShippedHolidayFile, HandCheckedDates) {
    struct Case { holidaylaw::Date date; const char* name; };
    const Case cases[] = {
        {{1956, 1, 2}, ""},                   // Sunday New Year before substitute days existed
        {{1967, 1, 2}, ""},
        {{1972, 1, 17}, ""},
        {{1959, 4, 10}, "皇太子明仁親王の結婚の儀"},
        {{1967, 2, 11}, "建国記念の日"},
        {{1973, 4, 30}, "振替休日"},          // the first substitute day
        {{1973, 9, 24}, "振替休日"},          // after a Sunday equinox
        {{1986, 5, 4}, ""},                   // a Sunday between two holidays
        {{1987, 5, 4}, "振替休日"},
        {{1988, 5, 4}, "国民の休日"},
        {{1989, 1, 2}, "振替休日"},
        {{1989, 2, 24}, "昭和天皇の大喪の礼"},
        {{1989, 4, 29}, "みどりの日"},
        {{1993, 6, 9}, "皇太子徳仁親王の結婚の儀"},
        {{1999, 10, 11}, "振替休日"},         // 10 October 1999 was a Sunday
        {{2000, 1, 10}, "成人の日"},
        {{2000, 1, 15}, ""},
        {{2006, 1, 2}, "振替休日"},
        {{2007, 4, 30}, "振替休日"},          // after a Sunday 昭和の日
        {{2008, 5, 6}, "振替休日"},           // Sunday 5/4 moves past 5/5 to a Tuesday
        {{2009, 9, 22}, "国民の休日"},
        {{2015, 9, 22}, "国民の休日"},
        {{2016, 3, 21}, "振替休日"},
        {{2019, 4, 30}, "国民の休日"},
        {{2019, 5, 1}, "天皇の即位の日"},
        {{2019, 5, 2}, "国民の休日"},
        {{2019, 10, 22}, "即位礼正殿の儀"},
        {{2019, 12, 23}, ""},
        {{2020, 2, 24}, "振替休日"},
        {{2020, 7, 20}, ""},
        {{2020, 7, 23}, "海の日"},
        {{2020, 7, 24}, "スポーツの日"},
        {{2020, 8, 10}, "山の日"},
        {{2020, 8, 11}, ""},
        {{2020, 10, 12}, ""},
        {{2021, 7, 19}, ""},
        {{2021, 8, 9}, "振替休日"},
        {{2021, 10, 11}, ""},
        {{2022, 10, 10}, "スポーツの日"},
        {{2032, 9, 21}, "国民の休日"},
        {{2099, 11, 23}, "勤労感謝の日"},
    };
    for (const Case& c : cases) {
        const auto& [y, m, d] = c.date;
        EXPECT_EQ(holidaylaw::holidayName(c.date), c.name) << y << "-" << m << "-" << d;
        EXPECT_EQ(shownName(c.date), QString::fromUtf8(c.name)) << y << "-" << m << "-" << d;
    }
}

// The lookup takes the first line in sorted order whose range holds the year; lines of one key
// with disjoint ranges give the same answer under any sort order the platform uses.
TEST_F(ShippedHolidayFile, RangesOfOneKeyNeverOverlap) {
    std::map<std::string, std::vector<std::pair<int, int>>> ranges;
    for (const std::string& line : checker.Lines) {
        ASSERT_GE(line.size(), 12u) << line;
        const std::string first = line.substr(4, 4);
        const std::string last = line.substr(8, 4);
        ranges[line.substr(0, 4)].emplace_back(first == "    " ? 0 : std::stoi(first),
                                                last == "    " ? 9999 : std::stoi(last));
    }
    for (const auto& [key, list] : ranges) {
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_LE(list[i].first, list[i].second) << key;
            for (size_t j = i + 1; j < list.size(); ++j)
                EXPECT_TRUE(list[i].second < list[j].first || list[j].second < list[i].first)
                    << key << " " << list[i].first << "-" << list[i].second << " and " << list[j].first << "-"
                    << list[j].second;
        }
    }
}

}  // namespace
}  // namespace tv
