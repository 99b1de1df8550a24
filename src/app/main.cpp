// Program entry: the application with its title, identity and Japanese platform texts, then the
// windows; the window icon and the palette once the main window has painted its first frame.
#include "app/app_windows.h"
#include "app/first_frame.h"
#include "app/signal_watch.h"
#include "dialogs/dialogs.h"
#include "surface/fonts.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>

namespace {

// The desktop's menu entry and icon carry this name; the window system matches the window to them.
constexpr char kAppId[] = TV_APP_ID;

// The icon theme's icon when the desktop has one installed (a theme may draw its own), else the
// pictures built into the program.
QIcon appIcon() {
    QIcon builtIn;
    for (const int size : {48, 128, 256})
        builtIn.addFile(QStringLiteral(":/icons/%1x%1/%2.png").arg(size).arg(QLatin1String(kAppId)), QSize(size, size));
    return QIcon::fromTheme(QLatin1String(kAppId), builtIn);
}

}  // namespace

int main(int argc, char** argv) {
    // The locale of the environment is set before any second thread runs: the application object
    // sets it again (to the same, which leaves the locale data the reading thread uses in place),
    // and setting it while another thread reads numbers or texts is not safe.
    std::setlocale(LC_ALL, "");
    // The font configuration is read on a second thread while the application object is made and
    // the start's first steps (settings, data folder, holidays) run; the window waits for it before
    // its first font.
    tv::FontConfigurationPreload fontConfiguration;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tovimarelsky"));
    QGuiApplication::setDesktopFileName(QLatin1String(kAppId));
    // The platform's own texts (message box buttons, the colour, font and print dialogs) in Japanese.
    QTranslator platformTexts;
    if (platformTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&platformTexts);
    tv::registerFontSubstitutions();
    tv::installMessageBoxes();

    // A session that ends, `kill`, Ctrl+C or a closed terminal close the program as the user closes
    // it, also when the signal comes while the windows are being built (it waits for the event loop).
    tv::SignalWatch signalWatch;
    tv::StartOptions start{QApplication::applicationFilePath(), std::nullopt};
    start.beforeFonts = [&fontConfiguration] { fontConfiguration.wait(); };
    tv::AppWindows windows(start);
    // Refused: another copy holds the folder, or no place can be written (said in a message). A
    // signal that came meanwhile asked for this end: it is no failure.
    // A copy already running on the folder came forward instead: that is no failure either.
    if (windows.main().refused()) return signalWatch.endRequested() || windows.main().handedOver() ? 0 : 1;
    tv::installOrderlyEnd(windows, signalWatch);
    if (!signalWatch.endRequested()) windows.main().show();
    // The window icon and the hidden palette are not in the first frame: they are made right after it.
    tv::afterFirstFrame(windows.main(), [&windows] {
        QApplication::setWindowIcon(appIcon());
        windows.palette();
    });
    const int status = QApplication::exec();
    // A month that could not be saved at the end (it went to a rescue file) makes the end a failure.
    return status != 0 ? status : windows.main().endedUnsaved() ? 1 : 0;
}
