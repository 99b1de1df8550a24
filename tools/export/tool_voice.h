// The export tool's one voice: every message on standard error starts with the tool's name and is
// in Japanese, as the program's own messages are; and the exit statuses every command shares.
#pragma once

#include <QString>

namespace tv::exporter {

// 0 done; 1 nothing found (--find without a line, --versions without a version); 2 bad arguments, or
// a place or file that cannot be used (read or written).
enum ExitStatus { kDone = 0, kNothingFound = 1, kTrouble = 2 };

// Writes "tovimarelsky-export: " and the text to standard error, as one line: the line breaks of a
// message the program would show in a box become blanks.
void printError(const QString& text);

// The core's messages (a month file that cannot be read, a malformed field, a stamp that is no
// picture) go through printError, and so do Qt's errors; Qt's warnings are left out.
void sendCoreMessagesToStandardError();

}  // namespace tv::exporter
