#include "app/SettingsStore.h"

#include <vector>

using namespace platform;

namespace {

// The program's string-table entries that name the settings.
const char* settingsString(int id)
{
    switch (id) {
    case 61446: return "LastDirectory";
    case 61447: return "SOFTWARE\\DRAVIK\\Kelvane";
    case 61462: return "AutoPlay";
    case 61464: return "DirectoryView";
    case 61468: return "ShowDemo";
    case 61469: return "ShowSwfDownload";
    case 61471: return "HelpPath";
    default: return "";
    }
}

// The first size tried for a text; longer texts grow the buffer to the size
// the registry reports.
constexpr DWORD kFirstTextSize = 20;

}  // namespace

const char* const SettingsStore::kProgramKey = settingsString(61447);

SettingsStore::SettingsStore(HKEY root_, const std::string& subKey_)
    : root(root_)
    , subKey(subKey_)
    , lastDirectoryName(settingsString(61446))
    , autoPlayName(settingsString(61462))
    , directoryViewName(settingsString(61464))
    , showDemoName(settingsString(61468))
    , showSwfDownloadName(settingsString(61469))
    , helpPathName(settingsString(61471))
    , recentFoldersName("RecentFolders")
{
}

long SettingsStore::ReadString(const std::string& valueName, std::string& text) const
{
    text.clear();
    HKEY key = nullptr;
    LONG status = RegOpenKeyEx(root, subKey, KEY_READ, &key);
    if (status != ERROR_SUCCESS)
        return status;
    // The value's type is not examined: whatever bytes are stored are the text.
    std::vector<uint8_t> buffer(kFirstTextSize);
    DWORD size = static_cast<DWORD>(buffer.size());
    status = RegQueryValueEx(key, valueName, nullptr, buffer.data(), &size);
    while (status == ERROR_MORE_DATA) {
        buffer.assign(size, 0);
        status = RegQueryValueEx(key, valueName, nullptr, buffer.data(), &size);
    }
    if (status == ERROR_SUCCESS) {
        size_t length = 0;
        while (length < size && length < buffer.size() && buffer[length] != 0)
            ++length;
        text.assign(reinterpret_cast<const char*>(buffer.data()), length);
    }
    RegCloseKey(key);
    return status;
}

long SettingsStore::ReadNumber(const std::string& valueName, uint32_t& number) const
{
    number = 0;
    HKEY key = nullptr;
    LONG status = RegOpenKeyEx(root, subKey, KEY_READ, &key);
    if (status != ERROR_SUCCESS)
        return status;
    // Four bytes whatever the type: a longer value answers "more data" and
    // counts as missing; a shorter one fills the low bytes.
    uint8_t bytes[4] = {};
    DWORD size = sizeof bytes;
    status = RegQueryValueEx(key, valueName, nullptr, bytes, &size);
    if (status == ERROR_SUCCESS)
        number = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    RegCloseKey(key);
    return status;
}

long SettingsStore::WriteString(const std::string& valueName, const std::string& text) const
{
    HKEY key = nullptr;
    LONG status = RegCreateKeyEx(root, subKey, KEY_WRITE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    // The terminating NUL is part of the stored value.
    status = RegSetValueEx(key, valueName, REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
        static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return status;
}

long SettingsStore::WriteNumber(const std::string& valueName, uint32_t number) const
{
    HKEY key = nullptr;
    LONG status = RegCreateKeyEx(root, subKey, KEY_WRITE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    const uint8_t bytes[4] = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
        static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 24)};
    status = RegSetValueEx(key, valueName, REG_DWORD, bytes, sizeof bytes);
    RegCloseKey(key);
    return status;
}

int32_t SettingsStore::GetNumber(const std::string& valueName) const
{
    uint32_t number = 0;
    if (ReadNumber(valueName, number) != ERROR_SUCCESS)
        return -1;
    return static_cast<int32_t>(number);
}

std::string SettingsStore::GetLastDirectory() const
{
    std::string text;
    ReadString(lastDirectoryName, text);
    return text;
}

long SettingsStore::SetLastDirectory(const std::string& path) const
{
    return WriteString(lastDirectoryName, path);
}

std::string SettingsStore::GetHelpPath() const
{
    std::string text;
    ReadString(helpPathName, text);
    return text;
}

int32_t SettingsStore::GetAutoPlay() const { return GetNumber(autoPlayName); }
long SettingsStore::SetAutoPlay(int32_t value) const { return WriteNumber(autoPlayName, static_cast<uint32_t>(value)); }
int32_t SettingsStore::GetDirectoryView() const { return GetNumber(directoryViewName); }
long SettingsStore::SetDirectoryView(int32_t value) const
{
    return WriteNumber(directoryViewName, static_cast<uint32_t>(value));
}
int32_t SettingsStore::GetShowDemo() const { return GetNumber(showDemoName); }
long SettingsStore::SetShowDemo(int32_t value) const { return WriteNumber(showDemoName, static_cast<uint32_t>(value)); }
int32_t SettingsStore::GetShowSwfDownload() const { return GetNumber(showSwfDownloadName); }
long SettingsStore::SetShowSwfDownload(int32_t value) const
{
    return WriteNumber(showSwfDownloadName, static_cast<uint32_t>(value));
}

std::vector<std::string> SettingsStore::GetRecentFolders() const
{
    std::vector<std::string> folders;
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, subKey, KEY_READ, &key) != ERROR_SUCCESS)
        return folders;
    // A list of texts, each ended by a NUL, and the list by one more.
    std::vector<uint8_t> buffer(256);
    DWORD size = static_cast<DWORD>(buffer.size());
    LONG status = RegQueryValueEx(key, recentFoldersName, nullptr, buffer.data(), &size);
    while (status == ERROR_MORE_DATA) {
        buffer.assign(size, 0);
        status = RegQueryValueEx(key, recentFoldersName, nullptr, buffer.data(), &size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return folders;
    std::string current;
    for (DWORD i = 0; i < size && i < buffer.size(); ++i) {
        if (buffer[i] != 0) {
            current.push_back(static_cast<char>(buffer[i]));
        } else if (!current.empty()) {
            folders.push_back(current);
            current.clear();
        }
    }
    if (!current.empty())
        folders.push_back(current);
    return folders;
}

long SettingsStore::SetRecentFolders(const std::vector<std::string>& folders) const
{
    HKEY key = nullptr;
    LONG status = RegCreateKeyEx(root, subKey, KEY_WRITE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    std::string data;
    for (const std::string& folder : folders) {
        if (folder.empty() || folder.find('\0') != std::string::npos)
            continue;
        data += folder;
        data.push_back('\0');
    }
    data.push_back('\0');
    status = RegSetValueEx(key, recentFoldersName, REG_MULTI_SZ, reinterpret_cast<const uint8_t*>(data.data()),
        static_cast<DWORD>(data.size()));
    RegCloseKey(key);
    return status;
}
