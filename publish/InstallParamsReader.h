#pragma once
// Reading the "InstallParams" settings that a package carries as its second
// file. The text comes from outside: any bytes are read without harm.

#include <cstddef>
#include <string>
#include <string_view>

namespace publish {

/// The keys of the "InstallParams" section as the installer host reads them.
struct InstallSettings {
    std::string installType; // "SS" or "DT"
    std::string name;
    std::string author;
    std::string copyright;
    std::string description; // as stored: line breaks written "\R"
    int splashScreenIndex = 0; // 0 for none, -1 when the value is not a number
};

/// Longest settings text read; a longer file is not a settings file of ours.
inline constexpr std::size_t kMaxSettingsLength = 64 * 1024;

/// The keys of section "InstallParams" (section and key names matched without
/// regard to case, blanks around names and values dropped, the first value
/// of a key kept). Missing keys read as empty texts and index 0.
InstallSettings ReadInstallSettings(std::string_view text);

/// The stored description with each "\R" turned back into a line break.
std::string DecodeDescription(std::string_view stored);

} // namespace publish
