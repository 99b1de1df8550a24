/*
 * Checks the places named on the command line and builds the options of a session that only reads.
 * The commands run the check first and make their Session only when it returns an empty string.
 */
#include "export_places.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tv::exporter {

QString missingPlace(const ExportOptions& options) {
    if (!options.settingsFile.isEmpty() && !QFileInfo(options.settingsFile).isFile())
        return QStringLiteral("設定ファイルがありません: %1").arg(options.settingsFile);
    if (!options.dataFolder.isEmpty() && !QFileInfo(options.dataFolder).isDir()) {
        // A path that exists but is no folder gets a message of its own, apart from a missing one.
        return QFileInfo::exists(options.dataFolder)
                   ? QStringLiteral("データフォルダがフォルダではありません: %1").arg(options.dataFolder)
                   : QStringLiteral("データフォルダがありません: %1").arg(options.dataFolder);
    }
    return {};
}

SessionOptions readOnlySession(const ExportOptions& options) {
    SessionOptions start;
    start.programFile = QCoreApplication::applicationDirPath() + QStringLiteral("/tovimarelsky");
    start.settingsFile = options.settingsFile;
    start.dataFolder = options.dataFolder;
    start.saveSettings = false;
    return start;
}

}  // namespace tv::exporter
