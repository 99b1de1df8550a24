#include "common/cp932.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(Cp932, RoundTripsJapaneseTextThatPlainShiftJisLacks) {
    // ～ ① ㈱ 髙 are CP932 extensions; the face names are the ones settings files carry.
    for (const char* utf8 : {"ＭＳ Ｐゴシック", "会議", "～①㈱髙", "振替休日", "plain ascii"}) {
        QString text = QString::fromUtf8(utf8);
        EXPECT_EQ(fromCp932(toCp932(text)), text) << utf8;
    }
}

TEST(Cp932, EncodesToTheBytesWindowsWrites) {
    EXPECT_EQ(toCp932(QString::fromUtf8("会議")), std::string("\x89\xEF\x8B\x63", 4));
    EXPECT_EQ(toCp932(QString::fromUtf8("ＭＳ")), std::string("\x82\x6C\x82\x72", 4));
}

TEST(Cp932, InvalidBytesDecodeToReplacementWithoutLosingTheRest) {
    QString text = fromCp932(std::string("a\x82zb\xFF", 5));
    EXPECT_TRUE(text.startsWith(QLatin1Char('a')));
    EXPECT_TRUE(text.contains(QChar(0xFFFD)));
    EXPECT_TRUE(text.contains(QLatin1Char('b')));
}

TEST(Cp932, UnmappableCharactersBecomeOneQuestionMarkEach) {
    EXPECT_EQ(toCp932(QString::fromUtf8("a😀b")), "a?b");
}

TEST(Cp932, CellCountIsTwoPerFullWidthCharacter) {
    EXPECT_EQ(cp932CellCount(toCp932(QString::fromUtf8("日曜日"))), 6);
    EXPECT_EQ(cp932CellCount(toCp932(QStringLiteral("SUN"))), 3);
    EXPECT_EQ(cp932CellCount(toCp932(QString::fromUtf8("ｱ"))), 1);  // half-width kana is one byte
}

}  // namespace
}  // namespace tv
