#include "settings/user_places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tv {
namespace {

const QString kAppFolder = QStringLiteral("tovimarelsky");
const QString kSettingsName = QStringLiteral("tovimarelsky.ini");
const QString kDataName = QStringLiteral("calendar");

// Copies are the user's own files, writable whatever the installed files' modes are.
constexpr QFile::Permissions kUserFile =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;

// A file is saved through a temporary file that then takes its name, so its folder must be writable
// too; a folder must be one that can take new files.
bool canWriteFile(const QFileInfo& file) {
    if (!QFileInfo(file.absolutePath()).isWritable()) return false;
    return !file.exists() || (file.isFile() && file.isWritable());
}

bool canWriteFolder(const QFileInfo& folder) {
    if (folder.exists()) return folder.isDir() && folder.isWritable();
    return QFileInfo(folder.absolutePath()).isWritable();
}

bool copyAsUserFile(const QString& from, const QString& to) {
    return QFile::copy(from, to) && QFile::setPermissions(to, kUserFile);
}

// Fills a new data folder from the shared one: the files are copied into a temporary folder beside
// it, which then takes its name, so that an interrupted first start never leaves a half-filled
// folder that would not be filled again.
bool makeFilledDataFolder(const QString& folder, const QString& sharedFolder) {
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent)) return false;
    if (sharedFolder.isEmpty()) return QDir().mkpath(folder);
    QTemporaryDir filling(parent + QLatin1Char('/') + kDataName + QStringLiteral("-XXXXXX"));
    if (!filling.isValid()) return false;
    const QDir from(sharedFolder);
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden))
        if (!copyAsUserFile(from.filePath(name), filling.filePath(name))) return false;
    if (QDir().rename(filling.path(), folder)) {
        filling.setAutoRemove(false);
        return true;
    }
    // Another copy of the program made it meanwhile: that one stays.
    return QFileInfo(folder).isDir();
}

}  // namespace

bool besidePlacesUsable(const Places& beside) {
    const QFileInfo settings(beside.settingsFile), data(beside.dataFolder);
    if (!settings.exists() && !data.exists()) return false;
    return canWriteFile(settings) && canWriteFolder(data);
}

Places userPlaces() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {QDir::cleanPath(config + QLatin1Char('/') + kAppFolder + QLatin1Char('/') + kSettingsName),
            QDir::cleanPath(data + QLatin1Char('/') + kAppFolder + QLatin1Char('/') + kDataName)};
}

QString sharedDataFolder(const QString& programFolder) {
    const QString folder = QDir::cleanPath(QDir(programFolder).absoluteFilePath(QStringLiteral(TV_SHARED_DATA_RELATIVE)));
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString prepareUserPlaces(const Places& user, const QString& shared) {
    const QFileInfo settings(user.settingsFile);
    if (!QDir().mkpath(settings.absolutePath())) return settings.absolutePath();
    const QString sharedSettings = shared.isEmpty() ? QString() : shared + QLatin1Char('/') + kSettingsName;
    if (!settings.exists() && !sharedSettings.isEmpty() && QFileInfo(sharedSettings).isFile())
        copyAsUserFile(sharedSettings, user.settingsFile);  // a failure shows in the check below
    if (!canWriteFile(QFileInfo(user.settingsFile))) return user.settingsFile;

    if (!QFileInfo(user.dataFolder).isDir()) {
        const QString sharedData = shared.isEmpty() ? QString() : shared + QLatin1Char('/') + kDataName;
        makeFilledDataFolder(user.dataFolder, QFileInfo(sharedData).isDir() ? sharedData : QString());
    }
    if (!QFileInfo(user.dataFolder).isDir() || !canWriteFolder(QFileInfo(user.dataFolder))) return user.dataFolder;
    return {};
}

Places readablePlaces(const Places& user, const QString& shared) {
    Places places = user;
    if (shared.isEmpty()) return places;
    const QString sharedSettings = shared + QLatin1Char('/') + kSettingsName;
    const QString sharedData = shared + QLatin1Char('/') + kDataName;
    if (!QFileInfo::exists(user.settingsFile) && QFileInfo(sharedSettings).isFile()) places.settingsFile = sharedSettings;
    if (!QFileInfo(user.dataFolder).isDir() && QFileInfo(sharedData).isDir()) places.dataFolder = sharedData;
    return places;
}

ResolvedPlaces resolvePlaces(const Places& beside, const QString& programFolder, PlaceUse use) {
    ResolvedPlaces result;
    if (besidePlacesUsable(beside)) {
        result.places = beside;
        result.beside = true;
        return result;
    }
    const Places user = userPlaces();
    const QString shared = sharedDataFolder(programFolder);
    if (use == PlaceUse::ReadOnly) {
        result.places = readablePlaces(user, shared);
        return result;
    }
    result.places = user;
    const QString failed = prepareUserPlaces(user, shared);
    if (!failed.isEmpty()) {
        result.error = QStringLiteral("設定とデータを保存できる場所がありません。\r\n"
                                      "プログラムのフォルダ %1 にも、%2 にも書き込めません。\r\n"
                                      "何も変更せずに終了します。")
                           .arg(QDir::toNativeSeparators(QFileInfo(beside.settingsFile).absolutePath()),
                                QDir::toNativeSeparators(failed));
    }
    return result;
}

}  // namespace tv
