// Where the program keeps its settings file and its data folder.
#pragma once

#include "settings/user_places.h"

#include <QString>
#include <functional>

namespace tv {

struct AppPaths {
    QString settingsFile;              // the settings file to read (and write)
    QString dataFolder;                // the data folder, ending in "/"
    bool dataFolderIsDefault = false;  // the DataFolder setting named no existing folder
    // The folder the DataFolder setting names, made absolute (a relative one counts from the settings
    // file's folder); empty when the setting is empty.
    QString chosenFolder;
    QString error;                     // set when no place can be written: nothing else is resolved
};

// Resolves both for the program at `programFile`. The places are the settings file named as the
// program with ".ini" and "calendar" beside it when that folder holds them and can be written, else
// the user's own folders (prepared for writing, or read as they are). `dataFolderSetting` is given
// the settings file, reads the settings from it and returns the DataFolder setting; the data folder
// is that folder when it exists, else the resolved "calendar" (which need not exist yet). A relative
// DataFolder counts from the settings file's folder, so a program folder copied or moved with its
// settings uses its own data; the setting itself is never changed here.
AppPaths resolveAppPaths(const QString& programFile, PlaceUse use,
                         const std::function<QString(const QString& settingsFile)>& dataFolderSetting);

// The folder with a "/" at its end.
QString withTrailingSlash(QString folder);

}  // namespace tv
