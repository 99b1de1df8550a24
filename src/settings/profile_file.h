// A Windows profile (.ini) file kept as its lines of bytes, read and updated with the profile rules.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class ProfileFile {
public:
    // Reads the file; a missing file gives an empty profile. Returns false when it exists but cannot be read.
    bool load(const QString& path);
    // Writes the whole profile atomically (temporary file, flushed, renamed over the old one).
    bool save(const QString& path) const;

    // Section and key compare without regard to ASCII case; missing ones give the default. Blanks
    // around the value and then one pair of matching quotes around it are taken off.
    std::string get(std::string_view section, std::string_view key, std::string_view defaultText) const;
    // Replaces the key where it stands, else adds it at the end of its section, else adds the section
    // at the end of the file. A value that get would change is written in double quotes, so get
    // gives back what was set (within the 2047 bytes below).
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Takes every line of the key out of the section.
    void remove(std::string_view section, std::string_view key);

    const std::vector<std::string>& lines() const { return m_lines; }

    // Values are read through a buffer of 2048 bytes, so a longer value is cut to its first 2047.
    static constexpr size_t kMaxValueBytes = 2047;

private:
    // Index of the first line of the section's header, or -1.
    int findSection(std::string_view section) const;
    std::vector<std::string> m_lines;
};

}  // namespace tv
