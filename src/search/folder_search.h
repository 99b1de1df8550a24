// Searching every month of a data folder for a text, with the month shown taken from memory. Only
// reads: no file is ever written, moved or locked.
#pragma once

#include "scribble/scribble_lines.h"
#include "search/text_search.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <optional>
#include <vector>

namespace tv {

struct MonthFile {
    int year = 0;
    int month = 0;
    QString path;
    QByteArray nativePath;  // the path as the system's calls take it
};
// The month files of the folder (ending in "/"), named exactly as the program names them
// (MEPOyyyymm.DAT, month 01 to 12), by date.
std::vector<MonthFile> monthFilesIn(const QString& folder);

// A month file that could not be searched, and why (in the program's words).
struct UnreadMonth {
    int year = 0;
    int month = 0;
    QString path;
    QString reason;
};

// The month in memory (the window's log as it is now); it stands in for its file.
struct MonthInMemory {
    int year = 0;
    int month = 0;
    ScribbleLines lines;
};

struct FolderSearchResult {
    std::vector<SearchHit> hits;  // by date: a month's hits dated by the month alone before its days
    std::vector<UnreadMonth> unread;  // by date, each month once
    bool cancelled = false;
};

// Searches every month file of `folder` and the month in memory. Checks `cancel` between months
// and between texts; a cancelled search returns what it found so far with `cancelled` set.
FolderSearchResult searchFolder(const QString& folder, const TextSearch& search, const PageLayout& layout,
                                const MonthInMemory* inMemory = nullptr, const std::atomic<bool>* cancel = nullptr);

// Hits by date, keeping the log's order within a date; a month's hits without a day come first.
void sortByDate(std::vector<SearchHit>& hits);

}  // namespace tv
