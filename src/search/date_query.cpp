/*
 * Normalizes the typed text, matches it whole against one pattern, then lets QDate refuse dates
 * the calendar lacks.
 */
#include "search/date_query.h"

#include <QDate>
#include <QRegularExpression>

namespace tv {

std::optional<DateQuery> parseDateQuery(const QString& text) {
    // Full-width digits and signs become their ASCII forms first.
    const QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    // The back-reference \2 makes both separators agree: 2027-3-15 matches, 2027-3/15 does not.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})(?:([-/.])(\\d{1,2})(?:\\2(\\d{1,2}))?|年(\\d{1,2})月(?:(\\d{1,2})日)?)$"));
    const auto m = form.match(plain);
    if (!m.hasMatch()) return std::nullopt;
    DateQuery date;
    date.year = m.captured(1).toInt();
    const bool kanji = !m.captured(5).isEmpty();
    date.month = (kanji ? m.captured(5) : m.captured(3)).toInt();
    const QString day = kanji ? m.captured(6) : m.captured(4);
    date.day = day.isEmpty() ? 0 : day.toInt();
    // A month alone is checked through its first day; 2027-02-30 passes the pattern, which limits
    // only digit counts, and is refused here.
    if (date.year < 1 || !QDate(date.year, date.month, date.day == 0 ? 1 : date.day).isValid()) return std::nullopt;
    return date;
}

}  // namespace tv
