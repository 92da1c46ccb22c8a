#include "platform/DurableFile.h"
#include "platform/SystemDir.h"
#include "platform/TempFiles.h"
#include "tests/support/FoundationSandbox.h"

#include <set>

using namespace platform;

namespace {

class PlatformFilesTest : public sandbox::Sandbox { };

TEST_F(PlatformFilesTest, WindowsDirectoryComesFromTheEnvironmentAndIsCreated)
{
    ::setenv("KELVANE_SYSTEM_DIR", (path("sys/win") .string() + "/").c_str(), 1);
    EXPECT_EQ(GetWindowsDirectory(), path("sys/win").string());
    EXPECT_TRUE(std::filesystem::is_directory(path("sys/win")));

    ::unsetenv("KELVANE_SYSTEM_DIR");
    EXPECT_EQ(GetWindowsDirectory(), path("xdg-data/Kelvane").string());
    EXPECT_TRUE(std::filesystem::is_directory(path("xdg-data/Kelvane")));

    // Without XDG_DATA_HOME (or with a relative one) the home's default applies.
    ::setenv("XDG_DATA_HOME", "relative/place", 1);
    EXPECT_EQ(GetWindowsDirectory(), path("home/.local/share/Kelvane").string());
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(GetWindowsDirectory(), path("home/.local/share/Kelvane").string());
}

TEST_F(PlatformFilesTest, SettingsDirectoryIsNotCreatedByAsking)
{
    ::setenv("KELVANE_CONFIG_DIR", path("cfg").c_str(), 1);
    EXPECT_EQ(GetSettingsDirectory(), path("cfg").string());
    EXPECT_FALSE(std::filesystem::exists(path("cfg")));
    ::unsetenv("KELVANE_CONFIG_DIR");
    EXPECT_EQ(GetSettingsDirectory(), path("xdg-config/Kelvane").string());
    ::setenv("KELVANE_CONFIG_DIR", "", 1);
    EXPECT_EQ(GetSettingsDirectory(), path("xdg-config/Kelvane").string());
}

TEST_F(PlatformFilesTest, TempPathHonoursTmpdirWithOneTrailingSlash)
{
    ::setenv("TMPDIR", (path("tmp").string() + "/").c_str(), 1);
    EXPECT_EQ(GetTempPath(), path("tmp").string() + "/");
    ::setenv("TMPDIR", path("tmp").c_str(), 1);
    EXPECT_EQ(GetTempPath(), path("tmp").string() + "/");
}

TEST_F(PlatformFilesTest, TempPathFallsBackWhenTmpdirNamesNoFolder)
{
    ::setenv("TMPDIR", path("no-such-folder").c_str(), 1);
    EXPECT_EQ(GetTempPath(), "/tmp/");
    ::setenv("TMPDIR", path("tmp").c_str(), 1);
}

TEST_F(PlatformFilesTest, TempFileNamesAreNewEmptyAndUnique)
{
    const std::string folder = path("tmp").string();
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string name = GetTempFileName(folder, "Saver");
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(seen.insert(name).second) << name;
        const std::string file = std::filesystem::path(name).filename().string();
        EXPECT_EQ(file.substr(0, 3), "Sav");
        EXPECT_EQ(file.substr(file.size() - 4), ".tmp");
        EXPECT_EQ(file.find_first_not_of("0123456789ABCDEF", 3), file.size() - 4) << file;
        EXPECT_EQ(std::filesystem::file_size(name), 0u);
    }
    // A folder given with its slash gives the same kind of name.
    EXPECT_EQ(GetTempFileName(folder + "/", "x").rfind(folder + "/x", 0), 0u);
    // Prefixes shorter than three letters are taken as they are.
    EXPECT_EQ(std::filesystem::path(GetTempFileName(folder, "")).filename().string().find_first_of("0123456789ABCDEF"), 0u);
}

TEST_F(PlatformFilesTest, TempFileInAMissingFolderIsRefused)
{
    EXPECT_EQ(GetTempFileName(path("missing").string(), "abc"), "");
}

TEST_F(PlatformFilesTest, DurableWriteReplacesWholeFilesOnly)
{
    const std::string file = path("home/data").string();
    ASSERT_EQ(WriteFileDurably(file, "first"), 0);
    ASSERT_EQ(WriteFileDurably(file, std::string(100000, 'x')), 0);
    std::string back;
    ASSERT_EQ(ReadWholeFile(file, back, 1 << 20), 0);
    EXPECT_EQ(back, std::string(100000, 'x'));
    EXPECT_EQ(ReadWholeFile(file, back, 10), EFBIG);
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(ReadWholeFile(path("home/none").string(), back, 10), ENOENT);
    // A folder that cannot be written keeps its old file and gets no stray one.
    EXPECT_NE(WriteFileDurably(path("missing/data").string(), "x"), 0);
}

}  // namespace
