#include "platform/Registry.h"

#include "platform/DurableFile.h"
#include "platform/SystemDir.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace platform {

struct RegKeyHandle {
    int root;          // 0: HKEY_LOCAL_MACHINE, 1: HKEY_CURRENT_USER
    std::string path;  // below the root; empty for the root itself
    REGSAM access;
    bool predefined;
};

namespace {

RegKeyHandle localMachine{0, {}, KEY_ALL_ACCESS, true};
RegKeyHandle currentUser{1, {}, KEY_ALL_ACCESS, true};

const char* rootName(int root)
{
    return root == 0 ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

const char* fileName(int root)
{
    return root == 0 ? "machine.reg" : "user.reg";
}

std::string filePath(int root)
{
    return GetSettingsDirectory() + "/" + fileName(root);
}

LONG statusOf(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    default:
        return ERROR_WRITE_FAULT;
    }
}

bool validHandle(HKEY key)
{
    return key != nullptr;
}

std::string joinPath(const std::string& parent, const std::string& subKey)
{
    if (subKey.empty())
        return parent;
    return parent.empty() ? subKey : parent + "\\" + subKey;
}

// Reads a root. A missing file is a root without keys; a damaged one too,
// with `damaged` set; a file that exists but cannot be read is refused.
LONG loadRoot(int root, RegistryFile& file, bool* damaged = nullptr)
{
    std::string text;
    // A settings file longer than the limit is not ours: it reads as damaged.
    int error = ReadWholeFile(filePath(root), text, RegistryFile::kMaxFileSize);
    if (damaged)
        *damaged = false;
    if (error == ENOENT || error == ENOTDIR)
        return ERROR_SUCCESS;
    if (error != 0 && error != EFBIG)
        return ERROR_ACCESS_DENIED;
    if (error == EFBIG || !file.Parse(text)) {
        if (damaged)
            *damaged = true;
        file = RegistryFile(rootName(root));
    }
    return ERROR_SUCCESS;
}

// One read-modify-write cycle of a root's file under the settings folder's
// lock, so that writers in several processes never lose each other's values.
// `change` returns ERROR_SUCCESS to have the file written, -1 to leave it.
LONG modifyRoot(int root, const std::function<LONG(RegistryFile&)>& change)
{
    const std::string folder = GetSettingsDirectory();
    if (!MakeDirectories(folder))
        return statusOf(errno ? errno : EACCES);
    FolderLock lock(folder);
    if (!lock.locked())
        return statusOf(lock.error());
    RegistryFile file(rootName(root));
    bool damaged = false;
    if (LONG status = loadRoot(root, file, &damaged); status != ERROR_SUCCESS)
        return status;
    LONG status = change(file);
    if (status == -1)
        return ERROR_SUCCESS;
    if (status != ERROR_SUCCESS)
        return status;
    // A file its own reader would set aside would lose every value at the
    // next start: such a change fails and the file stays as it was.
    const std::string text = file.Serialize();
    if (text.size() > RegistryFile::kMaxFileSize)
        return statusOf(EFBIG);
    const std::string path = filePath(root);
    if (damaged) {
        // Keep what could not be read for the user to look at; the rename
        // leaves no moment without a settings file worse than before.
        const std::string kept = path + ".damaged";
        std::rename(path.c_str(), kept.c_str());
    }
    return statusOf(WriteFileDurably(path, text));
}

}  // namespace

HKEY const HKEY_LOCAL_MACHINE = &localMachine;
HKEY const HKEY_CURRENT_USER = &currentUser;

std::string RegistryFilePath(HKEY root)
{
    if (root == HKEY_LOCAL_MACHINE)
        return filePath(0);
    if (root == HKEY_CURRENT_USER)
        return filePath(1);
    return {};
}

LONG RegOpenKeyEx(HKEY key, const std::string& subKey, REGSAM access, HKEY* result)
{
    if (result)
        *result = nullptr;
    if (!validHandle(key) || !result)
        return ERROR_INVALID_HANDLE;
    const std::string path = joinPath(key->path, subKey);
    if (!path.empty()) {
        if (!RegistryFile::ValidKeyPath(path))
            return ERROR_FILE_NOT_FOUND;
        RegistryFile file(rootName(key->root));
        if (LONG status = loadRoot(key->root, file); status != ERROR_SUCCESS)
            return status;
        if (!file.HasKey(path))
            return ERROR_FILE_NOT_FOUND;
    }
    *result = new RegKeyHandle{key->root, path, access, false};
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, const std::string& subKey, REGSAM access, HKEY* result, DWORD* disposition)
{
    if (result)
        *result = nullptr;
    if (!validHandle(key) || !result)
        return ERROR_INVALID_HANDLE;
    const std::string path = joinPath(key->path, subKey);
    if (path.empty() || !RegistryFile::ValidKeyPath(path))
        return ERROR_INVALID_PARAMETER;
    DWORD how = REG_OPENED_EXISTING_KEY;
    RegistryFile current(rootName(key->root));
    if (loadRoot(key->root, current) != ERROR_SUCCESS || !current.HasKey(path)) {
        LONG status = modifyRoot(key->root, [&](RegistryFile& file) -> LONG {
            if (file.HasKey(path))
                return -1;
            file.CreateKey(path);
            how = REG_CREATED_NEW_KEY;
            return ERROR_SUCCESS;
        });
        if (status != ERROR_SUCCESS)
            return status;
    }
    if (disposition)
        *disposition = how;
    *result = new RegKeyHandle{key->root, path, access, false};
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, uint8_t* data, DWORD* size)
{
    if (!validHandle(key))
        return ERROR_INVALID_HANDLE;
    if ((key->access & KEY_QUERY_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    RegistryFile file(rootName(key->root));
    if (LONG status = loadRoot(key->root, file); status != ERROR_SUCCESS)
        return status;
    const RegValue* value = file.FindValue(key->path, valueName);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    const DWORD needed = static_cast<DWORD>(value->data.size());
    if (!data) {
        if (size)
            *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed > 0)
        std::memcpy(data, value->data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const uint8_t* data, DWORD size)
{
    if (!validHandle(key))
        return ERROR_INVALID_HANDLE;
    if ((key->access & KEY_SET_VALUE) == 0 || key->path.empty())
        return ERROR_ACCESS_DENIED;
    if ((!data && size > 0) || !RegistryFile::ValidValueName(valueName))
        return ERROR_INVALID_PARAMETER;
    // A value longer than a whole file can never be stored; refused before
    // its bytes are copied and written out as text.
    if (size > RegistryFile::kMaxFileSize)
        return statusOf(EFBIG);
    std::string bytes(reinterpret_cast<const char*>(data), data ? size : 0);
    return modifyRoot(key->root, [&](RegistryFile& file) -> LONG {
        file.SetValue(key->path, valueName, type, bytes);
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValue(HKEY key, const std::string& valueName)
{
    if (!validHandle(key))
        return ERROR_INVALID_HANDLE;
    if ((key->access & KEY_SET_VALUE) == 0 || key->path.empty())
        return ERROR_ACCESS_DENIED;
    LONG found = ERROR_FILE_NOT_FOUND;
    LONG status = modifyRoot(key->root, [&](RegistryFile& file) -> LONG {
        if (!file.FindValue(key->path, valueName))
            return -1;
        found = ERROR_SUCCESS;
        return file.RemoveValue(key->path, valueName) ? LONG(ERROR_SUCCESS) : LONG(-1);
    });
    return status != ERROR_SUCCESS ? status : found;
}

LONG RegCloseKey(HKEY key)
{
    if (!validHandle(key))
        return ERROR_INVALID_HANDLE;
    if (!key->predefined)
        delete key;
    return ERROR_SUCCESS;
}

}  // namespace platform
