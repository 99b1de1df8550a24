// Finding typed texts in the months' scribble logs: which text objects hold a needle, on which line,
// and the day cell under each text's top-left corner.
#pragma once

#include "scribble/gml.h"
#include "scribble/gml_record.h"

#include <QSize>
#include <QString>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class TIni_Main;

// What a month's page looks like, enough to tell the day cell under a point: the page's size in
// pixels and the settings that place the bands and the days.
struct PageLayout {
    QSize size;
    int ymAreaSize = 0;
    int startCount = 0;
    int bugHosei = 0;
    bool valid = false;  // false: no day is told, every hit is dated by its month alone
};
// The layout of a page of `size` with the settings' bands and days; not valid when a number text of
// the settings is no whole number (the page cannot be drawn then either).
PageLayout pageLayoutOf(const TIni_Main& ini, QSize size);

// The day whose cell holds the text's top-left corner (placed as the replay places it), or 0 when the
// corner lies outside the days' cells.
int dayOfPoint(const PageLayout& layout, int year, int month, const PointValue& at);

// One line of a text that holds the needle.
struct SearchHit {
    int year = 0;
    int month = 0;
    int day = 0;     // 0: the month alone
    QString line;    // the line that holds the needle, as the page would draw it
    qsizetype matchStart = 0;   // where the needle is found in `line` (UTF-16 units)
    qsizetype matchLength = 0;
    int lineIndex = 0;          // 0 for the text's first line
    ScribbleObject object;      // the text object as the log holds it
};

// A needle folded once for every month searched.
class TextSearch {
public:
    explicit TextSearch(const QString& needle);
    // True when the needle folds to nothing: nothing is searched for.
    bool isEmpty() const { return m_needle.empty(); }
    const std::u16string& needle() const { return m_needle; }
    // False when the bytes (a whole month file, or one line) cannot hold the needle: they hold none of
    // the byte sequences that any character folding to a part of it is written with.
    bool mayHold(std::string_view bytes) const;

    // The same for a month file's bytes, whose format mark the caller has checked. Only the lines
    // that hold the needle are looked at closely: each is traced back to its object when that can
    // be done for certain, otherwise the file is cut into lines and walked as searchMonth does.
    void searchMonthFile(std::string_view bytes, int year, int month, const PageLayout& layout,
                         std::vector<SearchHit>& hits, const std::atomic<bool>* cancel = nullptr) const;

    // Appends a hit for each line of each text object of the log that holds the needle, in the log's
    // order. Only the objects a replay paints are searched: the first 1023, without damaged ones.
    // False when the log's format mark is wrong (a replay refuses it); nothing is appended then.
    // Stops early, returning true, when `cancel` is set.
    bool searchMonth(const ScribbleLines& lines, int year, int month, const PageLayout& layout,
                     std::vector<SearchHit>& hits, const std::atomic<bool>* cancel = nullptr) const;

private:
    void addHit(const ScribbleLines& lines, size_t kindLine, size_t textLine, int year, int month,
                const PageLayout& layout, std::vector<SearchHit>& hits) const;
    enum class Traced { Hit, NoHit, Unsure };
    // How many times "!!" occurs in a file's bytes before a place, counted on from the place before.
    class MarkCount {
    public:
        size_t before(std::string_view bytes, size_t end);

    private:
        size_t m_upTo = 0;
        size_t m_pairs = 0;
    };
    Traced traceLine(std::string_view bytes, size_t lineBegin, size_t lineEnd, int year, int month,
                     const PageLayout& layout, MarkCount& marks, std::vector<SearchHit>& hits) const;
    std::u16string m_needle;
    std::optional<std::vector<std::string>> m_bytes;  // none: every line is folded
};

}  // namespace tv
