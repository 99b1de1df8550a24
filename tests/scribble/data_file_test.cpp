// The month's data file: exact bytes on save, line ends and format mark on load, failures on both.
#include "scribble_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tv::test {
namespace {

// What a save of an empty log must write: title, format mark "#2" and "!!", each ended by CR LF,
// 56 bytes in all. Other tests append their lines to it, so its final CR LF matters as much as its
// text.
const QByteArray kHeaderBytes = "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\n";
const QString kSaveFailed = QStringLiteral("ファイルの保存に失敗しました。\r\n");
const QString kNoFolder = QStringLiteral("デフォルトのカレンダデータ保存先フォルダが存在しません\r\n");
const QString kBadData = QStringLiteral("データが不正で処理できません");

using DataFileTest = ScribbleTest;

// The failed save's message: the file, the cause in words, the system's own words, and what became
// of the file.
bool saysSaveFailed(const QString& text, const QString& file, const QString& cause, bool fileThere) {
    // Only both ends of the text are compared. The system's own words, which stand in the brackets
    // between them, differ between platforms and languages.
    return text.startsWith(kSaveFailed + file + QStringLiteral("\r\n") + cause + QStringLiteral("\r\n(")) &&
           text.endsWith(fileThere ? QStringLiteral("ファイルは前に保存した内容のまま残っています。")
                                   : QStringLiteral("ファイルはまだ作られていません。"));
}

TEST_F(DataFileTest, HeaderOnlyLogIsSavedAsThreeCrLfLines) {
    const QString file = path("MEPO200210.DAT");
    ASSERT_TRUE(SaveScribbleLog(file));
    EXPECT_EQ(readBytes(file), kHeaderBytes);
    EXPECT_EQ(store, kHeader);  // saving leaves the log as it was
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DataFileTest, SaveReplacesAnExistingFileWhole) {
    const QString file = path("MEPO200210.DAT");
    // 5000 bytes are far more than the 63 the new contents take, so a save that wrote over the old
    // bytes without cutting the file short would leave a tail of "x" behind.
    writeBytes(file, QByteArray(5000, 'x'));
    AddLogLine("Z");
    EndScribbleObject();
    ASSERT_TRUE(SaveScribbleLog(file));
    EXPECT_EQ(readBytes(file), kHeaderBytes + "Z\r\n!!\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"MEPO200210.DAT"});  // no temporary left
}

TEST_F(DataFileTest, LineEndsOfEveryKindLoadIntoTheSameLines) {
    // The empty line between "Z" and "!!" shows that two line ends in a row are not merged into
    // one.
    const ScribbleLines expected = {kLogTitle, "#2", "!!", "Z", "", "!!"};
    // In the last variant "Z" is followed by LF CR, which is two ends: the LF closes "Z" and the
    // lone CR closes an empty line. Only CR directly before LF counts as a single end.
    const QByteArray variants[] = {
        "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\nZ\r\n\r\n!!\r\n",
        "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\n#2\n!!\nZ\n\n!!\n",
        "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r#2\r!!\rZ\r\r!!\r",
        "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\n#2\r\n!!\rZ\n\r!!",  // mixed, no end on the last line
    };
    for (const QByteArray& bytes : variants) {
        const QString file = path("in.DAT");
        writeBytes(file, bytes);
        EXPECT_EQ(LoadScribbleLog(file), LoadResult::Loaded);
        EXPECT_EQ(store, expected) << bytes.toStdString();
        EXPECT_EQ(readBytes(file), bytes);  // loading never writes the file
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DataFileTest, WrongFormatMarkIsRefusedAndTheLogKeepsOnlyTheHeader) {
    // The empty file and the single line have no second line to hold the mark. The last case has a
    // blank after "#2", so the mark must match exactly and not merely begin right.
    const QByteArray refused[] = {
        "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#3\r\n!!\r\nZ\r\n!!\r\n",
        "",
        "only one line\r\n",
        "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2 \r\n!!\r\n",
    };
    for (const QByteArray& bytes : refused) {
        dialogs.messages.clear();
        const QString file = path("bad.DAT");
        writeBytes(file, bytes);
        // Writing the same bytes back would pass the comparison of contents, so the file's time is
        // compared as well.
        const auto modified = QFileInfo(file).lastModified();
        EXPECT_EQ(LoadScribbleLog(file), LoadResult::BadMark) << bytes.toStdString();
        EXPECT_EQ(store, kHeader);
        EXPECT_EQ(gml().ObjectCount, 0);
        EXPECT_EQ(dialogs.messageTexts(), QStringList{kBadData});
        EXPECT_EQ(readBytes(file), bytes);
        EXPECT_EQ(QFileInfo(file).lastModified(), modified);
    }
}

TEST_F(DataFileTest, ShiftJisFileIsSavedBackByteForByte) {
    const QByteArray original = readBytes(fixture("MEPO200210.DAT"));
    ASSERT_FALSE(original.isEmpty());
    ASSERT_TRUE(original.contains("\x89\xEF\x8B\x63"));  // 会議 in CP932
    ASSERT_EQ(LoadScribbleLog(fixture("MEPO200210.DAT")), LoadResult::Loaded);
    // The log holds the file's raw CP932 bytes rather than converted text, which is what lets the
    // save below give them back unchanged.
    EXPECT_EQ(store[20], "\x89\xEF\x8B\x63");
    const QString copy = path("MEPO200210.DAT");
    ASSERT_TRUE(SaveScribbleLog(copy));
    EXPECT_EQ(readBytes(copy), original);
}

TEST_F(DataFileTest, AFileThatCannotBeReadLeavesTheHeaderAndSaysSo) {
    QStringList unreadable{dir.path()};  // a folder exists but is no file, even for root
    const QString locked = path("locked.DAT");
    writeBytes(locked, kHeaderBytes);
    // Write permission alone: the file exists and can be found, but opening it for reading fails.
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    if (geteuid() != 0) unreadable << locked;  // root reads files whatever their permission bits say
    for (const QString& file : unreadable) {
        dialogs.messages.clear();
        // Puts something beyond the header into the log, so that the check for the bare header
        // below proves the failed load has reset it.
        AddLogLine("A");
        EXPECT_EQ(LoadScribbleLog(file), LoadResult::Unreadable) << file.toStdString();
        EXPECT_EQ(store, kHeader);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].first, MessageIcon::Error);
        EXPECT_TRUE(dialogs.messages[0].second.contains(file));
    }
}

TEST_F(DataFileTest, SaveIntoAMissingFolderNamesTheFileAndTheFolder) {
    const QString folder = path("no such folder");
    const QString file = folder + "/MEPO200210.DAT";
    EXPECT_FALSE(SaveScribbleLog(file));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].first, MessageIcon::Error);
    EXPECT_TRUE(saysSaveFailed(dialogs.messages[0].second, file, QStringLiteral("保存先のフォルダがありません。"), false))
        << dialogs.messages[0].second.toStdString();
    // The folder message ends in CR LF and the folder's path follows it directly, without the file
    // name.
    EXPECT_EQ(dialogs.messages[1], std::make_pair(MessageIcon::Error, kNoFolder + folder));
    EXPECT_FALSE(QFileInfo::exists(folder));  // the folder is never created here
    EXPECT_EQ(store, kHeader);
}

TEST_F(DataFileTest, SaveUnderARegularFileFailsWithBothMessages) {
    // The parent of the file's path exists here but is a regular file, so testing only whether
    // that path exists would not lead to the folder message.
    const QString notAFolder = path("plain");
    writeBytes(notAFolder, "keep");
    const QString file = notAFolder + "/MEPO200210.DAT";
    EXPECT_FALSE(SaveScribbleLog(file));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(saysSaveFailed(dialogs.messages[0].second, file, QStringLiteral("保存先のフォルダがありません。"), false))
        << dialogs.messages[0].second.toStdString();
    EXPECT_EQ(dialogs.messages[1].second, kNoFolder + notAFolder);
    EXPECT_EQ(readBytes(notAFolder), "keep");
}

TEST_F(DataFileTest, SaveIntoAReadOnlyFolderOrFileKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes whatever the permission bits say; the disk-full case covers this";
    const QString folder = path("ro");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString inLockedFolder = folder + "/MEPO200210.DAT";
    const QString lockedFile = path("MEPO200211.DAT");
    writeBytes(inLockedFolder, "old contents\r\n");
    writeBytes(lockedFile, "old contents\r\n");
    // Without write permission the folder takes no new entries, while the file in it can still be
    // reached and read back. That file itself stays writable, so the refusal comes from the folder
    // alone.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The opposite case: the folder is writable and only the file is not. Renaming a new file over
    // it would succeed on a POSIX system, which asks only for rights on the folder, so the save
    // has to respect the file's own permission.
    QFile::setPermissions(lockedFile, QFileDevice::ReadOwner);
    AddLogLine("Z");
    EndScribbleObject();
    for (const QString& file : {inLockedFolder, lockedFile}) {
        dialogs.messages.clear();
        EXPECT_FALSE(SaveScribbleLog(file));
        ASSERT_EQ(dialogs.messages.size(), 1u);  // the folder exists: one message
        EXPECT_TRUE(saysSaveFailed(dialogs.messages[0].second, file, QStringLiteral("保存先に書き込む権限がありません。"), true))
            << dialogs.messages[0].second.toStdString();
        EXPECT_EQ(readBytes(file), "old contents\r\n");
    }
    // Deleting the file inside needs write permission on its folder, so that is given back before
    // the test's folder is cleared away.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A write that runs out of room (the file size limit stands in for a full disk, and binds root too)
// fails in a child process; the old file must still be whole and no temporary file left behind.
TEST_F(DataFileTest, SaveThatRunsOutOfRoomKeepsTheOldFile) {
    const QString file = path("MEPO200210.DAT");
    // 63 bytes, just within the child's limit of 64. The log to be saved needs 56 + 200 * 42 =
    // 8456 bytes and cannot fit.
    const QByteArray old = kHeaderBytes + "Z\r\n!!\r\n";
    writeBytes(file, old);
    for (int k = 0; k < 200; ++k) AddLogLine("0123456789012345678901234567890123456789");

    // The limit cannot be raised again by an ordinary process, so it is set in a child and the
    // test program keeps its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process at the first write beyond the limit. Once it is
        // ignored, the write returns an error instead, which the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = SaveScribbleLog(file);
        // The child's messages exist only in its own copy of memory, so they are checked here and
        // the parent learns the result from the exit code.
        const bool told = dialogs.messages.size() == 1 &&
                          saysSaveFailed(dialogs.messages[0].second, file, QStringLiteral("書き込みでエラーが起きました。"), true);
        // _exit runs no destructors or exit handlers, so the child neither removes the folder the
        // parent still uses nor carries on with the parent's tests.
        _exit(!saved && told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail with its message";
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"MEPO200210.DAT"});
}

// A process killed at any moment while saving leaves the old or the new file, never a mixture.
TEST_F(DataFileTest, KilledWhileSavingLeavesAWholeFile) {
    const QString file = path("MEPO200210.DAT");
    const QByteArray small = kHeaderBytes;
    // Each line takes 14 characters and CR LF, so the large file has 56 + 20000 * 16 = 320056
    // bytes against 56 for the small one. A partly written file would show as a size in between.
    for (int k = 0; k < 20000; ++k) AddLogLine("1250000_833333");
    QByteArray large = kHeaderBytes;
    for (int k = 0; k < 20000; ++k) large += "1250000_833333\r\n";
    const ScribbleLines largeLines = store;
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round) {
        // Every round starts from a whole file, so a child killed before its first save is done
        // still leaves valid contents.
        writeBytes(file, small);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no end of its own: the child saves the large and the small log in turn
            // until it is killed.
            for (int k = 0;; ++k) {
                if (k % 2 == 0) store = largeLines;
                else ResetScribbleLog();
                SaveScribbleLog(file);
            }
        }
        usleep(std::uniform_int_distribution<useconds_t>(5000, 60000)(random));
        // SIGKILL cannot be caught, so no code of the child gets to tidy up a save in progress.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting until the child is gone makes sure that nothing changes the file while it is
        // read.
        waitpid(child, &status, 0);
        const QByteArray seen = readBytes(file);
        EXPECT_TRUE(seen == small || seen == large) << "round " << round << ": " << seen.size() << " bytes";
    }
}

TEST_F(DataFileTest, LargeJunkFileLoadsInLinearTimeAndIsLeftAsItWas) {
    // 50 MB of junk lines under a valid header: a block of random bytes (NUL, high bytes and all) cut
    // into lines of random length, repeated.
    QByteArray block;
    // The fixed seed gives the same junk on every run, so the facts relied on below, such as no
    // line being "!!", do not vary.
    std::mt19937 random(1);
    std::uniform_int_distribution<int> length(0, 80), byte(0, 255);
    size_t blockLines = 0;
    while (block.size() < 1024 * 1024) {
        const int n = length(random);
        for (int k = 0; k < n; ++k) {
            const char c = static_cast<char>(byte(random));
            // A random CR or LF would cut a line in two and upset the count of lines, so both
            // become NUL.
            block += (c == '\r' || c == '\n') ? '\0' : c;
        }
        block += "\r\n";
        ++blockLines;
    }
    QByteArray bytes = kHeaderBytes;
    for (int k = 0; k < 50; ++k) bytes += block;
    // The header's three lines plus the junk. Each block ends in CR LF, so its copies join between
    // lines and the counts simply add up.
    const size_t expectedLines = 3 + 50 * blockLines;
    const QString file = path("MEPO209912.DAT");
    writeBytes(file, bytes);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(LoadScribbleLog(file), LoadResult::Loaded);
    EXPECT_EQ(store.size(), expectedLines);
    QImage image = makeSurfaceImage(100, 100);
    Surface surface(&image);
    EXPECT_NO_THROW(ReplayScribbleLog(surface, 0, 0, 100, 100));  // no "!!" among the junk lines
    surface.flush();
    // An unknown kind is passed over up to its "!!" and not counted. As the junk has no such line,
    // it is passed over to the end of the log.
    EXPECT_EQ(gml().ObjectCount, 0);
    // The time covers both load and replay. The bound is wide enough for a slow machine, but work
    // that grew with the square of more than a million lines would overrun it.
    EXPECT_LT(timer.elapsed(), 30000);
    EXPECT_EQ(inkCount(image), 0);
    EXPECT_EQ(readBytes(file), bytes);

    // Binary bytes survive a save unchanged when the lines end in CR LF.
    const QString copy = path("copy.DAT");
    ASSERT_TRUE(SaveScribbleLog(copy));
    EXPECT_EQ(readBytes(copy), bytes);
}

}  // namespace
}  // namespace tv::test
