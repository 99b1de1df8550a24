// Fixture months for the search tests: a data folder of month files with texts placed in chosen day
// cells of a 700 x 560 page, a refused month and a month file that cannot be read.
#pragma once

#include "common/cp932.h"
#include "render/page_geometry.h"
#include "scribble/gml.h"
#include "scribble/gml_record.h"
#include "search/folder_search.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tv::test {

// A hit as the tests compare it: its date, its line and the part of the line marked.
struct Found {
    std::string date;  // yyyy-mm-dd, or yyyy-mm for the month alone
    QString line;
    QString marked;
    bool operator==(const Found&) const = default;
};
inline void PrintTo(const Found& f, std::ostream* os) {
    *os << "{" << f.date << ", " << f.line.toStdString() << ", " << f.marked.toStdString() << "}";
}

inline std::vector<Found> found(const std::vector<SearchHit>& hits) {
    std::vector<Found> out;
    for (const SearchHit& h : hits) {
        QString date = QStringLiteral("%1-%2").arg(h.year, 4, 10, QLatin1Char('0')).arg(h.month, 2, 10, QLatin1Char('0'));
        if (h.day > 0) date += QStringLiteral("-%1").arg(h.day, 2, 10, QLatin1Char('0'));
        out.push_back({date.toStdString(), h.line, h.line.mid(h.matchStart, h.matchLength)});
    }
    return out;
}

class SearchTest : public ::testing::Test {
public:
    static constexpr int kWidth = 700;
    static constexpr int kHeight = 560;

    static PageLayout layout() { return PageLayout{QSize(kWidth, kHeight), 12, 0, 0, true}; }
    static CellRect cell(int column, int row) {
        return gridCell(pageBands(0, 0, kWidth, kHeight, 12).grid, column, row);
    }
    static CellRect dayCell(int year, int month, int day) {
        const int slot = firstColumn(year, month, 0, 0) + day - 1;
        return cell(slot % 7, slot / 7);
    }
    static PointValue at(int x, int y) { return toPointValue(x, y, kWidth, kHeight); }
    // A point a little inside the cell's top-left corner.
    static PointValue cellCorner(int year, int month, int day) {
        const CellRect c = dayCell(year, month, day);
        return at(c.left + 2, c.top + 2);
    }
    static PointValue pointIn(int column, int row) {
        const CellRect c = cell(column, row);
        return at(c.left + 2, c.top + 2);
    }

    // The lines of a text object (the text's lines split at '\n'), without its closing "!!".
    static std::vector<std::string> textObject(const char* utf8, PointValue point) {
        ScribbleObject o;
        o.kind = ObjectKind::Text;
        o.color = 255;
        o.points = {point};
        o.text.face = toCp932(QStringLiteral("ＭＳ Ｐゴシック"));
        o.text.size = 12;
        for (const QString& line : QString::fromUtf8(utf8).split(QLatin1Char('\n'))) o.text.lines.push_back(toCp932(line));
        return scribbleObjectLines(o);
    }
    static std::vector<std::string> lineObject() { return {"C", "0", "1", "1000000_1000000", "500000_500000"}; }
    static std::vector<std::string> penObject() { return {"A", "0", "2", "30000000_40000000", "10000_0", "0_10000"}; }

    // A log: the header, then each object closed by "!!"; `mark` replaces the format mark.
    static ScribbleLines monthLines(const std::vector<std::vector<std::string>>& objects, const char* mark = "#2") {
        ScribbleLines lines = {kLogTitle, mark, "!!"};
        for (const auto& object : objects) {
            for (const std::string& line : object) lines.push_back(line);
            lines.push_back("!!");
        }
        return lines;
    }
    void writeMonth(const char* name, const ScribbleLines& lines) {
        QByteArray bytes;
        for (std::string_view line : lines) bytes += QByteArray(line.data(), static_cast<qsizetype>(line.size())) + "\r\n";
        QFile f(m_dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }

    // Every name of the folder with its bytes and time of change.
    std::map<QString, std::pair<QByteArray, QDateTime>> folderState() const {
        std::map<QString, std::pair<QByteArray, QDateTime>> state;
        for (const QFileInfo& info : QDir(folder()).entryInfoList(QDir::Files | QDir::System | QDir::Hidden)) {
            QFile f(info.absoluteFilePath());
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
            state[info.fileName()] = {bytes, info.lastModified()};
        }
        return state;
    }

protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const CellRect tenth = dayCell(2027, 3, 10);
        const CellRect eighteenth = dayCell(2027, 3, 18);
        writeMonth("MEPO202703.DAT",
                   monthLines({penObject(), textObject("Dentist 14:00", cellCorner(2027, 3, 15)),
                               textObject("ＣＡＦＥ ミーティング", cellCorner(2027, 3, 3)), lineObject(),
                               textObject("かいぎ\n第２会議室\nｶﾞｲﾄﾞ", cellCorner(2027, 3, 20)),
                               // Its corner near the cell's right edge; the text runs over the next cells.
                               textObject("長いテキストがセルをまたぐ", at(tenth.right - 3, tenth.top + 5)),
                               // On the pixel column between day 18's cell and day 19's.
                               textObject("on the gap", at(eighteenth.right, eighteenth.top + 5)),
                               textObject("三月の目標", at(20, 10)),  // the title band
                               textObject("before day one: 目標", pointIn(0, 0)), penObject()}));
        // A text whose colour is no number is passed over by the replay, and by the search.
        std::vector<std::string> damaged = textObject("dentist damaged", cellCorner(2027, 4, 2));
        damaged[1] = "x";
        writeMonth("MEPO202704.DAT", monthLines({textObject("dentist again", cellCorner(2027, 4, 1)), damaged}));
        // A month the program refuses for its format mark, and one that cannot be read at all.
        writeMonth("MEPO202705.DAT", monthLines({textObject("dentist refused", cellCorner(2027, 5, 1))}, "#3"));
        ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("nowhere")), m_dir.filePath(QStringLiteral("MEPO202706.DAT"))));
        // Files that are not months of the program: a refused file kept aside, another name.
        writeMonth("MEPO202703.DAT.refused", monthLines({textObject("dentist kept aside", cellCorner(2027, 3, 1))}));
        writeMonth("mepo202702.dat", monthLines({textObject("dentist lower case", cellCorner(2027, 2, 1))}));
    }

private:
    QTemporaryDir m_dir;
};

}  // namespace tv::test
