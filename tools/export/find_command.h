// tovimarelsky-export --find: the lines of the typed texts of every month that hold a text.
#pragma once

#include "export_options.h"

namespace tv::exporter {

// Prints one line per hit to standard output, by date ("yyyy-mm-dd" or "yyyy-mm", a tab, the text's
// line) and names each month file that cannot be read on standard error. Returns the exit status:
// 0 with hits, 1 without, 2 when the search cannot be made (no such settings file or data folder).
int runFind(const ExportOptions& options);

}  // namespace tv::exporter
