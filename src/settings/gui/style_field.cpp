/*
 * Expands the settings key table into an array of accessor rows, so that the dialog can read and
 * write a field through its index alone. Captureless lambdas serve as plain function pointers, and
 * each write goes through the field's setter.
 */
#include "settings/gui/style_field.h"

#include <stdexcept>
#include <string>

namespace tv {
namespace {

#define TV_FIELD_Int(member, setter)                                          \
    StyleField{[](const TIni_Main& s) { return s.member; },                   \
               [](TIni_Main& s, int v) { s.Set##setter(v); }, nullptr, nullptr}
#define TV_FIELD_Colour(member, setter) TV_FIELD_Int(member, setter)
#define TV_FIELD_Switch(member, setter) TV_FIELD_Int(member, setter)
// All four pointers are null for a Bool row; the row still has to exist so that the later indexes
// stay aligned.
#define TV_FIELD_Bool(member, setter) StyleField{nullptr, nullptr, nullptr, nullptr}
#define TV_FIELD_Text(member, setter)                                                   \
    StyleField{nullptr, nullptr,                                                        \
               [](const TIni_Main& s) -> const std::string& { return s.member; },       \
               [](TIni_Main& s, const std::string& v) { s.Set##setter(v); }}
#define TV_FIELD_NumberText(member, setter) TV_FIELD_Text(member, setter)
#define TV_FIELD_ROW(section, key, member, setter, type, missing, nofile) TV_FIELD_##type(member, setter),

// Built from the same TV_SETTINGS_KEYS list as the key table, hence an index from settingKeyIndex
// selects the matching row here.
const StyleField kFields[] = {TV_SETTINGS_KEYS(TV_FIELD_ROW)};

#undef TV_FIELD_ROW
#undef TV_FIELD_NumberText
#undef TV_FIELD_Text
#undef TV_FIELD_Bool
#undef TV_FIELD_Switch
#undef TV_FIELD_Colour
#undef TV_FIELD_Int

}  // namespace

// No bounds check: keyIndex must be a valid table index, never the -1 of a failed search.
const StyleField& styleField(int keyIndex) { return kFields[keyIndex]; }

int styleKeyIndex(const char* key) {
    const int index = settingKeyIndex("Style", key);
    if (index < 0) throw std::out_of_range(std::string("no Style key ") + key);
    return index;
}

}  // namespace tv
