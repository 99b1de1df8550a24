// The calendar files whose appointments the day cells show, as the settings file keeps them in a
// section of its own ("Events"), apart from the fixed keys of the other sections.
#pragma once

#include <QString>
#include <vector>

namespace tv {

class ProfileFile;

struct EventFileSetting {
    QString path;
    int colour = 0;  // COLORREF
    bool on = true;
    bool operator==(const EventFileSetting&) const = default;
};

struct EventSettings {
    bool show = true;  // the layer as a whole; with no file named nothing is drawn either way
    std::vector<EventFileSetting> files;
    bool operator==(const EventSettings&) const = default;
};

// The colour a file named n-th (0 on) gets when it is added.
int defaultEventColour(size_t index);

// Reads the section; a file without it gives the layer on and no files. Entries without a path
// are passed over.
EventSettings readEventSettings(const ProfileFile& profile);
// Writes the section anew: entries beyond the count of files are taken out, so a removed file does
// not come back.
void writeEventSettings(ProfileFile& profile, const EventSettings& events);

}  // namespace tv
