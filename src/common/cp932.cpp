#include "common/cp932.h"

#include <iconv.h>

#include <cerrno>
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

size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

}  // namespace

QString fromCp932(std::string_view bytes) {
    bool ascii = true;
    for (unsigned char ch : bytes) {
        if (ch >= 0x80) { ascii = false; break; }
    }
    if (ascii) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    std::lock_guard lock(g_mutex);
    std::string utf8 = convert(decoder(), bytes, "\xEF\xBF\xBD", 1);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toCp932(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    bool ascii = true;
    for (unsigned char ch : utf8) {
        if (ch >= 0x80) { ascii = false; break; }
    }
    if (ascii) return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
    std::lock_guard lock(g_mutex);
    // Skip one whole UTF-8 character per unmappable one, so '?' stands for exactly one character.
    std::string out;
    std::string_view in(utf8.constData(), static_cast<size_t>(utf8.size()));
    size_t pos = 0;
    while (pos < in.size()) {
        size_t len = std::min(utf8SequenceLength(static_cast<unsigned char>(in[pos])), in.size() - pos);
        std::string piece = convert(encoder(), in.substr(pos, len), "?", len);
        out += piece;
        pos += len;
    }
    return out;
}

int cp932CellCount(std::string_view bytes) {
    // Each byte is one cell: a double-byte character is two bytes and takes two cells.
    return static_cast<int>(bytes.size());
}

}  // namespace tv
