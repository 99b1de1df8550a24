// The default style: one value for each "Style" key, as the settings dialog's "デフォルト" button puts them
// into its controls and as the first settings file holds them.
#pragma once

#include <QString>
#include <vector>

namespace tv {

struct DefaultStyleValue {
    const char* key;  // a "Style" key
    int number;       // integers, colours (COLORREF) and switches
    QString text;     // texts and number texts; null for the others
};

// All 84 "Style" keys, each once.
const std::vector<DefaultStyleValue>& defaultStyle();

class TIni_Main;
// Gives every "Style" setting of the store its default value.
void applyDefaultStyle(TIni_Main& ini);

}  // namespace tv
