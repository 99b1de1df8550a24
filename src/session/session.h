// One run of the program's core: it resolves the settings file and the data folder, holds the
// settings and the holiday list, loads the stamps, binds the renderer and the scribble log to them,
// and undoes every binding at its end. The main window, the export tool, the benchmarks and the test
// fixtures start through it.
#pragma once

#include "holiday/holiday_checker.h"
#include "scribble/gml.h"
#include "settings/ini_main.h"

#include <QDate>
#include <QString>
#include <optional>

namespace tv {

struct SessionOptions {
    QString programFile;       // the settings file and the default data folder lie beside it
    QString settingsFile;      // set: read (and written) instead of the one beside the program
    QString dataFolder;        // set: used instead of the DataFolder setting
    bool saveSettings = true;  // false: the settings file is only read, never written, and the user's
                               // places are read as they are rather than made
    // When the DataFolder setting names no existing folder: make the default one, so a first run can
    // keep its scribbles (the setting is left as it is).
    bool keepDefaultDataFolder = false;
    // When there is no settings file anywhere: start from the default style, as a new user expects
    // the calendar's first page to look, rather than from the store's bare values.
    bool defaultStyleWithoutFile = false;
    std::optional<QDate> today;  // the date of today's mark; unset: the system date
};

class Session {
public:
    explicit Session(SessionOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    TIni_Main& settings() { return m_settings; }
    THolidayChecker& holidays() { return m_holidays; }
    // Ends in "/". The given folder, else the one loadSettings() resolved.
    const QString& dataFolder() const { return m_dataFolder; }
    const QString& settingsFile() const { return m_settings.FileName; }
    // The month's data file in the data folder.
    QString monthFile(int year, int month) const { return MonthDataFile(m_dataFolder, year, month); }

    // Reads the settings file and resolves the data folder from it. The folder is resolved also when
    // reading fails; the error is thrown afterwards. When no place can be written nothing is read and
    // placeError() says why.
    void loadSettings();
    const QString& placeError() const { return m_placeError; }
    // True when loadSettings() found a settings file to read.
    bool settingsFileFound() const { return m_settings.FileFound; }
    // The data folder the settings name when it is not there now (with keepDefaultDataFolder): the
    // setting is kept, and this run uses the default folder unless retryChosenFolder finds it.
    const QString& missingChosenFolder() const { return m_missingChosen; }
    // Looks for the chosen folder again; true when it is there now and becomes this run's folder.
    bool retryChosenFolder();
    // "holiday.txt" of the data folder; a missing file gives no holidays. Throws UserError.
    void loadHolidays();
    // The six stamp pictures of the data folder. Throws PictureError after loading the others.
    void loadStamps();
    // The same in two steps: readStamps may run on another thread and touches nothing shared;
    // takeStamps makes what it read the program's stamps (and throws as loadStamps does). A
    // session that never takes them leaves another session's stamps alone.
    void readStamps();
    void takeStamps();
    // The renderer draws with these settings, holidays, the data folder's pictures and today.
    void bindRenderer();
    // The scribble log keeps its lines in `store`, starting from its header.
    void bindLog(ScribbleLines& store);
    void unbindLog();
    bool logBound() const { return m_logBound; }

    // The bound log with the loaded stamps.
    PageScribbles scribbles() const;

private:
    SessionOptions m_options;
    TIni_Main m_settings;
    THolidayChecker m_holidays;
    QString m_dataFolder;
    QString m_placeError;
    QString m_missingChosen;
    bool m_rendererBound = false;
    bool m_logBound = false;
    bool m_stampsLoaded = false;  // this session's stamps are the program's
    StampSet m_stampsRead;
};

}  // namespace tv
