#include "surface/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <mutex>
#include <system_error>

#ifdef TV_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace tv {
namespace {

struct Substitution {
    const char* from;
    const char* to;
};

// Proportional and fixed-pitch Gothic and Mincho, in their Japanese and ASCII spellings.
constexpr Substitution kSubstitutions[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
    {"ＭＳ ゴシック", "IPAGothic"},    {"MS Gothic", "IPAGothic"},
    {"ＭＳ 明朝", "IPAMincho"},        {"MS Mincho", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"MS PMincho", "IPAPMincho"},
    {"ＭＳ ＵＩ Gothic", "IPAPGothic"}, {"MS UI Gothic", "IPAPGothic"},
};

// The families installed, case-folded, without the foundry Qt appends to a family that several
// foundries make ("Family [Foundry]"). One list from the font database: asking the database about
// each name instead runs fontconfig's alias rules for every question, which cost more than the
// whole list at start-up.
QSet<QString> installedFamilies() {
    QSet<QString> out;
    for (const QString& family : QFontDatabase::families()) {
        const qsizetype foundry = family.indexOf(QLatin1String(" ["));
        out.insert((foundry > 0 && family.endsWith(QLatin1Char(']')) ? family.left(foundry) : family).toCaseFolded());
    }
    return out;
}

// The substitute each face name (case-folded, as Qt compares family names) resolves to; only the
// names whose first substitute is installed are in it. A face installed under its own name (the
// Windows fonts copied onto this system) is not in it: Qt draws that face itself, as it did before
// the names were resolved here.
const QHash<QString, QString>& resolvedFamilies() {
    static const QHash<QString, QString> table = [] {
        const QSet<QString> installed = installedFamilies();
        QHash<QString, QString> t;
        for (const Substitution& s : kSubstitutions) {
            const QString from = QString::fromUtf8(s.from).toCaseFolded();
            const QString to = QString::fromUtf8(s.to);
            if (installed.contains(to.toCaseFolded()) && !installed.contains(from)) t.insert(from, to);
        }
        return t;
    }();
    return table;
}

}  // namespace

void registerFontSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const Substitution& s : kSubstitutions) {
            QFont::insertSubstitutions(QString::fromUtf8(s.from),
                                       QStringList() << QString::fromUtf8(s.to) << QStringLiteral("IPAexGothic"));
        }
    });
}

FontConfigurationPreload::FontConfigurationPreload() {
#ifdef TV_HAVE_FONTCONFIG
    // Fontconfig is thread-safe; should Qt ask for the configuration before it is loaded here, it
    // loads it as well and one of the two is kept. Without a thread to spare, Qt loads it alone.
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
#endif
}

FontConfigurationPreload::~FontConfigurationPreload() { wait(); }

void FontConfigurationPreload::wait() {
    if (m_thread.joinable()) m_thread.join();
}

QString installedFamily(const QString& faceName) {
    return resolvedFamilies().value(faceName.toCaseFolded(), faceName);
}

}  // namespace tv
