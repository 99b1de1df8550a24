// The versions' order and pruning: by the sequence each version takes when kept, never by the time in
// its name. This machine's newest twenty stay, and the newest of each of the last ninety days; the
// rest go, only after a save. Versions another machine kept are never counted against this one's.
#include "history/versions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tv::test {
namespace {

const QString kHere = QStringLiteral("0000aaaa");
const QString kThere = QStringLiteral("ffff0000");

struct Kept {
    int daysAgo;  // negative: a day after today (the clock was set back since)
    QTime time;   // local time of that day
    bool kept;
    QString machine = kHere;
};

// The rows are newest first, as the sequence orders them: row 0 has the highest sequence.
std::vector<bool> keptByRule(const std::vector<Kept>& table, const QDateTime& now) {
    std::vector<MonthVersion> versions;
    qint64 sequence = static_cast<qint64>(table.size());
    for (const Kept& row : table) {
        MonthVersion v;
        v.time = QDateTime(now.date().addDays(-row.daysAgo), row.time, Qt::LocalTime).toUTC();
        v.sequence = sequence--;
        v.machine = row.machine;
        versions.push_back(v);
    }
    const std::vector<bool> remove = versionsToPrune(versions, now, kHere);
    std::vector<bool> kept;
    for (bool r : remove) kept.push_back(!r);
    return kept;
}

void expectRule(const std::vector<Kept>& table, const QDateTime& now) {
    const std::vector<bool> kept = keptByRule(table, now);
    ASSERT_EQ(kept.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(kept[i], table[i].kept) << "row " << i << ": " << table[i].daysAgo << " days ago at "
                                          << table[i].time.toString().toStdString() << " by "
                                          << table[i].machine.toStdString();
    }
}

TEST(PruneRule, KeepsTheNewestTwentyAndTheNewestOfEachOfNinetyDays) {
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0), Qt::LocalTime);
    std::vector<Kept> table = {
        {-1, QTime(9, 0), true},     // tomorrow: among the newest, and a day of its own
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
    expectRule(table, now);
}

// The order is the sequence's: a clock set back or run ahead changes the labels, not which versions
// are the newest.
TEST(PruneRule, TheNewestAreTheLastKeptWhateverTheirTimesSay) {
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0), Qt::LocalTime);
    std::vector<Kept> table;
    // The last three saves, made with the clock thirty days behind; then twenty made before, today
    // and yesterday; then one from three weeks ago.
    for (int i = 0; i < 3; ++i) table.push_back({30, QTime(10, 3 - i), true});
    for (int i = 0; i < 20; ++i) table.push_back({i < 10 ? 0 : 1, QTime(11, 50 - i), i < 17});
    table.push_back({21, QTime(9, 0), true});  // the newest of its day
    // The twenty newest are the three of the wrong clock and seventeen of the others; of the rest,
    // only the day three weeks ago has no newer version of its own.
    expectRule(table, now);
}

// Twenty-five versions from a machine whose clock runs ahead, synced into the folder, sort above
// this machine's (their sequences are higher) but take none of their places.
TEST(PruneRule, AnotherMachinesVersionsNeverPushOutThisMachines) {
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0), Qt::LocalTime);
    std::vector<Kept> table;
    for (int i = 0; i < 25; ++i) table.push_back({-40, QTime(10, i), true, kThere});
    for (int i = 0; i < 21; ++i) table.push_back({0, QTime(11, 59 - i), i < 20});
    expectRule(table, now);
    // Versions from before sequences (no machine in the name) count as this machine's.
    std::vector<Kept> older;
    for (int i = 0; i < 21; ++i) older.push_back({0, QTime(11, 59 - i), i < 20, QString()});
    expectRule(older, now);
}

TEST(PruneRule, FewVersionsAreAllKept) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<MonthVersion> versions;
    for (int i = 0; i < 20; ++i) {
        MonthVersion v;
        v.time = now.addYears(-i);
        v.sequence = 20 - i;
        versions.push_back(v);
    }
    EXPECT_EQ(versionsToPrune(versions, now), std::vector<bool>(20, false));
}

// Saves with a clock of the test's choosing.
class VersionOrderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { setVersionClock({}); }

    static QByteArray readBytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    void saveAt(const QDateTime& when, const QByteArray& bytes) {
        setVersionClock([when] { return when; });
        const MonthWrite w = writeMonthFile(month, bytes);
        ASSERT_TRUE(w.written) << w.error.toStdString();
        ASSERT_FALSE(w.versionFailed);
    }
    std::vector<QByteArray> contents() const {
        std::vector<QByteArray> all;
        for (const MonthVersion& v : listVersions(month)) all.push_back(readBytes(v.path));
        return all;
    }
    // A version file as another machine (or an older program) names it.
    void plant(const QString& name, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(versionsFolder(month)));
        QFile f(versionsFolder(month) + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    QString month = dir.filePath("MEPO202606.DAT");
    QDateTime now = QDateTime::currentDateTimeUtc();
};

// Five saves today, then three with the clock set back thirty days: every version stays (the newest
// twenty), listed in the order they were kept, and the month as it was before the wrong clock's run
// is among them.
TEST_F(VersionOrderTest, AClockSetBackLosesNothingAndListsInTheOrderKept) {
    for (int i = 0; i < 5; ++i) saveAt(now.addSecs(i), QByteArray::number(i));
    const QDateTime wrong = now.addDays(-30);
    for (int i = 5; i < 8; ++i) saveAt(wrong.addSecs(i), QByteArray::number(i));
    EXPECT_EQ(contents(), (std::vector<QByteArray>{"6", "5", "4", "3", "2", "1", "0"}));
    const std::vector<MonthVersion> listed = listVersions(month);
    ASSERT_EQ(listed.size(), 7u);
    EXPECT_LT(listed[0].time, listed[3].time) << "the newest carries the wrong clock's earlier time";
    for (size_t i = 1; i < listed.size(); ++i) EXPECT_EQ(listed[i - 1].sequence, listed[i].sequence + 1);
    EXPECT_EQ(listed[0].machine, thisMachineTag());

    // Thirty more saves under the wrong clock keep the newest twenty of them.
    for (int i = 8; i < 38; ++i) saveAt(wrong.addSecs(i), QByteArray::number(i));
    const std::vector<QByteArray> left = contents();
    ASSERT_GE(left.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(left[static_cast<size_t>(i)], QByteArray::number(36 - i));
}

// Versions synced from a machine whose clock runs a year ahead, with the highest sequences: the
// next version here comes after them, and none of this machine's goes for them.
TEST_F(VersionOrderTest, FutureNamesFromAnotherMachineTakeNoPlaces) {
    for (int i = 0; i < 21; ++i) saveAt(now.addSecs(i), QByteArray::number(i));
    ASSERT_EQ(listVersions(month).size(), 20u);
    const QDateTime ahead = now.addYears(1);
    for (int i = 0; i < 25; ++i) {
        plant(QStringLiteral("MEPO202606-%1-s%2-ffff0000.DAT")
                  .arg(ahead.addSecs(i).toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                  .arg(100 + i),
              "theirs");
    }
    saveAt(now.addSecs(30), "after");
    const std::vector<MonthVersion> listed = listVersions(month);
    ASSERT_EQ(listed.size(), 45u) << "twenty of this machine's, and the twenty-five of the other";
    EXPECT_EQ(readBytes(listed[0].path), "20") << "the version kept last lists first";
    EXPECT_EQ(listed[0].sequence, 125);
    int local = 0;
    for (const MonthVersion& v : listed) local += v.machine == thisMachineTag();
    EXPECT_EQ(local, 20) << "only the oldest of this machine's went, as without the other's";
    EXPECT_EQ(readBytes(listed.back().path), "1");
}

// Versions named before sequences are listed after every numbered one, by their time, and keep
// their place in the pruning.
TEST_F(VersionOrderTest, VersionsFromBeforeSequencesComeFirstInTime) {
    plant(QStringLiteral("MEPO202606-20260101-100000-000-00.DAT"), "jan");
    plant(QStringLiteral("MEPO202606-20260101-100000-000-01.DAT"), "jan, same millisecond");
    plant(QStringLiteral("MEPO202606-20251201-100000-000-00.DAT"), "dec");
    saveAt(now.addYears(-5), "first");
    saveAt(now.addYears(-5), "second");
    EXPECT_EQ(contents(), (std::vector<QByteArray>{"first", "jan, same millisecond", "jan", "dec"}));
    EXPECT_EQ(listVersions(month).front().sequence, 1);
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
