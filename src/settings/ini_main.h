// The settings store TIni_Main: the 98 settings of the program and their profile file beside it.
#pragma once

#include "settings/event_settings.h"
#include "settings/settings_keys.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

enum class SettingType { Int, Colour, Switch, Bool, Text, NumberText };

#define TV_CTYPE_Int int
#define TV_CTYPE_Colour int
#define TV_CTYPE_Switch int
#define TV_CTYPE_Bool bool
#define TV_CTYPE_Text std::string
#define TV_CTYPE_NumberText std::string

class TIni_Main {
public:
    TIni_Main();
    virtual ~TIni_Main();
    TIni_Main(const TIni_Main&) = delete;
    TIni_Main& operator=(const TIni_Main&) = delete;

    QString FileName;
    bool FileFound = false;
    bool AutoSave = true;

    struct FormFields {
        int left = 0, top = 64, width = 400, height = 300, state = 0, left2 = 0, top2 = 0;
        bool stayontop = false;
    } Form;
    struct PaletteFields {
        int color = 0, mode = 0, pensize = 0;
        std::string fontname;  // CP932 bytes
        int fontsize = 0, fontstyle = 0;
    } Palette;
    // The calendar files shown in the day cells: a section of their own beside the 98 keys.
    EventSettings Events;

    // The "Style" fields; texts are CP932 bytes as in the file.
#define TV_DECLARE_STYLE(section, key, member, setter, type, missing, nofile) TV_DECLARE_STYLE_##section(key, type, nofile)
#define TV_DECLARE_STYLE_Form(key, type, nofile)
#define TV_DECLARE_STYLE_Palette(key, type, nofile)
#define TV_DECLARE_STYLE_Style(key, type, nofile) TV_CTYPE_##type key = nofile;
    TV_SETTINGS_KEYS(TV_DECLARE_STYLE)
#undef TV_DECLARE_STYLE_Style
#undef TV_DECLARE_STYLE_Palette
#undef TV_DECLARE_STYLE_Form
#undef TV_DECLARE_STYLE

    // One setter per field; a setter only stores.
#define TV_DECLARE_SETTER(section, key, member, setter, type, missing, nofile) \
    void Set##setter(const TV_CTYPE_##type& value) { member = value; }
    TV_SETTINGS_KEYS(TV_DECLARE_SETTER)
#undef TV_DECLARE_SETTER

    void SetFileName(const QString& path);
    void SetAutoSave(bool flag) { AutoSave = flag; }
    void LoadSettings();
    // Writes every field in one piece; returns false (after telling the user) when the file cannot be written.
    bool SaveSettings();

    std::string ReadValue(std::string_view section, std::string_view key, std::string_view defaultText) const;
    bool WriteValue(std::string_view section, std::string_view key, std::string_view value);

    static int TextToInt(std::string_view text);
    static bool TextToBool(std::string_view text);
    static std::string BoolToText(bool value);

    // The value of a field as the file holds it, and the reverse conversion (for tools and the dialog).
    std::string fieldText(int keyIndex) const;
    void setFieldFromText(int keyIndex, std::string_view text);

private:
    void reportWriteFailure() const;
};

// One row of the key table, in file order.
struct SettingKey {
    const char* section;
    const char* key;
    SettingType type;
    const char* missingDefault;  // UTF-8 here; stored as CP932
};
const std::vector<SettingKey>& settingKeys();
int settingKeyIndex(std::string_view section, std::string_view key);

}  // namespace tv
