#include "settings/ini_main.h"

#include "common/cp932.h"
#include "common/messages.h"
#include "settings/profile_file.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>

namespace tv {
namespace {

#define TV_KEY_ROW(section, key, member, setter, type, missing, nofile) \
    SettingKey{#section, #key, SettingType::type, missing},
const std::vector<SettingKey> kKeys = {TV_SETTINGS_KEYS(TV_KEY_ROW)};
#undef TV_KEY_ROW

using Access = void* (*)(TIni_Main&);
#define TV_ACCESS(section, key, member, setter, type, missing, nofile) \
    +[](TIni_Main& s) -> void* { return &s.member; },
const Access kAccess[] = {TV_SETTINGS_KEYS(TV_ACCESS)};
#undef TV_ACCESS

std::string intText(int v) { return std::to_string(v); }

}  // namespace

const std::vector<SettingKey>& settingKeys() { return kKeys; }

int settingKeyIndex(std::string_view section, std::string_view key) {
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (section == kKeys[i].section && key == kKeys[i].key) return static_cast<int>(i);
    }
    return -1;
}

TIni_Main::TIni_Main() = default;

TIni_Main::~TIni_Main() {
    if (AutoSave) SaveSettings();
}

void TIni_Main::SetFileName(const QString& path) {
    FileName = path;
    if (QFileInfo(path).isFile()) FileFound = true;
}

int TIni_Main::TextToInt(std::string_view text) {
    // Only the digits count, in order; every other character is dropped. A minus sign directly
    // before the first digit makes the number negative, so window places left of or above the main
    // screen come back where they were ("-1200"); any other minus is dropped with the rest.
    long long value = 0;
    bool any = false;
    bool negative = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') continue;
        if (!any) negative = i > 0 && text[i - 1] == '-';
        any = true;
        value = value * 10 + (c - '0');
        // More digits than 32 bits hold: the largest value of the sign (the lowest value is one
        // further from zero than the largest).
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (!any) return 0;
    if (negative) return static_cast<int>(-value);
    return static_cast<int>(std::min<long long>(value, INT_MAX));
}

bool TIni_Main::TextToBool(std::string_view text) {
    if (text == "1") return true;
    if (text.size() != 4) return false;
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return upper == "TRUE";
}

std::string TIni_Main::BoolToText(bool value) { return value ? "TRUE" : "FALSE"; }

std::string TIni_Main::fieldText(int index) const {
    void* p = kAccess[index](const_cast<TIni_Main&>(*this));
    switch (kKeys[static_cast<size_t>(index)].type) {
    case SettingType::Int:
    case SettingType::Colour:
    case SettingType::Switch: return intText(*static_cast<int*>(p));
    case SettingType::Bool: return BoolToText(*static_cast<bool*>(p));
    case SettingType::Text:
    case SettingType::NumberText: return *static_cast<std::string*>(p);
    }
    return {};
}

void TIni_Main::setFieldFromText(int index, std::string_view text) {
    void* p = kAccess[index](*this);
    switch (kKeys[static_cast<size_t>(index)].type) {
    case SettingType::Int:
    case SettingType::Colour:
    case SettingType::Switch: *static_cast<int*>(p) = TextToInt(text); break;
    case SettingType::Bool: *static_cast<bool*>(p) = TextToBool(text); break;
    case SettingType::Text:
    case SettingType::NumberText: *static_cast<std::string*>(p) = std::string(text); break;
    }
}

void TIni_Main::LoadSettings() {
    if (!FileFound) return;
    ProfileFile profile;
    if (!profile.load(FileName)) {
        // An unreadable file is treated like an empty one: the defaults for missing keys stand, and
        // the file itself is left alone.
        showMessage(MessageIcon::Warning,
                    QStringLiteral("設定ファイルを読み込めません\r%1").arg(FileName));
    }
    for (size_t i = 0; i < kKeys.size(); ++i) {
        const std::string missing = toCp932(QString::fromUtf8(kKeys[i].missingDefault));
        setFieldFromText(static_cast<int>(i), profile.get(kKeys[i].section, kKeys[i].key, missing));
    }
    Events = readEventSettings(profile);
}

std::string TIni_Main::ReadValue(std::string_view section, std::string_view key, std::string_view defaultText) const {
    ProfileFile profile;
    profile.load(FileName);
    return profile.get(section, key, defaultText);
}

void TIni_Main::reportWriteFailure() const {
    showMessage(MessageIcon::None, QStringLiteral("書込みに失敗しました\r") + FileName);
}

bool TIni_Main::WriteValue(std::string_view section, std::string_view key, std::string_view value) {
    ProfileFile profile;
    bool ok = profile.load(FileName);
    if (ok) {
        profile.set(section, key, value);
        ok = profile.save(FileName);
    }
    if (!ok) reportWriteFailure();
    return ok;
}

bool TIni_Main::SaveSettings() {
    // All 98 keys are applied with the profile rules to the file's own lines and written in one
    // piece, so the file is never left half updated; a failure is reported once for the whole save.
    ProfileFile profile;
    bool ok = profile.load(FileName);
    if (ok) {
        for (size_t i = 0; i < kKeys.size(); ++i) {
            profile.set(kKeys[i].section, kKeys[i].key, fieldText(static_cast<int>(i)));
        }
        // A file that never named a calendar gets no section for it: it stays as it was.
        if (Events != EventSettings{} || readEventSettings(profile) != EventSettings{}) writeEventSettings(profile, Events);
        ok = !FileName.isEmpty() && profile.save(FileName);
    }
    if (!ok) reportWriteFailure();
    return ok;
}

}  // namespace tv
