// The pruning rule: the newest twenty versions of a month, and the newest of each of the last ninety
// days, stay; the rest go, and only after a save.
#include "history/versions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tv::test {
namespace {

struct Kept {
    int daysAgo;  // negative: a day after today (the clock was set back since)
    QTime time;   // local time of that day
    bool kept;
};

TEST(PruneRule, KeepsTheNewestTwentyAndTheNewestOfEachOfNinetyDays) {
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0), Qt::LocalTime);
    std::vector<Kept> table = {
        {-1, QTime(9, 0), true},     // tomorrow: the newest of all, and a day of its own
        {1, QTime(23, 59), true},    // yesterday: its newest
        {1, QTime(8, 0), false},
        {1, QTime(0, 0), false},
        {30, QTime(12, 0), true},
        {89, QTime(18, 0), true},    // the ninetieth day, counting today
        {89, QTime(6, 0), false},
        {90, QTime(23, 59), false},  // one day too old
        {400, QTime(12, 0), false},
    };
    // Today: twenty-one versions one minute apart, the newest first. With tomorrow's, the newest
    // twenty are tomorrow's and nineteen of today's; today's newest is among them.
    for (int i = 0; i < 21; ++i) table.insert(table.begin() + 1 + i, {0, QTime(11, 59 - i), i < 19});

    std::vector<MonthVersion> versions;
    for (const Kept& row : table) {
        versions.push_back({QString(), QDateTime(now.date().addDays(-row.daysAgo), row.time, Qt::LocalTime).toUTC(), 0});
    }
    const std::vector<bool> remove = versionsToPrune(versions, now);
    ASSERT_EQ(remove.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(!remove[i], table[i].kept) << "row " << i << ": " << table[i].daysAgo << " days ago at "
                                              << table[i].time.toString().toStdString();
    }
}

TEST(PruneRule, FewVersionsAreAllKept) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<MonthVersion> versions;
    for (int i = 0; i < 20; ++i) versions.push_back({QString(), now.addYears(-i), 0});
    EXPECT_EQ(versionsToPrune(versions, now), std::vector<bool>(20, false));
}

// Many saves in a row (all today): the newest twenty versions are left, holding the newest contents.
TEST(PruneRule, SavesPruneTheMonthsVersions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString month = dir.filePath("MEPO202606.DAT");
    const QString other = dir.filePath("MEPO202607.DAT");
    ASSERT_TRUE(writeMonthFile(other, "x").written);
    ASSERT_TRUE(writeMonthFile(other, "y").written);
    for (int i = 0; i <= 30; ++i) ASSERT_TRUE(writeMonthFile(month, QByteArray::number(i)).written);
    const std::vector<MonthVersion> left = listVersions(month);
    ASSERT_EQ(left.size(), static_cast<size_t>(kKeepLatest));
    for (size_t i = 0; i < left.size(); ++i) {
        QFile f(left[i].path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray::number(29 - static_cast<int>(i)));
    }
    EXPECT_EQ(listVersions(other).size(), 1u) << "another month's versions are its own";
}

}  // namespace
}  // namespace tv::test
