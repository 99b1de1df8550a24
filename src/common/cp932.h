// Conversion between the code page 932 (Shift-JIS) bytes kept in files and Unicode text for drawing.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tv {

// Texts keep every character: a character code page 932 cannot hold (é, €, 한, emoji) is written
// as a numeric character reference "&#x1F600;" (upper-case hex digits), and read back only where the
// code point is one the code page cannot hold, so a reference to a character it can hold ("&#x41;")
// stays as it is written and every text written without references reads as before. A literal '&'
// that would start a reference read back (the user typed "&#xE9;") is written as "&#x26;", which
// reads back as '&' only where the '&' it stands for would start such a reference.

// Decodes CP932 bytes and the references above; bytes that are not valid CP932 become U+FFFD so
// drawing never fails.
QString fromCp932(std::string_view bytes);

// Encodes to CP932 with the references above, so fromCp932 gives the text back (a lone surrogate,
// which is no character, comes back as U+FFFD).
std::string toCp932(const QString& text);

// True when code page 932 holds the code point: it encodes it and decodes the bytes back to it.
// (〜 U+301C is encoded to the bytes of ～ U+FF5E, so it is not held.)
bool cp932Holds(char32_t codePoint);

// Spaces and control characters (tabs, line ends) count as blank bytes in every text file.
inline bool isBlankByte(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// True when the bytes hold nothing but blank bytes (also when empty).
inline bool isBlankOnly(std::string_view bytes) {
    for (char c : bytes)
        if (!isBlankByte(c)) return false;
    return true;
}

// Number of character cells a text takes: one per single-byte character, two per double-byte one.
int cp932CellCount(std::string_view bytes);

}  // namespace tv
