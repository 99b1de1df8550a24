// Where the export tool reads from: the window's settings and data folder, as the command line names
// them or as the window finds them, only ever read.
#pragma once

#include "export_options.h"
#include "session/session.h"

#include <QString>

namespace tv::exporter {

// Why a settings file or data folder named on the command line cannot be used; empty when both can.
QString missingPlace(const ExportOptions& options);

// The session's options: the window's settings and data folder (beside this program, or the user's
// folders; the shared data installed with the program until the window has made them), only read:
// the store never writes its file back.
SessionOptions readOnlySession(const ExportOptions& options);

}  // namespace tv::exporter
