// A month that cannot be saved when the program ends (a close, a signal, the session's end) goes to a
// rescue file in the user's state folder, and the next start offers to take it back into the month.
#include "app_fixture.h"

#include "app/signal_watch.h"
#include "scribble/gml.h"
#include "sync/rescue.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <csignal>

namespace tv::test {
namespace {

const QByteArray kRescueHeader = "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\n";
const QByteArray kRescueBox = "E\r\n255\r\n1\r\n10000000_10000000\r\n10000000_10000000\r\n!!\r\n";

class RescueTest : public AppFixture {
protected:
    void SetUp() override { writeSettings(600, 400); }

    QString december() const { return monthFile(2002, 12); }
    // Draws two objects and puts a folder where the month file goes: the month cannot be saved.
    void drawAndBlock() {
        scribbleOn();
        click(100, 100);
        click(200, 150);
        ASSERT_EQ(gml().ObjectCount, 2);
        QFile::remove(december());
        ASSERT_TRUE(QDir().mkpath(december()));
    }
    void unblock() { ASSERT_TRUE(QDir().rmdir(december())); }
    int objectsIn(const QString& file) const {
        const QByteArray bytes = readFile(file);
        return static_cast<int>(bytes.count("\r\n!!\r\n")) - 1;  // the header ends in "!!" too
    }
    std::vector<Rescue> rescues() const { return findRescues(dataFolder()); }
};

// The close goes ahead (the user says so): the rescue holds both objects, under the state folder;
// the next start offers it, and taking it back gives the month both objects again.
TEST_F(RescueTest, ACloseThatCannotSaveLeavesARescueTheNextStartTakesBack) {
    start();
    drawAndBlock();
    dialogs.confirmAnswers.push_back(true);
    form().close();
    ASSERT_FALSE(form().isVisible());
    EXPECT_TRUE(form().endedUnsaved());
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    const std::vector<Rescue> kept = rescues();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].file.startsWith(stateFolder() + QStringLiteral("/tovimarelsky/rescue/"))) << kept[0].file.toStdString();
    EXPECT_TRUE(dialogs.confirmations[0].contains(QDir::toNativeSeparators(kept[0].file)));
    EXPECT_EQ(kept[0].monthFile, december());
    EXPECT_EQ(objectsIn(kept[0].file), 2);
    stop();

    unblock();
    dialogs.confirmations.clear();
    dialogs.confirmAnswers.push_back(true);
    start();
    ASSERT_TRUE(waitFor([&] { return !dialogs.confirmations.isEmpty(); }));
    EXPECT_TRUE(dialogs.confirmations[0].contains(QStringLiteral("2002年12月")));
    EXPECT_TRUE(dialogs.confirmations[0].contains(QDir::toNativeSeparators(kept[0].file)));
    ASSERT_TRUE(waitFor([&] { return gml().ObjectCount == 2; }));
    EXPECT_EQ(objectsIn(december()), 2);
    EXPECT_TRUE(rescues().empty());
    EXPECT_FALSE(QFileInfo::exists(kept[0].file));
    EXPECT_FALSE(form().endedUnsaved());
    stop();
    EXPECT_TRUE(dialogs.messages.size() <= 1u) << dialogs.messageTexts().join("\n").toStdString();
}

// The user stays: nothing is rescued (the month is still in the window), and a later close that can
// save leaves no rescue either.
TEST_F(RescueTest, StayingAfterTheFailedSaveKeepsNoRescue) {
    start();
    drawAndBlock();
    dialogs.confirmAnswers.push_back(false);
    form().close();
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().endedUnsaved());
    EXPECT_TRUE(rescues().empty());
    unblock();
    stop();
    EXPECT_EQ(objectsIn(december()), 2);
    EXPECT_TRUE(rescues().empty());
}

// A rescue not taken back stays and is offered again; taken back after the month file gained an
// object elsewhere, both are kept, and what the file held becomes a version.
TEST_F(RescueTest, ADeclinedRescueIsOfferedAgainAndMergesWithLaterChanges) {
    writeFile(december(), kRescueHeader);
    start();
    drawAndBlock();
    dialogs.confirmAnswers.push_back(true);
    form().close();
    stop();
    unblock();
    writeFile(december(), kRescueHeader + kRescueBox);  // another copy drew a box meanwhile

    dialogs.confirmations.clear();
    dialogs.confirmAnswers.push_back(false);
    start();
    ASSERT_TRUE(waitFor([&] { return !dialogs.confirmations.isEmpty(); }));
    EXPECT_EQ(rescues().size(), 1u);
    EXPECT_EQ(gml().ObjectCount, 1);
    stop();

    dialogs.confirmations.clear();
    dialogs.confirmAnswers.push_back(true);
    start();
    ASSERT_TRUE(waitFor([&] { return gml().ObjectCount == 3; }));
    EXPECT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_EQ(objectsIn(december()), 3);
    EXPECT_TRUE(readFile(december()).startsWith(kRescueHeader + kRescueBox)) << "the box kept elsewhere comes first";
    EXPECT_TRUE(rescues().empty());
    stop();
}

// SIGTERM with a month that cannot be saved: nobody is asked, standard error names the rescue file,
// and the rescue holds the month.
TEST_F(RescueTest, ASignalThatCannotSaveRescuesTheMonth) {
    start();
    SignalWatch watch;
    installOrderlyEnd(*m_windows, watch);
    drawAndBlock();
    ::testing::internal::CaptureStderr();
    ::raise(SIGTERM);
    const bool closed = waitFor([&] { return !form().isVisible(); });
    const QString said = QString::fromStdString(::testing::internal::GetCapturedStderr());
    ASSERT_TRUE(closed);
    EXPECT_TRUE(dialogs.confirmations.isEmpty());
    EXPECT_TRUE(form().endedUnsaved());
    const std::vector<Rescue> kept = rescues();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(said.contains(QStringLiteral("tovimarelsky: 2002年12月 を保存できなかったため"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(kept[0].file))) << said.toStdString();
    EXPECT_EQ(objectsIn(kept[0].file), 2);
}

// A folder under the month file's name is named at the start and left where it is (it used to be
// renamed ….DAT.refused without a word); the close's failed save names it, and the month is rescued.
TEST_F(RescueTest, AFolderInPlaceOfTheMonthFileIsNamedNotMoved) {
    ASSERT_TRUE(QDir().mkpath(december()));
    start();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].second.contains(december())) << dialogs.messages[0].second.toStdString();
    EXPECT_TRUE(dialogs.messages[0].second.contains(QStringLiteral("フォルダはそのまま残します")));
    EXPECT_TRUE(QFileInfo(december()).isDir());
    EXPECT_FALSE(QFileInfo::exists(december() + QStringLiteral(".refused")));
    scribbleOn();
    click(100, 100);
    dialogs.messages.clear();
    dialogs.confirmAnswers.push_back(true);
    form().close();
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.messages[0].second.contains(QStringLiteral("保存するファイルと同じ名前のフォルダがあります。")))
        << dialogs.messages[0].second.toStdString();
    ASSERT_EQ(rescues().size(), 1u);
    EXPECT_EQ(objectsIn(rescues()[0].file), 1);
    EXPECT_TRUE(QFileInfo(december()).isDir());
}

}  // namespace
}  // namespace tv::test
