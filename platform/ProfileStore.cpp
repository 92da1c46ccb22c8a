#include "platform/ProfileStore.h"

#include "platform/Registry.h"

#include <cstdint>

namespace platform {

const char* const kProfileKey = "Software\\Local AppWizard-Generated Applications\\Kelvane";

namespace {

std::string sectionKey(const std::string& section)
{
    return std::string(kProfileKey) + "\\" + section;
}

}  // namespace

int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, sectionKey(section), KEY_READ, &key) != ERROR_SUCCESS)
        return defaultValue;
    DWORD type = REG_NONE;
    uint8_t bytes[4] = {};
    DWORD size = sizeof bytes;
    LONG status = RegQueryValueEx(key, entry, &type, bytes, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof bytes)
        return defaultValue;
    uint32_t value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int>(value);
}

bool WriteProfileInt(const std::string& section, const std::string& entry, int value)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, sectionKey(section), KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    const uint32_t number = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
        static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 24)};
    LONG status = RegSetValueEx(key, entry, REG_DWORD, bytes, sizeof bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

}  // namespace platform
