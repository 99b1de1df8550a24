#include "holiday/holiday_checker.h"

#include "common/cp932.h"
#include "common/errors.h"
#include "common/numbers.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace tv {
namespace {

// Fixed columns of a holiday line, counted in bytes from 0.
constexpr size_t kKeyStart = 0, kKeyLength = 4;
constexpr size_t kFromStart = 4, kToStart = 8, kYearLength = 4;
constexpr size_t kNameStart = 12;

const char kSubstituteHoliday[] = "\x90\x55\x91\xd6\x8b\x78\x93\xfa";  // 振替休日 in CP932

// The bytes of a column; a line that ends before the column gives less or nothing.
std::string_view column(std::string_view line, size_t start, size_t length) {
    if (start >= line.size()) return {};
    return line.substr(start, length);
}

// A year column: blank gives the fallback; otherwise a whole number, right-aligned (leading blanks
// only). Anything else gives nothing.
std::optional<int> yearColumn(std::string_view line, size_t start, int blankValue) {
    const std::string_view text = column(line, start, kYearLength);
    if (isBlankOnly(text)) return blankValue;
    size_t first = 0;
    while (first < text.size() && isBlankByte(text[first])) ++first;
    int value = 0;
    if (!tryStrToInt(text.substr(first), value)) return std::nullopt;
    return value;
}

// The error naming a line with a malformed year column.
QString yearColumnError(std::string_view line) {
    for (size_t start : {kFromStart, kToStart}) {
        if (!yearColumn(line, start, 0)) {
            return QStringLiteral("holiday.txt の年 '%1' は整数ではありません (%2)")
                .arg(fromCp932(column(line, start, kYearLength)), fromCp932(line.substr(0, 80)));
        }
    }
    return {};
}

unsigned char foldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Case-insensitive byte order: blanks and control characters come before digits, digits before
// letters, and a line that is a prefix of another sorts first. Independent of the machine's locale.
bool lineLess(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = foldCase(static_cast<unsigned char>(a[i]));
        const unsigned char cb = foldCase(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

// Splits at CR LF, CR or LF; a final line without a line end counts, an empty tail after the last
// line end does not.
std::vector<std::string> splitLines(const QByteArray& bytes) {
    std::vector<std::string> lines;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] != '\r' && data[i] != '\n') continue;
        lines.emplace_back(data + start, static_cast<size_t>(i - start));
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < size) lines.emplace_back(data + start, static_cast<size_t>(size - start));
    return lines;
}

std::string twoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::string nameOf(const std::string& line) { return line.size() > kNameStart ? line.substr(kNameStart) : std::string(); }

}  // namespace

void THolidayChecker::Load(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        throw UserError(QStringLiteral("祝日ファイルを読み込めません: %1").arg(info.absoluteFilePath()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw UserError(QStringLiteral("祝日ファイルを読み込めません: %1").arg(info.absoluteFilePath()));
    }
    Lines = splitLines(bytes);
    std::stable_sort(Lines.begin(), Lines.end(), lineLess);
    Loaded = true;
    // A malformed year column is named once, here; its line never matches (FindRule), so no month
    // that looks up its key fails.
    QString firstError;
    int broken = 0;
    for (const std::string& line : Lines) {
        if (column(line, kKeyStart, kKeyLength).size() < kKeyLength) continue;  // no key: never looked up
        if (yearColumn(line, kFromStart, 0) && yearColumn(line, kToStart, 9999)) continue;
        if (broken++ == 0) firstError = yearColumnError(line);
    }
    if (broken > 1) firstError += QStringLiteral("\r\nほかに %1 行の年が整数ではありません。").arg(broken - 1);
    if (broken > 0) throw ConversionError(firstError);
}

int THolidayChecker::FindRule(std::string_view key, int year) const {
    for (size_t i = 0; i < Lines.size(); ++i) {
        const std::string_view line = Lines[i];
        if (column(line, kKeyStart, kKeyLength) != key) continue;
        const std::optional<int> from = yearColumn(line, kFromStart, 0);
        const std::optional<int> to = yearColumn(line, kToStart, 9999);
        if (!from || !to) continue;  // a malformed year column never matches
        if (*from <= year && year <= *to) return static_cast<int>(i);
    }
    return -1;
}

std::string THolidayChecker::GetHolidayName(int year, int month, int day) const {
    if (!Loaded) return {};
    const std::string mm = twoDigits(month);

    int found = FindRule(mm + twoDigits(day), year);
    if (found >= 0) return nameOf(Lines[static_cast<size_t>(found)]);

    // The W keys and the substitute holiday only concern Mondays of the real calendar.
    const QDate date(year, month, day);
    if (!date.isValid() || date.dayOfWeek() != Qt::Monday) return {};

    const int nth = (day - 1) / 7 + 1;
    found = FindRule(mm + "W" + std::to_string(nth), year);
    if (found >= 0) return nameOf(Lines[static_cast<size_t>(found)]);

    // A Monday after a fixed-date line of the same month is a substitute holiday.
    if (FindRule(mm + twoDigits(day - 1), year) >= 0) return kSubstituteHoliday;
    return {};
}

}  // namespace tv
