#pragma once
// The registry: keys and typed values of two roots, each kept in a file of
// the settings folder (GetSettingsDirectory): HKEY_LOCAL_MACHINE in
// machine.reg, HKEY_CURRENT_USER in user.reg. The calls follow the Win32
// registry calls and return their status codes.
//
// Nothing is cached: every query reads the file, every change is written at
// once (atomically and durably, serialised between processes). A change that
// would make a file longer than its reader accepts fails. A file that
// cannot be parsed reads as a root without keys; the next change replaces it
// and keeps the damaged file beside it as "<name>.damaged".

#include "platform/RegistryFile.h"

#include <cstdint>
#include <string>

namespace platform {

using LONG = long;
using DWORD = uint32_t;
using REGSAM = uint32_t;

/// Status codes, as Win32 numbers them.
enum : LONG {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_WRITE_FAULT = 29,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_DISK_FULL = 112,
    ERROR_MORE_DATA = 234,
};

/// Access rights of an open key.
enum : REGSAM {
    KEY_QUERY_VALUE = 0x0001,
    KEY_SET_VALUE = 0x0002,
    KEY_CREATE_SUB_KEY = 0x0004,
    KEY_READ = 0x20019,
    KEY_WRITE = 0x20006,
    KEY_ALL_ACCESS = 0xF003F,
};

/// RegCreateKeyEx dispositions.
enum : DWORD { REG_CREATED_NEW_KEY = 1, REG_OPENED_EXISTING_KEY = 2 };

struct RegKeyHandle;
/// An open key, or one of the two predefined roots.
using HKEY = RegKeyHandle*;

extern HKEY const HKEY_LOCAL_MACHINE;
extern HKEY const HKEY_CURRENT_USER;

/// Opens an existing key (or one with keys below it). ERROR_FILE_NOT_FOUND
/// when there is none; ERROR_ACCESS_DENIED when the root's file cannot be read.
LONG RegOpenKeyEx(HKEY key, const std::string& subKey, REGSAM access, HKEY* result);

/// Creates the key when missing (writing it at once) or opens it.
LONG RegCreateKeyEx(HKEY key, const std::string& subKey, REGSAM access, HKEY* result, DWORD* disposition = nullptr);

/// Queries a value. With `data` null, `*size` receives the value's byte count.
/// Otherwise at most `*size` bytes are copied; when the value is larger the
/// answer is ERROR_MORE_DATA and `*size` holds the size needed. `type` may be null.
LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, uint8_t* data, DWORD* size);

/// Stores a value of the given type (the key needs KEY_SET_VALUE access).
/// ERROR_WRITE_FAULT, with the file unchanged, when the root's file would grow
/// past RegistryFile::kMaxFileSize.
LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const uint8_t* data, DWORD size);

/// Removes a value; ERROR_FILE_NOT_FOUND when there is none.
LONG RegDeleteValue(HKEY key, const std::string& valueName);

/// Closes a key opened by RegOpenKeyEx or RegCreateKeyEx (the roots are never closed).
LONG RegCloseKey(HKEY key);

/// The file that holds a root's keys (empty for a handle that is not a root).
std::string RegistryFilePath(HKEY root);

}  // namespace platform
