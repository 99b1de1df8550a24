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

// Every character comes back: what the code page holds as its own bytes, the rest as references.
TEST(Cp932, EveryCharacterRoundTrips) {
    const char* cases[] = {
        "Café €5 ① 한글",
        "😀", "👍🏽", "👨‍👩‍👧", "🇯🇵",       // emoji, a skin-tone modifier, a joined family, a flag
        "é", "€", "한글", "①", "〜", "～", "𠮷野家",
        "e\u0301", "か\u3099", "a\u0308\u0323",   // combining marks after their base
        "&#x41;", "&#x1F600;", "&#xe9;", "&#x26;", "&#x26;#xE9;", "&#x26;#x26;#x20AC;",
        "&", "&&", "AT&T", "&#x", "&#x;", "&#xE9", "&&#xE9;", "&#x1F600;😀&#x41;",
        "\t tab and blanks ", "",
    };
    for (const char* utf8 : cases) {
        const QString text = QString::fromUtf8(utf8);
        const std::string bytes = toCp932(text);
        EXPECT_EQ(fromCp932(bytes), text) << utf8 << " written as " << bytes;
    }
}

TEST(Cp932, WritesReferencesOnlyForWhatTheCodePageLacks) {
    struct Case { const char* text; std::string bytes; } cases[] = {
        {"Café €5", "Caf&#xE9; &#x20AC;5"},
        {"①", std::string("\x87\x40", 2)},           // held by the code page: its own bytes
        {"～", std::string("\x81\x60", 2)},
        {"〜", "&#x301C;"},                            // the code page reads those bytes as ～
        {"𠮷", "&#x20BB7;"},
        {"👍🏽", "&#x1F44D;&#x1F3FD;"},
        {"&#x41;", "&#x41;"},                          // 'A' is held: the reference stays as typed
        {"&#x1F600;", "&#x26;#x1F600;"},               // would read back as 😀: its '&' is escaped
        {"&#x26;#xE9;", "&#x26;#x26;#xE9;"},
        {"AT&T &amp;", "AT&T &amp;"},
    };
    for (const Case& c : cases) EXPECT_EQ(toCp932(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

TEST(Cp932, TextsWrittenWithoutReferencesReadAsBefore) {
    // References to characters the code page holds, and everything that is no whole reference,
    // are plain text, as files written before hold them.
    for (const char* bytes : {"&#x41;", "&#X1F600;", "&#x0001F600;", "&#x110000;", "&#xD800;", "&#x26;",
                              "&#x26;#x41;", "&amp;", "AT&T", "&#x;", "&#xE9 ;"}) {
        EXPECT_EQ(fromCp932(bytes), QString::fromLatin1(bytes)) << bytes;
    }
    EXPECT_EQ(fromCp932("x&#xe9;y&#x1f600;"), QString::fromUtf8("xéy😀"));
    EXPECT_EQ(fromCp932(std::string("\x87\x40&#x20AC;\x82\xA0", 12)), QString::fromUtf8("①€あ"));
}

TEST(Cp932, HalfACharacterBecomesTheReplacementCharacter) {
    const QString lone = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
    EXPECT_EQ(fromCp932(toCp932(lone)), QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b"));
}

TEST(Cp932, HoldsWhatItEncodesAndDecodesBack) {
    EXPECT_TRUE(cp932Holds(U'A'));
    EXPECT_TRUE(cp932Holds(U'①'));
    EXPECT_TRUE(cp932Holds(U'～'));
    EXPECT_FALSE(cp932Holds(U'〜'));
    EXPECT_FALSE(cp932Holds(U'é'));
    EXPECT_FALSE(cp932Holds(0xD800));
    EXPECT_FALSE(cp932Holds(0x110000));
}

TEST(Cp932, CellCountIsTwoPerFullWidthCharacter) {
    EXPECT_EQ(cp932CellCount(toCp932(QString::fromUtf8("日曜日"))), 6);
    EXPECT_EQ(cp932CellCount(toCp932(QStringLiteral("SUN"))), 3);
    EXPECT_EQ(cp932CellCount(toCp932(QString::fromUtf8("ｱ"))), 1);  // half-width kana is one byte
}

}  // namespace
}  // namespace tv
