// The export tool's side of a month's versions: the list of them, and the file of the one asked for.
#pragma once

#include "scribble/gml.h"

#include <QString>
#include <cstdio>

namespace tv::exporter {

// Writes the versions of the month file to `out`, newest first, one a line: its number (1 is the
// newest), the local time its content was replaced, the number of its objects, and its file.
// Returns the exit status: done, nothing found (no version), or trouble (a versions folder that
// cannot be read, named on standard error).
int printVersions(const QString& monthFile, int year, int month, const PageScribbles& stamps, std::FILE* out);

// The file of version `which`: a number as printVersions gives it, or the name of a version file of
// the month. Empty, with `error` set, when there is no such version.
QString versionFile(const QString& monthFile, const QString& which, QString& error);

}  // namespace tv::exporter
