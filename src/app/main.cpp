// Program entry: the application with its title, identity, icon and Japanese platform texts, then the
// windows.
#include "app/app_windows.h"
#include "dialogs/dialogs.h"
#include "surface/fonts.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QTranslator>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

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

// A session that ends, `kill` or Ctrl+C close the main window as the user closes it, so that the
// month's scribbles and the settings are saved. The signal handler only writes a byte; the event
// loop does the closing. The handler is set first thing, so a signal that comes while the windows
// are being built waits for the event loop.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

void catchTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

void closeOnTerminationSignals(tv::TCalForm& mainWindow) {
    if (g_signalPipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &mainWindow);
    QObject::connect(notifier, &QSocketNotifier::activated, &mainWindow, [&mainWindow, notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_signalPipe[0], &byte, 1);
        notifier->setEnabled(false);
        mainWindow.close();
        // Also ends a modal dialog's loop, should one be open.
        QApplication::quit();
    });
}

}  // namespace

int main(int argc, char** argv) {
    catchTerminationSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tovimarelsky"));
    QGuiApplication::setDesktopFileName(QLatin1String(kAppId));
    QApplication::setWindowIcon(appIcon());
    // The platform's own texts (message box buttons, the colour, font and print dialogs) in Japanese.
    QTranslator platformTexts;
    if (platformTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&platformTexts);
    tv::registerFontSubstitutions();
    tv::installMessageBoxes();

    tv::AppWindows windows(tv::StartOptions{QApplication::applicationFilePath(), std::nullopt});
    if (windows.main().refused()) return 1;
    closeOnTerminationSignals(windows.main());
    windows.main().show();
    return QApplication::exec();
}
