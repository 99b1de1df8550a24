#include "settings/event_settings.h"

#include "common/cp932.h"
#include "settings/ini_main.h"
#include "settings/profile_file.h"

#include <algorithm>
#include <string>

namespace tv {
namespace {

constexpr const char* kSection = "Events";
// More entries than anyone names; the bound keeps a damaged count from making a long loop.
constexpr int kMaxFiles = 64;

std::string numbered(const char* key, int n) { return std::string(key) + std::to_string(n); }

}  // namespace

int defaultEventColour(size_t index) {
    // Blue, green, red, purple, orange, teal (COLORREF: 0x00BBGGRR), readable on a white cell.
    static const int colours[] = {0xB26F1F, 0x578B2E, 0x2B39C0, 0xAD448E, 0x0054D3, 0x8C8C00};
    return colours[index % (sizeof colours / sizeof colours[0])];
}

EventSettings readEventSettings(const ProfileFile& profile) {
    EventSettings events;
    events.show = TIni_Main::TextToInt(profile.get(kSection, "Show", "1")) == 1;
    const int count = std::clamp(TIni_Main::TextToInt(profile.get(kSection, "Count", "0")), 0, kMaxFiles);
    for (int n = 1; n <= count; ++n) {
        EventFileSetting file;
        // Paths are kept as the other texts of the file are (code page 932, with references for
        // what it cannot hold), so any path comes back as it was.
        file.path = fromCp932(profile.get(kSection, numbered("File", n), ""));
        if (file.path.trimmed().isEmpty()) continue;
        file.colour = TIni_Main::TextToInt(profile.get(kSection, numbered("Color", n), std::to_string(defaultEventColour(events.files.size()))));
        file.on = TIni_Main::TextToInt(profile.get(kSection, numbered("Use", n), "1")) == 1;
        events.files.push_back(file);
    }
    return events;
}

void writeEventSettings(ProfileFile& profile, const EventSettings& events) {
    const int oldCount = std::clamp(TIni_Main::TextToInt(profile.get(kSection, "Count", "0")), 0, kMaxFiles);
    const int count = static_cast<int>(std::min<size_t>(events.files.size(), kMaxFiles));
    profile.set(kSection, "Show", events.show ? "1" : "0");
    profile.set(kSection, "Count", std::to_string(count));
    for (int n = 1; n <= count; ++n) {
        const EventFileSetting& file = events.files[static_cast<size_t>(n - 1)];
        profile.set(kSection, numbered("File", n), toCp932(file.path));
        profile.set(kSection, numbered("Color", n), std::to_string(file.colour));
        profile.set(kSection, numbered("Use", n), file.on ? "1" : "0");
    }
    for (int n = count + 1; n <= oldCount; ++n) {
        for (const char* key : {"File", "Color", "Use"}) profile.remove(kSection, numbered(key, n));
    }
}

}  // namespace tv
