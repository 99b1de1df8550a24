#include "session/session.h"

#include "common/cp932.h"
#include "render/cal_wrt.h"
#include "settings/app_paths.h"
#include "settings/default_style.h"

#include <QDir>
#include <QFileInfo>
#include <exception>
#include <utility>

namespace tv {

Session::Session(SessionOptions options) : m_options(std::move(options)) {
    // The renderer's and the log's state are made before this session, so that they also outlive
    // one kept in a static (a benchmark's), whose end unbinds them at the program's exit.
    calWrt();
    gml();
    m_settings.SetAutoSave(m_options.saveSettings);
    if (!m_options.settingsFile.isEmpty()) m_settings.SetFileName(m_options.settingsFile);
    if (!m_options.dataFolder.isEmpty()) m_dataFolder = withTrailingSlash(m_options.dataFolder);
}

Session::~Session() {
    // The bindings go first; the settings store then writes its file, unless it only reads it.
    unbindLog();
    if (m_rendererBound) calWrt() = CalWrtState{};
    if (m_stampsLoaded) {
        for (QImage& p : gml().StampPictures) p = QImage();
        for (QImage& m : gml().StampMasks) m = QImage();
    }
}

void Session::loadSettings() {
    std::exception_ptr error;
    const PlaceUse use = m_options.saveSettings ? PlaceUse::Write : PlaceUse::ReadOnly;
    const AppPaths paths = resolveAppPaths(m_options.programFile, use, [&](const QString& resolved) {
        if (m_options.settingsFile.isEmpty()) m_settings.SetFileName(resolved);
        try {
            m_settings.LoadSettings();
            if (!m_settings.FileFound && m_options.defaultStyleWithoutFile) {
                // As the shipped settings file gives it: the default style, and the window at the
                // size a settings file without a window section gives (fitted to the screen later).
                applyDefaultStyle(m_settings);
                m_settings.SetFormWidth(841);
                m_settings.SetFormHeight(594);
            }
        } catch (...) {
            error = std::current_exception();
        }
        return fromCp932(m_settings.DataFolder);
    });
    if (!paths.error.isEmpty()) {
        m_placeError = paths.error;
        return;
    }
    if (m_options.dataFolder.isEmpty()) {
        m_dataFolder = paths.dataFolder;
        if (paths.dataFolderIsDefault && m_options.keepDefaultDataFolder) {
            // The setting stays as the user gave it: an empty or relative one is resolved at every
            // start, never written back resolved (a copy of the program folder would otherwise use
            // the original's data), and a folder the user chose stays chosen while it is away.
            if (!paths.chosenFolder.isEmpty()) m_missingChosen = paths.chosenFolder;
            QString folder = paths.dataFolder;
            folder.chop(1);
            QDir().mkpath(folder);
        }
    }
    if (error) std::rethrow_exception(error);
}

bool Session::retryChosenFolder() {
    if (m_missingChosen.isEmpty() || !QFileInfo(m_missingChosen).isDir()) return false;
    m_dataFolder = withTrailingSlash(m_missingChosen);
    m_missingChosen.clear();
    return true;
}

void Session::loadHolidays() { m_holidays.Load(m_dataFolder + QStringLiteral("holiday.txt")); }

void Session::loadStamps() {
    readStamps();
    takeStamps();
}

void Session::readStamps() { m_stampsRead = ReadStampPictures(m_dataFolder); }

void Session::takeStamps() {
    m_stampsLoaded = true;
    PublishStampPictures(std::exchange(m_stampsRead, StampSet{}));
}

void Session::bindRenderer() {
    CalWrtState& r = calWrt();
    r.IniMain = &m_settings;
    r.HolidayChecker = &m_holidays;
    r.PictureFolder = m_dataFolder;
    r.Today = m_options.today;
    m_rendererBound = true;
}

void Session::bindLog(ScribbleLines& store) {
    AttachScribbleLog(store);
    ResetScribbleLog();
    m_logBound = true;
}

void Session::unbindLog() {
    if (!m_logBound) return;
    DetachScribbleLog();
    m_logBound = false;
}

PageScribbles Session::scribbles() const {
    PageScribbles s;
    s.lines = m_logBound ? gml().store : nullptr;
    s.stampPictures = &gml().StampPictures;
    s.stampMasks = &gml().StampMasks;
    return s;
}

}  // namespace tv
