#include "search/byte_scan.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tv {
namespace {

// The patterns are looked for a block of bytes at a time: each byte and the one after it compared
// with every pattern's first and second byte. Returns where the first block holding a pattern
// begins, with `met` set, or how far it looked (a multiple of the block).
#if defined(__x86_64__)
__attribute__((target("avx2"))) size_t scanWide(std::string_view bytes, const std::vector<std::string>& sequences, bool& met) {
    const size_t n = bytes.size(), count = sequences.size();
    const char* p = bytes.data();
    __m256i first[8], second[8];
    bool pair[8];
    for (size_t k = 0; k < count; ++k) {
        first[k] = _mm256_set1_epi8(sequences[k][0]);
        pair[k] = sequences[k].size() == 2;
        second[k] = _mm256_set1_epi8(pair[k] ? sequences[k][1] : 0);
    }
    size_t i = 0;
    for (; i + 33 <= n; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
        __m256i any = _mm256_setzero_si256();
        for (size_t k = 0; k < count; ++k) {
            __m256i eq = _mm256_cmpeq_epi8(a, first[k]);
            if (pair[k]) eq = _mm256_and_si256(eq, _mm256_cmpeq_epi8(b, second[k]));
            any = _mm256_or_si256(any, eq);
        }
        if (_mm256_movemask_epi8(any) != 0) {
            met = true;
            return i;
        }
    }
    return i;
}
#endif

size_t scanNarrow(std::string_view bytes, const std::vector<std::string>& sequences, bool& met) {
#if defined(__SSE2__)
    const size_t n = bytes.size(), count = sequences.size();
    const char* p = bytes.data();
    __m128i first[8], second[8];
    bool pair[8];
    for (size_t k = 0; k < count; ++k) {
        first[k] = _mm_set1_epi8(sequences[k][0]);
        pair[k] = sequences[k].size() == 2;
        second[k] = _mm_set1_epi8(pair[k] ? sequences[k][1] : 0);
    }
    size_t i = 0;
    for (; i + 17 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        __m128i any = _mm_setzero_si128();
        for (size_t k = 0; k < count; ++k) {
            __m128i eq = _mm_cmpeq_epi8(a, first[k]);
            if (pair[k]) eq = _mm_and_si128(eq, _mm_cmpeq_epi8(b, second[k]));
            any = _mm_or_si128(any, eq);
        }
        if (_mm_movemask_epi8(any) != 0) {
            met = true;
            return i;
        }
    }
    return i;
#else
    (void)bytes;
    (void)sequences;
    (void)met;
    return 0;
#endif
}

// The first place at or after `from` where one of the sequences begins; npos when none does.
size_t findAnyFrom(std::string_view bytes, const std::vector<std::string>& sequences, size_t from) {
    if (from >= bytes.size()) return std::string_view::npos;
    const std::string_view rest = bytes.substr(from);
    size_t looked = 0;
    bool met = false;
    if (rest.size() >= 64 && sequences.size() <= 8) {
#if defined(__x86_64__)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        looked = avx2 ? scanWide(rest, sequences, met) : scanNarrow(rest, sequences, met);
#else
        looked = scanNarrow(rest, sequences, met);
#endif
    }
    // From the block that holds one, or from where the blocks stopped (a sequence may begin on the
    // last byte they looked at), plainly.
    const size_t plainFrom = met || looked == 0 ? looked : looked - 1;
    const std::string_view plain = met ? rest.substr(plainFrom, 33) : rest.substr(plainFrom);
    size_t best = std::string_view::npos;
    for (const std::string& s : sequences) best = std::min(best, plain.find(s));
    return best == std::string_view::npos ? best : from + plainFrom + best;
}

#if defined(__x86_64__)
__attribute__((target("avx2,popcnt"))) size_t countPairsWide(std::string_view bytes, char a, char b, size_t& looked) {
    const size_t n = bytes.size();
    const char* p = bytes.data();
    const __m256i first = _mm256_set1_epi8(a), second = _mm256_set1_epi8(b);
    size_t count = 0, i = 0;
    for (; i + 33 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
        const __m256i eq = _mm256_and_si256(_mm256_cmpeq_epi8(x, first), _mm256_cmpeq_epi8(y, second));
        count += static_cast<size_t>(_mm_popcnt_u32(static_cast<unsigned>(_mm256_movemask_epi8(eq))));
    }
    looked = i;
    return count;
}
#endif

}  // namespace

bool holdsAny(std::string_view bytes, const std::vector<std::string>& sequences) {
    return findAny(bytes, sequences, 0) != std::string_view::npos;
}

size_t findAny(std::string_view bytes, const std::vector<std::string>& sequences, size_t from) {
    return findAnyFrom(bytes, sequences, from);
}

size_t countPairs(std::string_view bytes, char a, char b) {
    size_t count = 0, i = 0;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    if (avx2) count = countPairsWide(bytes, a, b, i);
#endif
    // Each pair the blocks counted begins before `i`; the rest plainly.
    for (; i + 1 < bytes.size(); ++i)
        if (bytes[i] == a && bytes[i + 1] == b) ++count;
    return count;
}

}  // namespace tv
