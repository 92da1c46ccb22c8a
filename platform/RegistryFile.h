#pragma once
// The contents of one registry root as kept in a text file of the REGEDIT4
// format:
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\DRAVIK\Kelvane]
//   "LastDirectory"="/home/ann/Movies"
//   "AutoPlay"=dword:00000002
//
// Texts are quoted with \\ and \" escaped; values that a quoted text cannot
// carry are written as hex(type) byte lists. Key and value names compare
// without regard to ASCII case, as the registry's do.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// Registry value types kept by the store.
enum RegType : uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7, // texts, each ended by a NUL, and the list by one more
};

/// One named value: its registry type and its bytes (a text includes its NUL).
struct RegValue {
    std::string name;
    uint32_t type = REG_NONE;
    std::string data;
    bool operator==(const RegValue&) const = default;
};

/// One key: its path below the root ("SOFTWARE\DRAVIK\Kelvane") and its values.
struct RegKey {
    std::string path;
    std::vector<RegValue> values;
    bool operator==(const RegKey&) const = default;
};

/// The keys of one root, in the order they were first written.
class RegistryFile {
public:
    /// The longest file text that is read back as a root's contents; a longer
    /// file is not one of ours, so no text longer than this is ever written.
    static constexpr size_t kMaxFileSize = 16u << 20;

    explicit RegistryFile(std::string rootName) : rootName_(std::move(rootName)) { }

    /// Replaces the contents with those of `text`. A text that is not a whole,
    /// well-formed file of this root (bad header, a line that does not parse,
    /// a key of another root) leaves the file empty and returns false.
    bool Parse(const std::string& text);
    /// The file text; Parse(Serialize()) gives back the same contents.
    std::string Serialize() const;

    /// True when the key or a key below it exists.
    bool HasKey(const std::string& path) const;
    /// The key, or nullptr.
    const RegKey* FindKey(const std::string& path) const;
    /// The value of a key, or nullptr.
    const RegValue* FindValue(const std::string& path, const std::string& name) const;
    /// Adds the key when missing; returns it.
    RegKey& CreateKey(const std::string& path);
    /// Sets (adds or replaces) a value of a key, creating the key.
    void SetValue(const std::string& path, const std::string& name, uint32_t type, std::string data);
    /// Removes a value; false when there was none.
    bool RemoveValue(const std::string& path, const std::string& name);

    const std::vector<RegKey>& keys() const { return keys_; }
    const std::string& rootName() const { return rootName_; }

    /// True when `path` can be a key path: non-empty names separated by single
    /// backslashes, no control characters.
    static bool ValidKeyPath(const std::string& path);
    /// True when `name` can be a value name (no control characters).
    static bool ValidValueName(const std::string& name);
    /// ASCII case-insensitive equality, as the registry compares names.
    static bool SameName(const std::string& a, const std::string& b);

private:
    std::string rootName_;
    std::vector<RegKey> keys_;
};

}  // namespace platform
