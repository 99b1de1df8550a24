// Typed reading and writing of one settings field by its index in the key table, writing through the field's setter.
#pragma once

#include "settings/ini_main.h"

#include <string>

namespace tv {

// Integer-like fields (integer, colour, switch) use the int pair, texts and number texts the text
// pair; the pair that does not fit the field's type is null.
struct StyleField {
    int (*getInt)(const TIni_Main&);
    void (*setInt)(TIni_Main&, int);
    const std::string& (*getText)(const TIni_Main&);
    void (*setText)(TIni_Main&, const std::string&);
};

const StyleField& styleField(int keyIndex);

// The index of a "Style" key; throws std::out_of_range for a key the table does not have.
int styleKeyIndex(const char* key);

}  // namespace tv
