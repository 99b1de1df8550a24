// Looking through a month file's bytes a block at a time: for the first place where one of a few
// short byte sequences begins, and for how often a pair of bytes occurs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// True when the bytes hold one of the sequences (each one or two bytes) anywhere.
bool holdsAny(std::string_view bytes, const std::vector<std::string>& sequences);
// Where one of the sequences first begins at or after `from`; npos when none does.
size_t findAny(std::string_view bytes, const std::vector<std::string>& sequences, size_t from);
// How many times the byte `a` is followed by the byte `b`.
size_t countPairs(std::string_view bytes, char a, char b);

}  // namespace tv
