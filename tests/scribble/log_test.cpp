// The in-memory scribble log: header, line splitting, object count, full flag and undo.
#include "scribble_fixture.h"

namespace tv::test {
namespace {

const ScribbleLines kHeader = {kLogTitle, "#2", "!!"};

using LogTest = ScribbleTest;

TEST_F(LogTest, ResetLeavesExactlyTheHeaderAndClearsAFullLog) {
    AddLogLine("A");
    for (int k = 0; k < kMaxObjects; ++k) EndScribbleObject();
    ASSERT_TRUE(gml().LogFull);
    ResetScribbleLog();
    EXPECT_EQ(store, kHeader);
    EXPECT_EQ(gml().ObjectCount, 0);
    EXPECT_FALSE(gml().LogFull);
    EXPECT_EQ(std::string(kLogTitle), "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20");
}

TEST_F(LogTest, AddLogLineCutsTheTextIntoLines) {
    struct Case {
        std::string text;
        ScribbleLines lines;
    };
    const Case cases[] = {
        {"ab\r\ncd", {"ab", "cd"}},
        {"one", {"one"}},
        {"", {""}},
        {"ab\r\n", {"ab", ""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        // A lone LF or CR is cut as a file load would cut it, so save and load give the same lines.
        {"a\nb\rc", {"a", "b", "c"}},
        {"\x89\xEF\x8B\x63\r\n2", {"\x89\xEF\x8B\x63", "2"}},  // CP932 bytes pass unchanged
    };
    for (const Case& c : cases) {
        ResetScribbleLog();
        AddLogLine(c.text);
        ScribbleLines expected = kHeader;
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(store, expected) << "text: " << c.text;
    }
}

TEST_F(LogTest, LogFullIsSetByThe1023rdObjectAndClearedByUndo) {
    for (int k = 1; k <= 1022; ++k) {
        AddLogLine("C");
        EndScribbleObject();
    }
    EXPECT_EQ(gml().ObjectCount, 1022);
    EXPECT_FALSE(gml().LogFull);
    AddLogLine("C");
    EndScribbleObject();
    EXPECT_EQ(gml().ObjectCount, 1023);
    EXPECT_TRUE(gml().LogFull);

    UndoLastObject();
    EXPECT_EQ(gml().ObjectCount, 1022);
    EXPECT_FALSE(gml().LogFull);
    EXPECT_EQ(LogLineCount(), 3 + 2 * 1022);
}

TEST_F(LogTest, UndoRemovesTheWholeLastObjectIncludingFurtherTextLines) {
    AddLogLine("C");
    AddLogLine("0\r\n1\r\n0_0\r\n10_10");
    EndScribbleObject();
    const ScribbleLines afterFirst = store;
    AddLogLine("B");
    for (const char* field : {"16711680", "6250000_16666667", "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E",
                              "9", "bold", "-", "-", "-"})
        AddLogLine(field);
    AddLogLine("first line\r\nsecond line");
    EndScribbleObject();
    ASSERT_EQ(gml().ObjectCount, 2);

    UndoLastObject();
    EXPECT_EQ(store, afterFirst);
    EXPECT_EQ(gml().ObjectCount, 1);

    UndoLastObject();
    EXPECT_EQ(store, kHeader);
    EXPECT_EQ(gml().ObjectCount, 0);
}

TEST_F(LogTest, UndoOnAHeaderOnlyLogRestoresTheHeader) {
    UndoLastObject();
    EXPECT_EQ(store, kHeader);
    EXPECT_EQ(gml().ObjectCount, 0);
    EXPECT_FALSE(gml().LogFull);

    store.clear();  // an empty store, as a failed load could never leave it, still ends with the header
    UndoLastObject();
    EXPECT_EQ(store, kHeader);
}

TEST_F(LogTest, LineAccessReadsEmptyBeyondTheEnd) {
    AddLogLine("A");
    EXPECT_EQ(LogLineCount(), 4);
    EXPECT_EQ(LogLine(1), "#2");
    EXPECT_EQ(LogLine(3), "A");
    EXPECT_EQ(LogLine(4), "");
    EXPECT_EQ(LogLine(1000), "");
    EXPECT_EQ(LogLine(-1), "");
}

}  // namespace
}  // namespace tv::test
