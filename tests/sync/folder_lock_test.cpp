// The data folder's lock on several machines: a copy on this machine keeps others out; a lock of
// another machine never does, and is taken over once its owner stops refreshing it.
#include "sync/data_folder_lock.h"
#include "sync/instance_channel.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

namespace tv::test {
namespace {

// A lock file as a copy on machine `host` writes it (the lock file's own format), `ageMs` old.
void writeForeignLock(const QString& folder, const QString& host, qint64 ageMs) {
    {
        QLockFile real(folder + DataFolderLock::lockFileName());
        ASSERT_TRUE(real.tryLock(0));
        real.unlock();
    }
    QLockFile probe(folder + DataFolderLock::lockFileName());
    ASSERT_TRUE(probe.tryLock(0));
    QFile file(folder + DataFolderLock::lockFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    probe.unlock();  // removes the file; it is written again below as the other machine's
    ASSERT_GE(lines.size(), 4);
    lines[0] = "4242";
    lines[2] = host.toUtf8();
    lines[3] = "0123456789abcdef0123456789abcdef";  // another machine's id
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join('\n'));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addMSecs(-ageMs), QFileDevice::FileModificationTime));
}

TEST(FolderLock, OneCopyPerMachineAndOtherMachinesNeverShutOut) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    struct Case {
        const char* name;
        QString host;
        qint64 ageMs;
        bool owned;           // this copy takes the lock
        QString otherMachine; // named in the status bar
    };
    const Case cases[] = {
        {"another machine, refreshed a minute ago", QStringLiteral("laptop-at-work"), 60'000, false,
         QStringLiteral("laptop-at-work")},
        {"another machine, two days old", QStringLiteral("laptop-at-work"), 2 * 86'400'000LL, true, QString()},
        {"another machine, just past stale", QStringLiteral("desk"), 6 * 60'000, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeForeignLock(folder, c.host, c.ageMs);
        DataFolderLock lock(folder);
        EXPECT_TRUE(lock.acquired());
        EXPECT_EQ(lock.owned(), c.owned);
        EXPECT_EQ(lock.otherMachine(), c.otherMachine);
    }
    QFile::remove(folder + DataFolderLock::lockFileName());

    // A live copy on this machine holds it: a second one is kept out.
    DataFolderLock first(folder);
    ASSERT_TRUE(first.owned());
    DataFolderLock second(folder);
    EXPECT_FALSE(second.acquired());
}

TEST(FolderLock, AnotherMachinesLockIsTakenOverOnceItGoesStale) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    writeForeignLock(folder, QStringLiteral("home-desktop"), 0);
    DataFolderLock lock(folder, std::chrono::milliseconds(300));
    EXPECT_FALSE(lock.owned());
    EXPECT_EQ(lock.otherMachine(), QStringLiteral("home-desktop"));
    lock.refresh();  // still fresh
    EXPECT_FALSE(lock.owned());
    QTest::qWait(400);
    lock.refresh();
    EXPECT_TRUE(lock.owned());
    EXPECT_TRUE(lock.otherMachine().isEmpty());
    // The owner refreshes its time.
    QFile file(folder + DataFolderLock::lockFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    file.close();
    lock.refresh();
    EXPECT_LT(QFileInfo(folder + DataFolderLock::lockFileName()).lastModified().secsTo(QDateTime::currentDateTime()), 5);
}

TEST(FolderLock, ALaterStartAsksTheRunningCopyToComeForward) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    EXPECT_FALSE(InstanceChannel::askToComeForward(folder, 200));  // nobody listens
    InstanceChannel running;
    ASSERT_TRUE(running.listen(folder, true));
    int asked = 0;
    QObject::connect(&running, &InstanceChannel::comeForward, [&] { ++asked; });
    // The asking side blocks; the running side answers from its event loop, here on a thread's.
    bool answered = false;
    std::thread later([&] { answered = InstanceChannel::askToComeForward(folder, 3000); });
    QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 3000);
    later.join();
    EXPECT_TRUE(answered);
    // Another folder has a channel of its own.
    QTemporaryDir other;
    EXPECT_FALSE(InstanceChannel::askToComeForward(other.path() + QLatin1Char('/'), 200));
}

}  // namespace
}  // namespace tv::test
