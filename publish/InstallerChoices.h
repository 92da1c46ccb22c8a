#pragma once
// What the installation wizard's first three pages collect, shared by the
// screen saver and the active desktop tools.

#include <string>

class CDecisionPage;
class CSSWPage1;
class CSSWPage2;

namespace publish {

struct InstallerChoices {
    int installType = 0; // 0: build an installer program; 1: install on this computer
    std::string fileName = "Install"; // the installer's name without ".exe"
    std::string location; // the installer's folder, with or without a trailing '/'
    std::string splashFile; // a picture shown while installing, or empty
    std::string author;
    std::string copyright;
    std::string description; // as typed, line breaks included

    /// location, a '/' unless it is empty or ends with one, fileName, ".exe".
    std::string InstallerPath() const;

    /// The fields of the wizard's pages after it has run.
    static InstallerChoices FromPages(const CDecisionPage& decision, const CSSWPage1& page1, const CSSWPage2& page2);
};

} // namespace publish
