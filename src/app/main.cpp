// Program entry: the application with its title and Japanese platform texts, then the windows.
#include "app/app_windows.h"
#include "dialogs/dialogs.h"
#include "surface/fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tovimarelsky"));
    // The platform's own texts (message box buttons, the colour, font and print dialogs) in Japanese.
    QTranslator platformTexts;
    if (platformTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&platformTexts);
    tv::registerFontSubstitutions();
    tv::installMessageBoxes();

    tv::AppWindows windows(tv::StartOptions{QApplication::applicationFilePath(), std::nullopt});
    if (windows.main().refused()) return 1;
    windows.main().show();
    return QApplication::exec();
}
