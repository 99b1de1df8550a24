// The form texts are compared in when searching: letter case, full and half width and hiragana
// against katakana all fold away, so "ＣＡＦＥ" finds "cafe" and "かいぎ" finds "カイギ".
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// A text's folded form: ICU's NFKC with case folding (full-width letters and digits, half-width
// katakana and letter case), then every hiragana as its katakana (ICU's Hiragana-Katakana
// transliteration, one character at a time, so a folded needle found in a folded text is found
// wherever it stands).
std::u16string foldText(const QString& text);

// foldText of a record line of a text (code page 932 bytes), decoded as the page draws it; `out` is
// replaced. Most lines are folded a character at a time from a table made once, on first use, from
// the same decoding and folding; a line the table cannot fold a character at a time (a voiced-sound
// mark that joins the kana before it, an escaped character, bytes that are no code page 932) is
// decoded whole and folded by foldText. Safe to call from several threads.
void foldLine(std::string_view line, std::u16string& out);

// Where the folded needle is found in the text: the shortest stretch of the text, as (start,
// length) in UTF-16 units of `text`, whose folded form holds it. None when the text does not hold it.
std::optional<std::pair<qsizetype, qsizetype>> matchSpan(const QString& text, std::u16string_view needle);

// The byte sequences (one or two bytes of code page 932) of which a record line must hold at least
// one for its folded form to hold the needle (folded); none when every line must be folded.
std::optional<std::vector<std::string>> neededBytes(std::u16string_view needle);

// The text of one record line, decoded as the page draws it.
QString decodeTextLine(std::string_view line);

}  // namespace tv
