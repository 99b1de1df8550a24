// Conversion between the code page 932 (Shift-JIS) bytes kept in files and Unicode text for drawing.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tv {

// Decodes CP932 bytes; bytes that are not valid CP932 become U+FFFD so drawing never fails.
QString fromCp932(std::string_view bytes);

// Encodes to CP932; characters that CP932 cannot hold become '?'.
std::string toCp932(const QString& text);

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
