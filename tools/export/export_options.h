// The command line of tovimarelsky-export.
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tv::exporter {

struct YearMonth {
    int year;
    int month;
};

struct ExportOptions {
    std::vector<YearMonth> months;   // one month, or the twelve of a year
    QString pdfFile;                 // set for a PDF
    QString pngFolder;               // set for PNG files
    QString settingsFile;            // empty: as the window resolves it
    QString dataFolder;              // empty: as the window resolves it
    std::optional<QSize> size;       // PNG picture size; unset: the saved window's picture size
    int dpi = 300;                   // PDF resolution
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    std::optional<int> jobs;         // PDF: months recorded side by side; unset: by the cores to spare
    std::optional<QString> find;     // set: the texts written in any month are searched instead
    bool listVersions = false;       // list the month's versions instead of writing pages
    QString version;                 // write this version of the month (number as listed, or file name)
    bool sheet = false;              // the year on one sheet (with --pdf)
    QString plannerFile;             // set: the planner PDF of the year
    QStringList eventFiles;          // calendars (.ics) shown in the day cells for this run
    QString textsIcsFile;            // set: the typed texts are written as events instead
    std::optional<YearMonth> textsFrom, textsTo;  // the months of --texts-ics; unset: every month
    bool help = false;
};

// Reads the arguments (without the program name). Returns the options, or nothing with `error` set.
std::optional<ExportOptions> parseArguments(const QStringList& arguments, QString& error);

QString usageText();

}  // namespace tv::exporter
