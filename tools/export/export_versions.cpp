// The versions of a month as the export tool lists them, and the file of the one asked for.
#include "export_versions.h"
#include "tool_voice.h"

#include "history/versions.h"
#include "render/month_page.h"
#include "surface/bitmap.h"
#include "surface/surface.h"

#include <QFileInfo>

namespace tv::exporter {
namespace {

// The objects of a version as the replay counts them; -1 when the file is not a month file that can be read.
int objectsIn(const QString& path, int year, int month, const PageScribbles& stamps) {
    // Both checks come before the replay, so a file that fails them gives -1, which stays apart
    // from a real count of 0.
    MonthFileRead read = ReadMonthFile(path);
    if (!read.readable || !HasMonthFormat(read.lines)) return -1;
    return ReplayedObjectCount(year, month, read.lines, stamps);
}

}  // namespace

int printVersions(const QString& monthFile, int year, int month, const PageScribbles& stamps, std::FILE* out) {
    const VersionListing listing = readVersions(monthFile);
    if (!listing.problem.isEmpty()) {
        printError(listing.problem);
        return kTrouble;
    }
    const std::vector<MonthVersion>& versions = listing.versions;
    for (size_t i = 0; i < versions.size(); ++i) {
        // A version that cannot be counted is still listed, with "-" for its count, so the numbers
        // after it stay those versionFile goes by.
        const int objects = objectsIn(versions[i].path, year, month, stamps);
        // The path goes in last: arg() fills the lowest marker left, so a "%1" within the path is
        // not replaced.
        const QString line = QStringLiteral("%1\t%2\t%3\t%4\n")
                                 .arg(i + 1)
                                 .arg(versions[i].time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                 .arg(objects < 0 ? QStringLiteral("-") : QString::number(objects))
                                 .arg(versions[i].path);
        std::fputs(line.toUtf8().constData(), out);
    }
    return versions.empty() ? kNothingFound : kDone;
}

QString versionFile(const QString& monthFile, const QString& which, QString& error) {
    const VersionListing listing = readVersions(monthFile);
    if (!listing.problem.isEmpty()) {
        error = listing.problem;
        return {};
    }
    const std::vector<MonthVersion>& versions = listing.versions;
    bool isNumber = false;
    const int number = which.toInt(&isNumber);
    // A number is the place in the same listing printVersions prints, counted from 1: with three
    // versions, 2 gives versions[1], while 0 and 4 fall through to the error. A name made of
    // digits alone that fits an int is taken as a number, not looked up as a file.
    if (isNumber) {
        if (number >= 1 && number <= static_cast<int>(versions.size())) return versions[static_cast<size_t>(number - 1)].path;
    } else {
        for (const MonthVersion& v : versions) {
            // Only the file names are compared, so a folder in front of the name is ignored and
            // the path returned is the listing's own.
            if (QFileInfo(v.path).fileName() == QFileInfo(which).fileName()) return v.path;
        }
    }
    error = QStringLiteral("この月に版 %1 はありません（版は %2 個です）").arg(which).arg(versions.size());
    return {};
}

}  // namespace tv::exporter
