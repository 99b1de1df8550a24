// tovimarelsky-export --texts-ics: the typed texts in the day cells of the months, as an iCalendar
// file of all-day events.
#pragma once

#include "export_options.h"

namespace tv::exporter {

// Writes the file (whole or not at all) and names each month file that cannot be read on standard
// error. Returns the exit status: 0 when the file was written, 2 when not.
int runTextsIcs(const ExportOptions& options);

}  // namespace tv::exporter
