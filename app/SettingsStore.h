#pragma once
// The program's own six settings, kept under one registry key of the local
// machine. A short-lived value object: build it where a setting is needed,
// read or write one value, let it go. Nothing is cached; every read goes to
// the registry and every write is stored at once.

#include "platform/Registry.h"

#include <cstdint>
#include <string>
#include <vector>

class SettingsStore {
public:
    /// The key every user of the store passes (string 61447).
    static const char* const kProgramKey;

    explicit SettingsStore(platform::HKEY root = platform::HKEY_LOCAL_MACHINE, const std::string& subKey = kProgramKey);
    virtual ~SettingsStore() = default;

    /// Generic operations; each returns the registry status (0 on success).
    /// A failed read leaves the empty text / 0.
    long ReadString(const std::string& valueName, std::string& text) const;
    long ReadNumber(const std::string& valueName, uint32_t& number) const;
    long WriteString(const std::string& valueName, const std::string& text) const;
    long WriteNumber(const std::string& valueName, uint32_t number) const;

    /// The folder last listed; empty when unreadable.
    std::string GetLastDirectory() const;
    long SetLastDirectory(const std::string& path) const;
    /// The help file's path; empty when unreadable. Only the installation writes it.
    std::string GetHelpPath() const;
    /// Number getters answer -1 for anything unreadable (and for a stored
    /// number with all bits set, which every caller takes as missing).
    int32_t GetAutoPlay() const;
    long SetAutoPlay(int32_t value) const;
    int32_t GetDirectoryView() const;
    long SetDirectoryView(int32_t value) const;
    int32_t GetShowDemo() const;
    long SetShowDemo(int32_t value) const;
    int32_t GetShowSwfDownload() const;
    long SetShowSwfDownload(int32_t value) const;
    /// The folders opened last, newest first (the File menu's list), kept as
    /// one list of texts ("RecentFolders"); empty when unreadable. Empty
    /// entries are left out.
    std::vector<std::string> GetRecentFolders() const;
    long SetRecentFolders(const std::vector<std::string>& folders) const;

    platform::HKEY root;
    std::string subKey;
    std::string lastDirectoryName;
    std::string autoPlayName;
    std::string directoryViewName;
    std::string showDemoName;
    std::string showSwfDownloadName;
    std::string helpPathName;
    std::string recentFoldersName;

private:
    int32_t GetNumber(const std::string& valueName) const;
};
