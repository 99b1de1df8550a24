#include "surface/fonts.h"

#include <QFont>
#include <QStringList>
#include <mutex>

namespace tv {

void registerFontSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct Pair { const char* from; const char* to; };
        // Proportional and fixed-pitch Gothic and Mincho, in their Japanese and ASCII spellings.
        static const Pair pairs[] = {
            {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
            {"ＭＳ ゴシック", "IPAGothic"},    {"MS Gothic", "IPAGothic"},
            {"ＭＳ 明朝", "IPAMincho"},        {"MS Mincho", "IPAMincho"},
            {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"MS PMincho", "IPAPMincho"},
            {"ＭＳ ＵＩ Gothic", "IPAPGothic"}, {"MS UI Gothic", "IPAPGothic"},
        };
        for (const Pair& p : pairs) {
            QFont::insertSubstitutions(QString::fromUtf8(p.from),
                                       QStringList() << QString::fromUtf8(p.to) << QStringLiteral("IPAexGothic"));
        }
    });
}

}  // namespace tv
