#pragma once
// Registering a screen saver with XScreenSaver: an entry at the top of the
// "programs:" list of the user's ~/.xscreensaver, selected as the one to run.

#include <string>

/// The user's XScreenSaver settings file: $HOME/.xscreensaver.
std::string XScreenSaverConfigPath();

/// True when XScreenSaver is installed (the program "xscreensaver" is on the
/// PATH) or the user has its settings file.
bool XScreenSaverPresent();

/// The command XScreenSaver runs for the screen saver at `saverPath`: the
/// path quoted for the shell, then "-root".
std::string XScreenSaverCommand(const std::string& saverPath);

/// `config` with the screen saver `name` at `saverPath` as the first entry of
/// "programs:" (an earlier entry with the same command is dropped), "mode:"
/// set to "one" and "selected:" to 0. Every other line stays as it was; a
/// missing list or key is added at the end.
std::string AddScreenSaverEntry(const std::string& config, const std::string& name, const std::string& saverPath);

/// Reads, changes and writes back the settings file (created when missing).
/// False, with a message in `error`, when it cannot be written.
bool RegisterWithXScreenSaver(const std::string& name, const std::string& saverPath, std::string* error);
