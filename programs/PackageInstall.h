#pragma once
// What the installer host installs for the current user: the same files in
// the same places as Kelvane's own local install of the same tool. Names come
// from the package and are checked: nothing is written outside the target
// folders, whatever the package holds.

#include "programs/InstallerPackage.h"
#include "publish/ProcessStarter.h"

#include <string>

struct InstallOutcome {
    bool ok = false;
    std::string message; // why not, when not ok
    std::string installed; // the screen saver file or the desktop page
};

/// Copies `size` bytes at `offset` of `source` to `path` with `mode`: written
/// beside it under a temporary name and renamed over it when complete, so a
/// running copy or a link in its place is replaced, never written through.
bool WriteRange(const publish::ByteSource& source, std::uint64_t offset, std::uint64_t size,
    const std::string& path, unsigned mode, std::string* error);

/// A screen saver package: the whole package as the Windows directory's
/// Name + ".scr", with its run bit. Registering it is the caller's next step.
InstallOutcome InstallScreenSaver(const InstallerPackage& package);

/// An active desktop package: "Web/Wallpaper/" of the Windows directory gets
/// Name + ".htm" (packed file 2) and a folder Name holding the movie as its
/// base name + ".swf" (packed file 0) and the preview picture under its packed
/// name (packed file 3); the host program goes where the desktop player
/// lives, and the page becomes the desktop (autostart entry, started now).
InstallOutcome InstallDesktop(const InstallerPackage& package, const publish::ProcessStarter& start);
