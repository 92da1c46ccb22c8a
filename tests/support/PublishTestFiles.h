#pragma once
// Small helpers of the publishing tests: a private temporary folder that the
// environment points at, and whole-file reads and writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace publishtest {

using Bytes = std::vector<std::uint8_t>;

/// A fresh folder for one test, with TMPDIR, HOME and the program's folders
/// pointed into it so that nothing touches the real home. Removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (BaseFolder() / "kvpub-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "tmp");
        std::filesystem::create_directories(root_ / "home");
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::setenv("KELVANE_CONFIG_DIR", (root_ / "home/config").c_str(), 1);
        ::setenv("KELVANE_SYSTEM_DIR", (root_ / "home/system").c_str(), 1);
    }
    ~TempFolder()
    {
        // The next test starts from the temporary folder the run was given.
        ::setenv("TMPDIR", BaseFolder().c_str(), 1);
        std::error_code ignored;
        // Read-only folders made by a test must not keep their contents.
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                ::chmod(it->path().c_str(), 0755);
        std::filesystem::remove_all(root_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    /// A path inside the folder, as text.
    std::string path(const std::string& name) const { return (root_ / name).string(); }
    /// The temporary folder that TMPDIR names, with its trailing '/'.
    std::string tmp() const { return (root_ / "tmp").string() + "/"; }

private:
    static const std::filesystem::path& BaseFolder()
    {
        static const std::filesystem::path base = std::filesystem::temp_directory_path();
        return base;
    }

    std::filesystem::path root_;
};

inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text)
{
    WriteBytes(path, Bytes(text.begin(), text.end()));
}

/// `count` bytes that differ from position to position, starting at `seed`.
inline Bytes Pattern(std::size_t count, std::uint8_t seed)
{
    Bytes out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(seed + i * 7);
    return out;
}

inline void PutLe32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}
inline void Append(Bytes& out, const std::string& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

/// A folder in which no file can be created: a folder of the test made
/// read-only, or, for a user who may write there anyway (root), /proc.
inline std::string ReadOnlyFolder(const TempFolder& temp)
{
    const std::string dir = temp.path("read-only");
    std::filesystem::create_directory(dir);
    ::chmod(dir.c_str(), 0555);
    const std::string probe = dir + "/probe";
    if (!std::ofstream(probe).good())
        return dir;
    std::filesystem::remove(probe);
    return "/proc";
}

} // namespace publishtest
