/*
 * Keeps a profile file as a list of raw lines and edits single keys in it, so comments, blank
 * lines and unknown keys survive a load and save. Loading splits the bytes into lines; get, set
 * and remove then scan from the first matching section header to the next header, and saving
 * writes the lines back. Nothing reaches the disk before save, and a caller that changes an
 * existing file must load it first, or the save replaces it with only the new lines.
 */
#include "settings/profile_file.h"

#include <QFile>
#include <QSaveFile>

namespace tv {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Folds ASCII letters only, independent of the locale; other bytes must match exactly.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// The name of a section header line "[name]", or false when the line is no header.
bool sectionName(std::string_view line, std::string_view& name) {
    line = trim(line);
    if (line.empty() || line.front() != '[') return false;
    size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    // Text after the bracket is ignored: "[ Style ] x" gives the name "Style".
    name = trim(line.substr(1, close - 1));
    return true;
}

// Splits "key=value"; false for lines without '='.
bool keyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    return true;
}

// A value wrapped in one pair of matching quotes, single or double, is read without them, as the
// platform's profile reader does: HoliFontName="ＭＳ 明朝" holds ＭＳ 明朝.
std::string_view unquote(std::string_view value) {
    // The size test keeps a lone quote character from counting as both its own opening and closing
    // quote.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value.remove_prefix(1);
        value.remove_suffix(1);
    }
    return value;
}

// The reverse for writing: a value that reading would change (blanks at its ends, which are trimmed,
// or a pair of matching quotes around it, which are stripped) is written inside double quotes, so
// that it reads back exactly. Every other value is written as it is.
std::string quotedForWriting(std::string_view value) {
    const bool blankEnd = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    // A value that itself holds "a" with its quotes is written as ""a""; reading strips just the
    // outer pair.
    if (!blankEnd && unquote(value).size() == value.size()) return std::string(value);
    std::string quoted;
    quoted.append("\"").append(value).append("\"");
    return quoted;
}

}  // namespace

bool ProfileFile::load(const QString& path) {
    m_lines.clear();
    QFile file(path);
    // A file that does not exist yet loads as an empty profile, which lets a first save create it.
    // False is kept for a file that exists but cannot be read, so callers can refrain from
    // overwriting it.
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    std::string_view rest(data.constData(), static_cast<size_t>(data.size()));
    while (!rest.empty()) {
        size_t end = rest.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            m_lines.emplace_back(rest);
            break;
        }
        m_lines.emplace_back(rest.substr(0, end));
        // CR LF counts as one line end, a lone CR or LF also as one. Without the pair test each CR
        // LF would add an empty line, and every load and save would double the line count.
        size_t skip = (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') ? 2 : 1;
        rest.remove_prefix(end + skip);
    }
    return true;
}

bool ProfileFile::save(const QString& path) const {
    std::string text;
    for (const std::string& line : m_lines) {
        text += line;
        text += "\r\n";
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves the old file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int ProfileFile::findSection(std::string_view section) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view name;
        if (sectionName(m_lines[i], name) && equalsNoCase(name, section)) return static_cast<int>(i);
    }
    return -1;
}

std::string ProfileFile::get(std::string_view section, std::string_view key, std::string_view defaultText) const {
    int start = findSection(section);
    std::string_view found = defaultText;
    if (start >= 0) {
        for (size_t i = static_cast<size_t>(start) + 1; i < m_lines.size(); ++i) {
            std::string_view name;
            if (sectionName(m_lines[i], name)) break;
            std::string_view k, v;
            if (keyValue(m_lines[i], k, v) && equalsNoCase(k, key)) {
                found = unquote(v);
                break;
            }
        }
    }
    // The length limit applies after unquoting and to the default text as well.
    return std::string(found.substr(0, kMaxValueBytes));
}

void ProfileFile::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string written = quotedForWriting(value);
    std::string line;
    line.append(key).append("=").append(written);
    int start = findSection(section);
    if (start < 0) {
        std::string header;
        header.append("[").append(section).append("]");
        m_lines.push_back(header);
        m_lines.push_back(line);
        return;
    }
    // Where a new key goes: directly below the header, or below the section's last key line. With
    // the header at 4 and keys at 5 and 6, it ends at 7, ahead of any blank lines before the next
    // section.
    size_t insertAt = static_cast<size_t>(start) + 1;
    for (size_t i = static_cast<size_t>(start) + 1; i < m_lines.size(); ++i) {
        std::string_view name;
        if (sectionName(m_lines[i], name)) break;
        std::string_view k, v;
        if (keyValue(m_lines[i], k, v)) {
            if (equalsNoCase(k, key)) {
                // Keep the key as the file spells it; only the value changes.
                std::string updated = m_lines[i].substr(0, m_lines[i].find('=') + 1);
                updated.append(written);
                m_lines[i] = updated;
                return;
            }
            insertAt = i + 1;
        }
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
}

void ProfileFile::remove(std::string_view section, std::string_view key) {
    const int start = findSection(section);
    if (start < 0) return;
    // The index advances only when nothing was erased, since erasing moves the next line into
    // place i. Unlike set, which stops at the first match, this removes repeated keys of the
    // section too.
    for (size_t i = static_cast<size_t>(start) + 1; i < m_lines.size();) {
        std::string_view name;
        if (sectionName(m_lines[i], name)) break;
        std::string_view k, v;
        if (keyValue(m_lines[i], k, v) && equalsNoCase(k, key)) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

}  // namespace tv
