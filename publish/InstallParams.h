#pragma once
// The settings file that every installer package carries as its second file:
// one section "InstallParams" read by the installer host.

#include "publish/IniFile.h"

#include <string>

namespace publish {

inline constexpr char kInstallParamsSection[] = "InstallParams";

struct InstallParams {
    std::string installType; // "SS" for a screen saver, "DT" for an active desktop
    std::string name;
    std::string author;
    std::string copyright;
    std::string description; // as typed, line breaks included
    std::string splashScreenIndex; // position of the splash picture in the package, "0" for none
};

/// The description as one settings value: each line break (CR LF, or a lone
/// LF or CR as typed on Linux) becomes the two characters '\' and 'R'.
std::string EncodeDescription(const std::string& description);

/// Writes the keys InstallType, Name, Author, Copyright, Description and
/// SplashScreenIndex in that order. False when any of them was not written.
bool WriteInstallParams(CIniFile& ini, const InstallParams& params);

} // namespace publish
