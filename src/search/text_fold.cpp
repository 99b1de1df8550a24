#include "search/text_fold.h"

#include "common/cp932.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>


#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tv {
namespace {

constexpr char16_t kHiraganaFirst = 0x3040;
constexpr char16_t kHiraganaLast = 0x309F;

// Every character of the hiragana block as its katakana, by ICU's Hiragana-Katakana transliteration
// of the character alone.
class KanaTable {
public:
    KanaTable() {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> toKatakana(
            icu::Transliterator::createInstance("Hiragana-Katakana", UTRANS_FORWARD, status));
        for (char16_t c = kHiraganaFirst; c <= kHiraganaLast; ++c) {
            icu::UnicodeString one(static_cast<UChar>(c));
            if (U_SUCCESS(status) && toKatakana) toKatakana->transliterate(one);
            m_katakana[c - kHiraganaFirst].assign(reinterpret_cast<const char16_t*>(one.getBuffer()),
                                                  static_cast<size_t>(one.length()));
        }
    }
    const std::u16string& operator[](char16_t hiragana) const { return m_katakana[hiragana - kHiraganaFirst]; }

private:
    std::array<std::u16string, kHiraganaLast - kHiraganaFirst + 1> m_katakana;
};

const KanaTable& kanaTable() {
    static const KanaTable table;
    return table;
}

const icu::Normalizer2* nfkcCasefold() {
    static const icu::Normalizer2* normalizer = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFKCCasefoldInstance(status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    return normalizer;
}

void appendKanaFolded(const char16_t* text, size_t length, std::u16string& out) {
    const KanaTable& kana = kanaTable();
    for (size_t i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c >= kHiraganaFirst && c <= kHiraganaLast) out += kana[c];
        else out += c;
    }
}

// One code page 932 character folded, or a mark that the line must be folded whole.
struct FoldedChar {
    static constexpr size_t kRoom = 11;
    std::array<char16_t, kRoom> text{};
    unsigned char length = 0;
    bool alone = false;   // false: fold the whole line instead
    bool invalid = true;  // no code page 932 character: decoded as a replacement and one byte skipped
    bool joins = false;   // joins the character before it (a voiced-sound mark after a kana)
};

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
size_t leadIndex(unsigned char b) { return b <= 0x9F ? b - 0x81u : b - 0xE0u + 31u; }
constexpr size_t kLeadBytes = 31 + 29;

// The folded form of every single-byte and double-byte character of code page 932, made with the same
// decoding and folding as a whole line.
class CharTable {
public:
    CharTable() : m_double(kLeadBytes * 256) {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            if (!isLeadByte(static_cast<unsigned char>(b))) m_single[b] = make(std::string_view(&byte, 1));
        }
        for (int lead = 0; lead < 256; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                m_double[leadIndex(static_cast<unsigned char>(lead)) * 256 + trail] = make(std::string_view(pair, 2));
            }
        }
    }
    const FoldedChar& single(unsigned char b) const { return m_single[b]; }
    const FoldedChar& pair(unsigned char lead, unsigned char trail) const {
        return m_double[leadIndex(lead) * 256 + trail];
    }
    // Every character with its bytes.
    template <class Visit>
    void forEach(Visit visit) const {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            if (!isLeadByte(static_cast<unsigned char>(b))) visit(std::string_view(&byte, 1), m_single[b]);
        }
        for (int lead = 0; lead < 256; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                visit(std::string_view(bytes, 2), pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)));
            }
        }
    }

private:
    static FoldedChar make(std::string_view bytes) {
        FoldedChar folded;
        // An escaped character begins with '&': such a line is decoded whole.
        const QString decoded = decodeTextLine(bytes);
        if (decoded.isEmpty() || decoded.contains(QChar::ReplacementCharacter)) return folded;
        folded.invalid = false;
        if (bytes == "&") return folded;
        const icu::Normalizer2* n = nfkcCasefold();
        if (!n) return folded;
        // A character that joins what stands before it (a voiced-sound mark after a kana) folds
        // only with its neighbour.
        const char32_t first = decoded.at(0).isHighSurrogate() && decoded.size() > 1
                                   ? QChar::surrogateToUcs4(decoded.at(0), decoded.at(1))
                                   : decoded.at(0).unicode();
        if (!n->hasBoundaryBefore(static_cast<UChar32>(first))) {
            folded.joins = true;
            return folded;
        }
        const std::u16string text = foldText(decoded);
        if (text.size() > FoldedChar::kRoom) return folded;
        std::copy(text.begin(), text.end(), folded.text.begin());
        folded.length = static_cast<unsigned char>(text.size());
        folded.alone = true;
        return folded;
    }

    std::array<FoldedChar, 256> m_single;
    std::vector<FoldedChar> m_double;
};

const CharTable& charTable() {
    static const CharTable table;
    return table;
}

// A character that can change what the characters around it fold to: a voiced-sound mark joins the
// kana before it into one character.
bool joinsNeighbours(char16_t c) {
    const QChar ch(c);
    return ch.combiningClass() != 0 || ch.decompositionTag() == QChar::Canonical;
}

}  // namespace

std::optional<std::vector<std::string>> neededBytes(std::u16string_view needle) {
    if (needle.empty() || needle.find(u'\uFFFD') != std::u16string_view::npos) return std::nullopt;
    bool joins = false;
    for (const char16_t c : needle) joins = joins || joinsNeighbours(c);
    const CharTable& table = charTable();
    // The needle's character with the fewest characters that fold to hold it, preferring those
    // written with two bytes (a single byte is met far more often in a record).
    std::vector<std::string> best;
    size_t bestCost = SIZE_MAX;
    for (const char16_t unit : needle) {
        std::vector<std::string> holding;
        size_t cost = 0;
        table.forEach([&](std::string_view bytes, const FoldedChar& c) {
            if (!c.alone) return;
            if (std::find(c.text.begin(), c.text.begin() + c.length, unit) == c.text.begin() + c.length) return;
            holding.emplace_back(bytes);
            cost += bytes.size() == 1 ? 64 : 1;
        });
        if (cost < bestCost) {
            bestCost = cost;
            best = std::move(holding);
        }
    }
    // Characters folded only with their neighbours or decoded whole (an escaped character begins with
    // '&') may hold anything; a voiced-sound mark matters only to a needle it could join into.
    table.forEach([&](std::string_view bytes, const FoldedChar& c) {
        if (c.alone || c.invalid) return;
        if (!c.joins || joins) best.emplace_back(bytes);
    });
    return best;
}

QString decodeTextLine(std::string_view line) { return fromCp932(line); }

std::u16string foldText(const QString& text) {
    std::u16string out;
    const icu::Normalizer2* n = nfkcCasefold();
    const icu::UnicodeString source(false, reinterpret_cast<const UChar*>(text.utf16()),
                                    static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString normal = n ? n->normalize(source, status) : source;
    const icu::UnicodeString& folded = U_SUCCESS(status) ? normal : source;
    out.reserve(static_cast<size_t>(folded.length()));
    appendKanaFolded(reinterpret_cast<const char16_t*>(folded.getBuffer()), static_cast<size_t>(folded.length()), out);
    return out;
}

void foldLine(std::string_view line, std::u16string& out) {
    const CharTable& table = charTable();
    out.clear();
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const size_t size = line.size();
    for (size_t i = 0; i < size; ++i) {
        const FoldedChar* c = nullptr;
        if (isLeadByte(bytes[i])) {
            if (i + 1 < size) c = &table.pair(bytes[i], bytes[i + 1]);
            ++i;
        } else {
            c = &table.single(bytes[i]);
        }
        if (!c || !c->alone) {
            out = foldText(decodeTextLine(line));
            return;
        }
        out.append(c->text.data(), c->length);
    }
}

std::optional<std::pair<qsizetype, qsizetype>> matchSpan(const QString& text, std::u16string_view needle) {
    if (needle.empty() || foldText(text).find(needle) == std::u16string::npos) return std::nullopt;
    // Code point boundaries of the text, so no stretch splits a surrogate pair.
    std::vector<qsizetype> bounds;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate()) bounds.push_back(i);
    bounds.push_back(text.size());
    // The first end at which the text so far holds the needle, then the last start from which the
    // stretch up to that end still holds it; both found by halving, since a longer stretch holds
    // whatever a shorter one within it holds.
    const auto holds = [&](size_t from, size_t to) {
        return foldText(text.mid(bounds[from], bounds[to] - bounds[from])).find(needle) != std::u16string::npos;
    };
    size_t low = 1, high = bounds.size() - 1;  // holds(0, high)
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (holds(0, mid)) high = mid;
        else low = mid + 1;
    }
    const size_t end = high;
    size_t first = 0, last = end - 1;  // holds(first, end)
    while (first < last) {
        const size_t mid = (first + last + 1) / 2;
        if (holds(mid, end)) first = mid;
        else last = mid - 1;
    }
    return std::pair{bounds[first], bounds[end] - bounds[first]};
}

}  // namespace tv
