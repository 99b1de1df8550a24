// Finding data files by name: files only, the exact name first, then other letter case, in chain order.
#include "common/file_lookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tv {
namespace {

class FileLookup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    void file(const char* name) {
        QFile f(folder() + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void subfolder(const char* name) { ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(name))); }
    QTemporaryDir dir;
};

// A folder named like a background picture is passed over: the chain goes on to the next name.
TEST_F(FileLookup, FoldersNeverCount) {
    const QStringList chain{QStringLiteral("backmain200201.bmp"), QStringLiteral("backmain200200.bmp"),
                            QStringLiteral("backmain000000.bmp")};
    subfolder("backmain200201.bmp");
    subfolder("BACKMAIN200200.BMP");
    EXPECT_EQ(findFileAnyCase(folder(), chain), QString());
    file("backmain000000.bmp");
    EXPECT_EQ(findFileAnyCase(folder(), chain), folder() + QStringLiteral("backmain000000.bmp"));
}

TEST_F(FileLookup, ExactNameWinsThenOtherLetterCaseInChainOrder) {
    file("BACKMAIN200200.BMP");
    file("backmain000000.bmp");
    const QStringList chain{QStringLiteral("backmain200201.bmp"), QStringLiteral("backmain200200.bmp"),
                            QStringLiteral("backmain000000.bmp")};
    EXPECT_EQ(findFileAnyCase(folder(), chain), folder() + QStringLiteral("BACKMAIN200200.BMP"));
    file("backmain200201.bmp");
    EXPECT_EQ(findFileAnyCase(folder(), chain), folder() + QStringLiteral("backmain200201.bmp"));
}

}  // namespace
}  // namespace tv
