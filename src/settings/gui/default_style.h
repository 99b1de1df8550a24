// The default style that the dialog's "デフォルト" button puts into its controls: one value for each "Style" key.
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

}  // namespace tv
