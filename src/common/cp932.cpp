#include "common/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <mutex>
#include <vector>

namespace tv {
namespace {

// iconv descriptors are not thread-safe; the program has one thread, but tests may not.
std::mutex g_mutex;

struct Converter {
    iconv_t cd;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() { if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd); }
};

Converter& decoder() { static Converter c("UTF-8", "CP932"); return c; }
Converter& encoder() { static Converter c("CP932", "UTF-8"); return c; }

// Runs iconv over the whole input; on an invalid sequence emits the replacement and skips one byte.
std::string convert(Converter& c, std::string_view in, std::string_view replacement, size_t skipOnError) {
    std::string out;
    if (c.cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> buf(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        size_t r = iconv(c.cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf.data(), buf.size() - dstLeft);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: an invalid or truncated sequence.
            out.append(replacement);
            size_t skip = std::min(skipOnError, srcLeft);
            src += skip;
            srcLeft -= skip;
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

// The decoding of bytes without references: CP932 through iconv, plain ASCII as it is.
QString decodePlain(std::string_view bytes) {
    bool ascii = true;
    for (unsigned char ch : bytes) {
        if (ch >= 0x80) { ascii = false; break; }
    }
    if (ascii) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    std::lock_guard lock(g_mutex);
    std::string utf8 = convert(decoder(), bytes, "\xEF\xBF\xBD", 1);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The CP932 bytes of one code point above ASCII, empty when the code page does not hold it. The
// answers are kept: a text's characters are asked again and again.
std::string encodeOne(char32_t cp) {
    std::lock_guard lock(g_mutex);
    static std::unordered_map<char32_t, std::string> known;
    if (auto it = known.find(cp); it != known.end()) return it->second;
    const QByteArray utf8 = QString::fromUcs4(&cp, 1).toUtf8();
    const std::string_view in(utf8.constData(), static_cast<size_t>(utf8.size()));
    std::string bytes = convert(encoder(), in, std::string_view("\0", 1), in.size());
    // Held only when the bytes decode back to the same character (iconv maps some characters one
    // way only, 〜 to the bytes of ～).
    if (bytes.find('\0') != std::string::npos || convert(decoder(), bytes, std::string_view("\0", 1), 1) != in)
        bytes.clear();
    known.emplace(cp, bytes);
    return bytes;
}

bool isScalarValue(std::uint32_t v) { return v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#x", one to six hex digits and ';' at the start of `rest` (what follows an '&'): the length of
// that and its value, or 0.
size_t parseReference(std::string_view rest, std::uint32_t& value) {
    if (rest.size() < 4 || rest[0] != '#' || rest[1] != 'x') return 0;
    size_t n = 2;
    value = 0;
    while (n < rest.size() && n < 8 && hexValue(rest[n]) >= 0) value = value * 16 + static_cast<std::uint32_t>(hexValue(rest[n++]));
    if (n == 2 || n >= rest.size() || rest[n] != ';') return 0;
    return n + 1;
}

constexpr std::string_view kEscapedAmpersand = "#x26;";

// True when an '&' followed by `rest` reads back as one character: a reference to a code point the
// code page cannot hold, or "&#x26;" followed by what would make such an '&' (escapes may stand
// in a row, one for each '&' typed).
bool startsReference(std::string_view rest) {
    for (;;) {
        std::uint32_t value = 0;
        const size_t length = parseReference(rest, value);
        if (length == 0) return false;
        if (isScalarValue(value) && !cp932Holds(value)) return true;
        if (rest.substr(0, length) != kEscapedAmpersand) return false;
        rest.remove_prefix(length);
    }
}

// Only these characters can follow an '&' in what reads back as a character.
bool isReferenceChar(char16_t c) { return c == '#' || c == 'x' || c == ';' || (c < 0x80 && hexValue(static_cast<char>(c)) >= 0); }

void appendReference(std::string& out, char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "&#x%X;", static_cast<unsigned>(cp));
    out += buf;
}

}  // namespace

bool cp932Holds(char32_t codePoint) {
    if (codePoint < 0x80) return true;
    if (!isScalarValue(codePoint)) return false;
    return !encodeOne(codePoint).empty();
}

QString fromCp932(std::string_view bytes) {
    if (bytes.find('&') == std::string_view::npos) return decodePlain(bytes);
    // An '&' byte is always the character '&': no double-byte character has it as its second byte.
    QString out;
    size_t start = 0;
    for (size_t i = bytes.find('&'); i != std::string_view::npos; i = bytes.find('&', i)) {
        const std::string_view rest = bytes.substr(i + 1);
        if (!startsReference(rest)) {
            ++i;
            continue;
        }
        std::uint32_t value = 0;
        const size_t length = parseReference(rest, value);
        out += decodePlain(bytes.substr(start, i - start));
        if (cp932Holds(value)) {
            out += QLatin1Char('&');  // the escaped '&'
        } else {
            const char32_t cp = value;
            out += QString::fromUcs4(&cp, 1);
        }
        i += 1 + length;
        start = i;
    }
    out += decodePlain(bytes.substr(start));
    return out;
}

std::string toCp932(const QString& text) {
    bool plain = true;
    for (QChar ch : text) {
        if (ch.unicode() >= 0x80 || ch == QLatin1Char('&')) { plain = false; break; }
    }
    if (plain) return text.toStdString();
    std::string out;
    out.reserve(static_cast<size_t>(text.size()) * 2);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text[i].unicode();
        char32_t cp = c;
        qsizetype next = i + 1;
        if (QChar::isHighSurrogate(c) && next < n && QChar::isLowSurrogate(text[next].unicode())) {
            cp = QChar::surrogateToUcs4(c, text[next].unicode());
            ++next;
        } else if (QChar::isSurrogate(c)) {
            cp = 0xFFFD;  // half a character: nothing to keep
        }
        if (cp == '&') {
            std::string tail;
            for (qsizetype j = next; j < n && isReferenceChar(text[j].unicode()); ++j) tail += static_cast<char>(text[j].unicode());
            if (startsReference(tail)) {
                out += '&';
                out += kEscapedAmpersand;
            } else {
                out += '&';
            }
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (const std::string bytes = encodeOne(cp); !bytes.empty()) {
            out += bytes;
        } else {
            appendReference(out, cp);
        }
        i = next;
    }
    return out;
}

int cp932CellCount(std::string_view bytes) {
    // Each byte is one cell: a double-byte character is two bytes and takes two cells.
    return static_cast<int>(bytes.size());
}

}  // namespace tv
