// The data folder's lock on several machines: only a running copy on this machine that answers on
// the folder's channel keeps a start out; no file, however it was left, ever does. Each machine
// writes only its own presence file, and the others' name the machine in the status bar.
#include "sync/data_folder_lock.h"
#include "sync/instance_channel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>
#include <thread>

namespace tv::test {
namespace {

void write(const QString& path, const QByteArray& text, qint64 ageMs = 0) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addMSecs(-ageMs), QFileDevice::FileModificationTime));
}

QByteArray presence(const QString& host, qint64 ageMs) {
    return "tovimarelsky presence\nhost=" + host.toUtf8() + "\npid=4242\ntime=" +
           QDateTime::currentDateTimeUtc().addMSecs(-ageMs).toString(Qt::ISODateWithMs).toLatin1() + '\n';
}

QString presenceOf(const QString& folder, const QString& machine) {
    return DataFolderLock::machineFolder(folder, machine) + DataFolderLock::presenceFileName();
}

constexpr qint64 kTwoHours = 2 * 3600 * 1000LL;

TEST(FolderLock, NoFileEverShutsAStartOut) {
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> leave;
        QString otherMachine;  // named in the status bar
    };
    const QString lockInFolder = QStringLiteral(".tovimarelsky.lock");  // as older copies left it
    const Case cases[] = {
        {"nothing", [](const QString&) {}, QString()},
        {"an empty lock in the folder, fresh", [&](const QString& f) { write(f + lockInFolder, ""); }, QString()},
        {"an empty lock in the folder, two hours old", [&](const QString& f) { write(f + lockInFolder, "", kTwoHours); },
         QString()},
        {"a garbled lock in the folder", [&](const QString& f) { write(f + lockInFolder, "\x01\xff garbage\n\n"); },
         QString()},
        {"another machine's lock in the folder",
         [&](const QString& f) { write(f + lockInFolder, "4242\ntovimarelsky\nlaptop-at-work\n0123456789abcdef\n"); },
         QString()},
        {"an empty local lock, fresh", [](const QString& f) { write(DataFolderLock::localLockPath(f), ""); }, QString()},
        {"a garbled local lock, two hours old",
         [](const QString& f) { write(DataFolderLock::localLockPath(f), "\x01\xff garbage", kTwoHours); }, QString()},
        {"a local lock naming a live process of this host",
         [](const QString& f) {
             write(DataFolderLock::localLockPath(f),
                   "1\ninit\n" + QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() + "\n");
         },
         QString()},
        {"another machine's presence over ours",
         [](const QString& f) { write(presenceOf(f, QStringLiteral("here")), presence(QStringLiteral("desk"), 0)); },
         QString()},
        {"another machine's presence, a minute old",
         [](const QString& f) { write(presenceOf(f, QStringLiteral("there")), presence(QStringLiteral("laptop-at-work"), 60'000)); },
         QStringLiteral("laptop-at-work")},
        {"another machine's presence, gone stale",
         [](const QString& f) { write(presenceOf(f, QStringLiteral("there")), presence(QStringLiteral("laptop-at-work"), 6 * 60'000)); },
         QString()},
        {"another machine's presence, empty and garbled",
         [](const QString& f) {
             write(presenceOf(f, QStringLiteral("there")), "");
             write(presenceOf(f, QStringLiteral("else")), "tovimarelsky presence\nhost=x\ntime=yesterday\n");
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        c.leave(folder);
        {
            DataFolderLock lock(folder, DataFolderLock::kStaleAfter, QStringLiteral("here"));
            EXPECT_TRUE(lock.acquired());
            EXPECT_EQ(lock.otherMachine(), c.otherMachine);
            // Our own presence is ours again, written whole.
            const QByteArray own = [&] {
                QFile f(presenceOf(folder, QStringLiteral("here")));
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();
            EXPECT_TRUE(own.contains("host=" + QSysInfo::machineHostName().toUtf8())) << own.toStdString();
            // A second start while this copy runs and answers is kept out.
            InstanceChannel channel;
            ASSERT_TRUE(channel.listen(folder, true));
            DataFolderLock second(folder, DataFolderLock::kStaleAfter, QStringLiteral("here"));
            EXPECT_FALSE(second.acquired());
        }
        // Ending leaves no presence and no local lock behind.
        EXPECT_FALSE(QFile::exists(presenceOf(folder, QStringLiteral("here"))));
        EXPECT_FALSE(QFile::exists(DataFolderLock::localLockPath(folder)));
    }
}

TEST(FolderLock, PresenceIsRefreshedWithANewTimeAndOnlyInThisMachinesFolder) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    DataFolderLock lock(folder, std::chrono::milliseconds(400), QStringLiteral("here"));
    ASSERT_TRUE(lock.acquired());
    EXPECT_TRUE(lock.otherMachine().isEmpty());
    const auto own = [&] {
        QFile f(presenceOf(folder, QStringLiteral("here")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray first = own();
    ASSERT_FALSE(first.isEmpty());
    // The other machine comes and refreshes; then it stops.
    write(presenceOf(folder, QStringLiteral("there")), presence(QStringLiteral("home-desktop"), 0));
    QTest::qWait(20);
    lock.refresh();
    EXPECT_EQ(lock.otherMachine(), QStringLiteral("home-desktop"));
    EXPECT_NE(own(), first);  // the time inside changed, not only the file's
    // Written over by the other machine (a wrong sync): the refresh writes ours back.
    write(presenceOf(folder, QStringLiteral("here")), presence(QStringLiteral("home-desktop"), 0));
    QTest::qWait(500);
    lock.refresh();
    EXPECT_TRUE(lock.otherMachine().isEmpty());
    EXPECT_TRUE(own().contains("host=" + QSysInfo::machineHostName().toUtf8()));
    // Nothing but the machines' own folders is written in the data folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{".sync"});
}

TEST(FolderLock, TwoStartsAtOnceOnThisMachineLetOnlyOneIn) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    DataFolderLock first(folder, DataFolderLock::kStaleAfter, QStringLiteral("here"));
    ASSERT_TRUE(first.acquired());
    // The second start comes before the first listens: it waits for the channel and is refused.
    bool secondAcquired = true;
    std::thread later([&] {
        DataFolderLock second(folder, DataFolderLock::kStaleAfter, QStringLiteral("here"));
        secondAcquired = second.acquired();
    });
    QThread::msleep(300);
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen(folder, first.owned()));
    later.join();
    EXPECT_FALSE(secondAcquired);
}

TEST(FolderLock, ALaterStartAsksTheRunningCopyToComeForward) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    EXPECT_FALSE(InstanceChannel::askToComeForward(folder, 200));  // nobody listens
    EXPECT_FALSE(InstanceChannel::answers(folder, 200));
    InstanceChannel running;
    ASSERT_TRUE(running.listen(folder, true));
    EXPECT_TRUE(InstanceChannel::answers(folder, 200));
    int asked = 0;
    QByteArray token = "unset";
    QObject::connect(&running, &InstanceChannel::comeForward, [&](const QByteArray& t) { ++asked; token = t; });
    // The asking side blocks; the running side answers from its event loop, here on a thread's.
    bool answered = false;
    std::thread later([&] { answered = InstanceChannel::askToComeForward(folder, 3000); });
    QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 3000);
    later.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(token.isEmpty());  // no token: the window is to want attention

    // A second start given an activation token by the desktop passes it on; one that could not be
    // the desktop's (blanks, control characters, too long) is not passed on, and the copy still
    // comes forward.
    const std::pair<QByteArray, QByteArray> tokens[] = {
        {"sway-1234_abc.DEF:9", "sway-1234_abc.DEF:9"},
        {"two words", ""},
        {"bell\x07", ""},
        {QByteArray(256, 'x'), ""},
        {QByteArray(255, 'y'), QByteArray(255, 'y')},
    };
    for (const auto& [given, passed] : tokens) {
        std::thread second([&] { answered = InstanceChannel::askToComeForward(folder, given, 3000); });
        QTRY_COMPARE_WITH_TIMEOUT(asked, 2, 3000);
        second.join();
        EXPECT_TRUE(answered) << given.left(20).toStdString();
        EXPECT_EQ(token, passed) << given.left(20).toStdString();
        asked = 1;
    }
    // Another folder has a channel of its own.
    QTemporaryDir other;
    EXPECT_FALSE(InstanceChannel::askToComeForward(other.path() + QLatin1Char('/'), 200));
}

}  // namespace
}  // namespace tv::test
