// Writes a settings file holding the default style, so that a new user's first page shows the
// calendar in colour rather than the bare page of a store without a file.
//   tovimarelsky-defaultini [--if-missing] OUT.ini
#include "settings/default_style.h"
#include "settings/ini_main.h"
#include "settings/profile_file.h"

#include <QFileInfo>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    bool ifMissing = false;
    QString out;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--if-missing")) ifMissing = true;
        else out = arg;
    }
    if (out.isEmpty()) {
        std::fprintf(stderr, "usage: tovimarelsky-defaultini [--if-missing] OUT.ini\n");
        return 2;
    }
    if (ifMissing && QFileInfo::exists(out)) return 0;
    tv::TIni_Main ini;
    ini.SetAutoSave(false);
    ini.SetFileName(out);
    tv::applyDefaultStyle(ini);
    // Only the style is written: the window places take their usual defaults at the first start.
    tv::ProfileFile profile;
    const auto& keys = tv::settingKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (std::string(keys[i].section) == "Style")
            profile.set("Style", keys[i].key, ini.fieldText(static_cast<int>(i)));
    }
    if (!profile.save(out)) {
        std::fprintf(stderr, "cannot write %s\n", out.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
