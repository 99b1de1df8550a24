/*
 * Works out where the settings file and the data folder lie. The settings file is settled first,
 * since the callback reads the DataFolder setting from it, and that setting then picks the data
 * folder. When no place can be used the callback does not run.
 */
#include "settings/app_paths.h"

#include <QDir>
#include <QFileInfo>

namespace tv {

QString withTrailingSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

AppPaths resolveAppPaths(const QString& programFile, PlaceUse use,
                         const std::function<QString(const QString& settingsFile)>& dataFolderSetting) {
    const QFileInfo program(programFile);
    const QString programFolder = program.absolutePath();
    const Places beside{programFolder + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".ini"),
                        programFolder + QStringLiteral("/calendar")};
    const ResolvedPlaces places = resolvePlaces(beside, programFolder, use);
    AppPaths paths;
    paths.settingsFile = places.places.settingsFile;
    if (!places.error.isEmpty()) {
        paths.error = places.error;
        return paths;
    }
    const QString stored = dataFolderSetting ? dataFolderSetting(paths.settingsFile) : QString();
    if (!stored.isEmpty()) {
        // With the settings in /a/b/x.ini, a stored "../data" becomes /a/data; an absolute path is
        // kept as stored, not cleaned.
        paths.chosenFolder = QDir::isAbsolutePath(stored)
                                 ? stored
                                 : QDir::cleanPath(QFileInfo(paths.settingsFile).absolutePath() + QLatin1Char('/') + stored);
    }
    // chosenFolder stays filled when the folder is absent, so the caller can still name it and
    // look again.
    if (!paths.chosenFolder.isEmpty() && QFileInfo(paths.chosenFolder).isDir()) {
        paths.dataFolder = withTrailingSlash(paths.chosenFolder);
    } else {
        paths.dataFolder = withTrailingSlash(places.places.dataFolder);
        paths.dataFolderIsDefault = true;
    }
    return paths;
}

}  // namespace tv
