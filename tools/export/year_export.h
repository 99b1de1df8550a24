// The export tool's year documents: the year sheet (--sheet) and the planner (--planner).
#pragma once

#include "export_options.h"
#include "scribble/gml.h"

#include <QSize>
#include <vector>

namespace tv::exporter {

// Writes the sheet into options.pdfFile or the planner into options.plannerFile, from the twelve
// months' logs (January first). The file appears whole or not at all. Returns the exit status;
// throws what drawing throws (nothing is written then).
int writeYearDocument(const ExportOptions& options, const std::vector<ScribbleLines>& logs,
                      const PageScribbles& stamps, QSize screenPicture);

}  // namespace tv::exporter
