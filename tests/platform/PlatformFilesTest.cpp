#include "platform/DurableFile.h"
#include "platform/SystemDir.h"
#include "platform/TempFiles.h"
#include "tests/support/FoundationSandbox.h"

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Sets a file's (or a link's own) times two minutes back.
void makeOld(const std::filesystem::path& file)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 120;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST_F(PlatformFilesTest, DurableWriteRemovesOnlyItsOwnTemporariesLeftBehind)
{
    const std::filesystem::path folder = path("home");
    const std::string file = (folder / "data").string();
    ASSERT_EQ(WriteFileDurably(file, "first"), 0);
    struct Planted {
        const char* name;
        bool old;
        bool removed;
    };
    const Planted planted[] = {
        {".data.Ab3xYZ", true, true},    // left by a writer that was killed
        {".data.000000", true, true},
        {".data.Fresh1", false, false},  // may be a writer's that has just begun
        {".data.Ab3xY", true, false},    // not the writer's pattern
        {".data.Ab3xYZ7", true, false},
        {".data.Ab-xYZ", true, false},
        {"data.Ab3xYZ", true, false},
        {".data-Ab3xYZ", true, false},
        {".dat.Ab3xYZ", true, false},
        {".other.Ab3xYZ", true, false},
        {".data.bak.Ab3xYZ", true, false},  // a temporary of another file
    };
    for (const Planted& p : planted) {
        writeText(folder / p.name, "left");
        if (p.old)
            makeOld(folder / p.name);
    }
    // Of the pattern, but not files: a folder, and a link to a file elsewhere.
    std::filesystem::create_directory(folder / ".data.Dir123");
    makeOld(folder / ".data.Dir123");
    writeText(path("elsewhere"), "keep");
    makeOld(path("elsewhere"));
    std::filesystem::create_symlink(path("elsewhere"), folder / ".data.Lnk123");
    makeOld(folder / ".data.Lnk123");

    ASSERT_EQ(WriteFileDurably(file, "second"), 0);
    EXPECT_EQ(readText(file), "second");
    const std::set<std::string> left = namesIn(folder);
    for (const Planted& p : planted)
        EXPECT_EQ(left.count(p.name), p.removed ? 0u : 1u) << p.name;
    EXPECT_EQ(left.count(".data.Dir123"), 1u);
    EXPECT_EQ(left.count(".data.Lnk123"), 1u);
    EXPECT_EQ(readText(path("elsewhere")), "keep");
    // The file itself, what was kept and the two that are not files.
    EXPECT_EQ(left.size(), 1 + std::size(planted) - 2 + 2);
}

TEST_F(PlatformFilesTest, TemporaryOfALiveWriterStaysUntilItsProcessIsGone)
{
    const std::string file = path("home/data").string();
    const std::filesystem::path temporary = path("home/.data.Live42");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        // A writer busy with its temporary file, as WriteFileDurably holds it;
        // gone after a while in any case, should the test stop early.
        ::alarm(60);
        const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        const char answer = locked ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(answer, 'y');
    makeOld(temporary);
    EXPECT_EQ(WriteFileDurably(file, "while it writes"), 0);
    EXPECT_TRUE(std::filesystem::exists(temporary));

    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_EQ(WriteFileDurably(file, "after it was killed"), 0);
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(readText(file), "after it was killed");
}

}  // namespace
