// The in-memory scribble log: header, line splitting, object count, full flag, undo and redo.
#include "scribble_fixture.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tv::test {
namespace {

using LogTest = ScribbleTest;

// The lines of a text read one byte at a time: a line ends at CR LF, a lone LF or a lone CR.
std::vector<std::string> plainLines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\r' && text[k] != '\n') {
            line += text[k];
            continue;
        }
        out.push_back(line);
        line.clear();
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

std::vector<std::string> linesOf(const ScribbleLines& lines) {
    std::vector<std::string> out;
    for (const std::string_view line : lines) out.emplace_back(line);
    return out;
}

TEST(ScribbleLinesTest, BytesAreCutIntoTheLinesAPlainReadingGives) {
    // Line ends of every kind anywhere, also astride the blocks the bytes are scanned in, and bytes
    // that only resemble them.
    std::mt19937 random(17);
    const char alphabet[] = {'a', '7', '\r', '\n', '\x8d', '\x8a', '\0'};
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 200, 'x');
        for (char& c : text) c = alphabet[random() % sizeof alphabet];
        ScribbleLines lines;
        lines.push_back("left over from before");
        lines.assignText(text);
        ASSERT_EQ(linesOf(lines), plainLines(text)) << "round " << round;
        size_t bytes = 0;
        for (const std::string_view line : lines) bytes += line.size();
        EXPECT_EQ(lines.byteCount(), bytes);
    }
}

TEST(ScribbleLinesTest, EditsKeepTheOtherLinesAndEqualityComparesLineByLine) {
    ScribbleLines lines = {"one", "", "three", "four"};
    lines.pop_back();
    lines.push_back("4");
    EXPECT_EQ(linesOf(lines), (std::vector<std::string>{"one", "", "three", "4"}));
    lines.resize(2);
    EXPECT_EQ(linesOf(lines), (std::vector<std::string>{"one", ""}));
    lines.resize(3);
    EXPECT_EQ(linesOf(lines), (std::vector<std::string>{"one", "", ""}));
    ScribbleLines other = {"x", "y", "z"};
    lines.append(other, 1, 3);
    lines.push_back(lines[0]);  // a line of the store itself
    EXPECT_EQ(linesOf(lines), (std::vector<std::string>{"one", "", "", "y", "z", "one"}));
    EXPECT_EQ(lines.back(), "one");
    lines.clear();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(lines, ScribbleLines{});

    // The same bytes cut differently are other lines.
    EXPECT_NE((ScribbleLines{"ab", "c"}), (ScribbleLines{"a", "bc"}));
    EXPECT_NE((ScribbleLines{"ab"}), (ScribbleLines{"ab", ""}));
    EXPECT_EQ((ScribbleLines{"ab", "c"}), (ScribbleLines{"ab", "c"}));
}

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
        expected.append(c.lines, 0, c.lines.size());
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

// Three objects: a line, a text of two lines and a pen stroke; the log after each.
struct ThreeObjects {
    std::vector<ScribbleLines> after;
    explicit ThreeObjects(const ScribbleLines& store) {
        after.push_back(store);
        AddLogLine("C\r\n0\r\n1\r\n0_0\r\n10_10");
        EndScribbleObject();
        after.push_back(store);
        AddLogLine("B\r\n255\r\n5_5\r\nface\r\n9\r\n-\r\n-\r\n-\r\n-\r\nfirst\r\nsecond");
        EndScribbleObject();
        after.push_back(store);
        AddLogLine("A\r\n0\r\n3\r\n1_1\r\n2_2\r\n0_0");
        EndScribbleObject();
        after.push_back(store);
    }
};

TEST_F(LogTest, RedoTakesBackTheUndoneObjectsInReverseOrder) {
    const ThreeObjects three(store);
    UndoLastObject();
    UndoLastObject();
    UndoLastObject();
    ASSERT_EQ(store, three.after[0]);
    // Undo beyond the first object leaves the header and keeps what can be redone.
    UndoLastObject();
    EXPECT_TRUE(CanRedo());
    for (int n = 1; n <= 3; ++n) {
        RedoLastObject();
        EXPECT_EQ(store, three.after[static_cast<size_t>(n)]) << "after redo " << n;
        EXPECT_EQ(gml().ObjectCount, n);
    }
    EXPECT_FALSE(CanRedo());
    RedoLastObject();  // nothing left: nothing happens
    EXPECT_EQ(store, three.after[3]);
    EXPECT_EQ(gml().ObjectCount, 3);

    // Undo and redo alternate without losing anything.
    UndoLastObject();
    RedoLastObject();
    UndoLastObject();
    UndoLastObject();
    RedoLastObject();
    EXPECT_EQ(store, three.after[2]);
    RedoLastObject();
    EXPECT_EQ(store, three.after[3]);
}

TEST_F(LogTest, ANewObjectAResetOrALoadEndsTheRedo) {
    const QString file = dir.filePath(QStringLiteral("MEPO200210.DAT"));
    struct Case {
        const char* what;
        std::function<void()> step;
    };
    const Case cases[] = {
        {"new object", [] { AddLogLine("C\r\n0\r\n1\r\n0_0\r\n1_1"); EndScribbleObject(); }},
        {"reset", [] { ResetScribbleLog(); }},
        {"load", [&] { ASSERT_TRUE(SaveScribbleLog(file)); ASSERT_EQ(LoadScribbleLog(file), LoadResult::Loaded); }},
    };
    for (const Case& c : cases) {
        ResetScribbleLog();
        const ThreeObjects three(store);
        UndoLastObject();
        UndoLastObject();
        ASSERT_TRUE(CanRedo()) << c.what;
        c.step();
        EXPECT_FALSE(CanRedo()) << c.what;
        const ScribbleLines before = store;
        RedoLastObject();
        EXPECT_EQ(store, before) << c.what;
    }
}

TEST_F(LogTest, AClearingIsUndoneAndRedoneAsOneStepAmongTheObjects) {
    const ThreeObjects three(store);
    const quint64 before = gml().Revision;
    ClearScribbleLog();
    EXPECT_EQ(store, three.after[0]);
    EXPECT_EQ(gml().ObjectCount, 0);
    EXPECT_NE(gml().Revision, before);  // a background save sees the cleared log
    AddLogLine("C\r\n0\r\n1\r\n0_0\r\n1_1");
    EndScribbleObject();
    const ScribbleLines afterNew = store;

    // Back through the object drawn after the clearing, then the clearing itself, then the objects.
    UndoLastObject();
    EXPECT_EQ(store, three.after[0]);
    UndoLastObject();
    EXPECT_EQ(store, three.after[3]);
    EXPECT_EQ(gml().ObjectCount, 3);
    UndoLastObject();
    EXPECT_EQ(store, three.after[2]);
    // And forward again: the object, the clearing, the object drawn after it.
    RedoLastObject();
    EXPECT_EQ(store, three.after[3]);
    RedoLastObject();
    EXPECT_EQ(store, three.after[0]);
    EXPECT_EQ(gml().ObjectCount, 0);
    RedoLastObject();
    EXPECT_EQ(store, afterNew);
    EXPECT_FALSE(CanRedo());

    // Clearing a log that holds nothing is no step: one undo brings the objects back. A reset
    // forgets the clearings.
    ClearScribbleLog();
    ClearScribbleLog();
    UndoLastObject();
    EXPECT_EQ(store, afterNew);
    ClearScribbleLog();
    ResetScribbleLog();
    UndoLastObject();
    EXPECT_EQ(store, three.after[0]);
    EXPECT_FALSE(CanRedo());
}

TEST_F(LogTest, RedoIsRefusedWhileTheLogIsFull) {
    AddLogLine("C");
    EndScribbleObject();
    UndoLastObject();
    // The log fills up some other way (a replay recounts the objects of a loaded log).
    gml().ObjectCount = kMaxObjects;
    gml().LogFull = true;
    const ScribbleLines before = store;
    RedoLastObject();
    EXPECT_EQ(store, before);
    EXPECT_TRUE(CanRedo());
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
