// Maps the Windows Japanese face names kept in settings and data files onto installed fonts.
#pragma once

#include <QString>
#include <thread>

namespace tv {

// Registers the substitutions once per process (IPA fonts for the MS Japanese faces). Idempotent.
void registerFontSubstitutions();

// The family to ask Qt for when drawing with a stored face name: for the MS Japanese faces, the IPA
// family they stand for when it is installed (found once per process), else the name itself. Qt then
// matches an installed family directly instead of failing on the Windows name, asking fontconfig for
// its fallbacks and trying the substitutes, once for every size and style made. The face name stays
// what settings, logs and dialogs hold; only the QFont gets the family. Thread-safe.
QString installedFamily(const QString& faceName);

// The system's font configuration (fontconfig's files, read and parsed when the first font is asked
// for: the largest single step of the start) loaded on a thread of its own while the program makes
// its application object. Begin it first thing in main; wait() before anything asks for a font (the
// destructor waits too). Where Qt does not use fontconfig it does nothing.
class FontConfigurationPreload {
public:
    FontConfigurationPreload();
    ~FontConfigurationPreload();
    FontConfigurationPreload(const FontConfigurationPreload&) = delete;
    FontConfigurationPreload& operator=(const FontConfigurationPreload&) = delete;
    void wait();

private:
    std::thread m_thread;
};

// The face name fonts get when a stored face name is empty.
inline QString defaultFaceName() { return QStringLiteral("ＭＳ Ｐゴシック"); }

}  // namespace tv
