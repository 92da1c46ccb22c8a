// The two programs the publishing tools write out, taken from the embedded
// files exactly as the tools take them, with data appended as the tools
// append it, and run.

#include "publish/PlayerTrailer.h"
#include "publish/SfxPackage.h"
#include "resources/EmbeddedFiles.h"
#include "resources/ExtractResource.h"
#include "tests/support/PublishTestFiles.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace publishtest;
namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out; // standard output and standard error together
};

ProgramRun RunProgram(
    const std::string& program, const std::vector<std::string>& args, const TempFolder& temp)
{
    const std::string log = temp.path("run.log");
    ProgramRun result;
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<char*> argv { const_cast<char*>(program.c_str()) };
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes out = ReadBytes(log);
    result.out.assign(out.begin(), out.end());
    fs::remove(log);
    return result;
}

// A stand-alone player made as the publishing tool makes it: the embedded
// player program, the movie, the marker and the movie's length.
std::string MakePlayer(const TempFolder& temp, const std::string& name, const Bytes& movie)
{
    const std::string program = resources::ExtractResource(169, "EXE", "", "");
    EXPECT_FALSE(program.empty());
    Bytes bytes = ReadBytes(program);
    fs::remove(program);
    Append(bytes, movie);
    std::uint8_t trailer[publish::kPlayerTrailerSize];
    publish::WritePlayerTrailer(static_cast<std::uint32_t>(movie.size()), trailer);
    bytes.insert(bytes.end(), trailer, trailer + sizeof trailer);
    const std::string path = temp.path(name);
    WriteBytes(path, bytes);
    ::chmod(path.c_str(), 0755);
    return path;
}

Bytes SmallMovie(int version, swfwriter::Compression compression)
{
    swfwriter::SwfWriter movie(
        static_cast<std::uint8_t>(version), swfwriter::Rect { 0, 550 * 20, 0, 400 * 20 }, 24.5);
    for (int i = 0; i < 3; ++i)
        movie.showFrame();
    movie.end();
    return movie.finish(compression);
}

} // namespace

// ---- the stand-alone player --------------------------------------------------

TEST(StandAlonePlayer, ReportsThePreviewMovieAppendedToIt)
{
    TempFolder temp;
    const auto movie = resources::FindEmbeddedFile("PREVIEW_SWF", 131);
    ASSERT_TRUE(movie);
    const Bytes bytes(movie->begin(), movie->end());
    const std::string player = MakePlayer(temp, "Preview.exe", bytes);
    const ProgramRun run = RunProgram(player, { "--facts" }, temp);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const std::size_t programSize = resources::FindEmbeddedFile("EXE", 169)->size();
    EXPECT_EQ(run.out,
        "Movie: " + std::to_string(bytes.size()) + " bytes at offset " + std::to_string(programSize)
            + "\n"
              "Signature: FWS\n"
              "Version: 5\n"
              "Declared length: "
            + std::to_string(bytes.size())
            + "\n"
              "Stage: 480 x 270 pixels\n"
              "Frame rate: 20 frames per second\n"
              "Frame count: 60\n");
}

TEST(StandAlonePlayer, ReadsCompressedMovies)
{
    TempFolder temp;
    struct Case {
        int version;
        swfwriter::Compression compression;
        const char* signature;
    };
    for (const Case& c : { Case { 6, swfwriter::Compression::Zlib, "CWS" },
             Case { 13, swfwriter::Compression::Lzma, "ZWS" } }) {
        const ProgramRun run
            = RunProgram(MakePlayer(temp, "p.exe", SmallMovie(c.version, c.compression)), { "--facts" }, temp);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_NE(run.out.find(std::string("Signature: ") + c.signature + "\n"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("Version: " + std::to_string(c.version) + "\n"), std::string::npos) << run.out;
        EXPECT_NE(
            run.out.find("Stage: 550 x 400 pixels\nFrame rate: 24.5 frames per second\nFrame count: 3\n"),
            std::string::npos)
            << run.out;
    }
}

TEST(StandAlonePlayer, RefusesWhatIsNotAWholeMovie)
{
    TempFolder temp;
    Bytes cut = SmallMovie(5, swfwriter::Compression::None);
    cut.resize(9); // the stage rectangle is not all there
    struct Case {
        const char* what;
        Bytes movie;
        const char* message;
    };
    const Case cases[] = {
        { "not a movie", Pattern(300, 1), "not a Flash movie" },
        { "empty", {}, "shorter than its 8-byte header" },
        { "header cut short", cut, "damaged or cut short" },
        { "compressed data damaged", Bytes { 'C', 'W', 'S', 6, 100, 0, 0, 0, 1, 2, 3, 4 },
            "damaged or cut short" },
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram(MakePlayer(temp, "p.exe", c.movie), {}, temp);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.what << ": " << run.out;
    }
}

TEST(StandAlonePlayer, WithoutAMovieOrWithADamagedTrailer)
{
    TempFolder temp;
    const std::string bare = resources::ExtractResource(169, "EXE", "bare.exe", temp.root().string() + "/");
    ::chmod(bare.c_str(), 0755);
    ProgramRun run = RunProgram(bare, {}, temp);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("no movie is appended"), std::string::npos) << run.out;

    const std::string player = MakePlayer(temp, "p.exe", SmallMovie(5, swfwriter::Compression::None));
    Bytes bytes = ReadBytes(player);
    std::fill(bytes.end() - 4, bytes.end(), 0xFF);
    WriteBytes(player, bytes);
    run = RunProgram(player, {}, temp);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("damaged player"), std::string::npos) << run.out;
}

// ---- the installer host ------------------------------------------------------

class InstallerHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(temp.path("in"));
        files = { { "movie.swf", Pattern(5000, 1) }, { "Install.ini", Pattern(40, 2) }, { "empty.txt", {} },
            { "Gr\xC3\xBC\xC3\x9F"
              "e.jpg",
                Pattern(1234, 3) } };
        publish::CSfxPackage package;
        for (const auto& [name, body] : files) {
            WriteBytes(temp.path("in/" + name), body);
            ASSERT_TRUE(package.AddFile(temp.path("in/" + name)));
        }
        // The host program is written out first as a unique temporary file.
        const std::string host = resources::ExtractResource(170, "EXE", "", "");
        ASSERT_FALSE(host.empty());
        packagePath = temp.path("Setup.exe");
        ASSERT_EQ(package.Build(host, packagePath), publish::SFX_SUCCESS);
        fs::remove(host);
    }

    TempFolder temp;
    std::vector<std::pair<std::string, Bytes>> files;
    std::string packagePath;
};

TEST_F(InstallerHost, ListsThePackedFiles)
{
    const ProgramRun run = RunProgram(packagePath, { "--list" }, temp);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const std::size_t h = resources::FindEmbeddedFile("EXE", 170)->size();
    char expected[512];
    std::snprintf(expected, sizeof expected,
        "4 packed files\n%10zu %10u movie.swf\n%10zu %10u Install.ini\n%10zu %10u empty.txt\n%10zu %10u %s\n",
        h, 5000u, h + 5000, 40u, h + 5040, 0u, h + 5040, 1234u, files[3].first.c_str());
    EXPECT_EQ(run.out, expected);
}

TEST_F(InstallerHost, ListsNamesWithControlBytesAsOnePrintableLineEach)
{
    const std::vector<std::string> names
        = { "red\x1B[31m.swf", "two\nlines\r.txt", "bell\x07\x7F", "caf\xE9.jpg", "\xC2\x9B" "2J" };
    publish::CSfxPackage package;
    fs::create_directory(temp.path("odd"));
    for (const std::string& name : names) {
        WriteBytes(temp.path("odd/" + name), Pattern(10, 7));
        ASSERT_TRUE(package.AddFile(temp.path("odd/" + name)));
    }
    const std::string host = resources::ExtractResource(170, "EXE", "", "");
    ASSERT_FALSE(host.empty());
    const std::string oddPackage = temp.path("Odd.exe");
    ASSERT_EQ(package.Build(host, oddPackage), publish::SFX_SUCCESS);
    fs::remove(host);

    const std::vector<std::string> shown
        = { "red\\x1B[31m.swf", "two\\x0Alines\\x0D.txt", "bell\\x07\\x7F", "caf\\xE9.jpg", "\\xC2\\x9B2J" };
    ProgramRun run = RunProgram(oddPackage, { "--list" }, temp);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const std::size_t h = resources::FindEmbeddedFile("EXE", 170)->size();
    std::string expected = "5 packed files\n";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "%10zu %10u %s\n", h + 10 * i, 10u, shown[i].c_str());
        expected += line;
    }
    EXPECT_EQ(run.out, expected);

    // Extracting gives the files their real names and shows them escaped.
    run = RunProgram(oddPackage, { "--extract", temp.path("out") }, temp);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    expected.clear();
    for (const std::string& line : shown)
        expected += line + "\n";
    EXPECT_EQ(run.out, expected);
    for (const std::string& name : names)
        EXPECT_EQ(ReadBytes(temp.path("out/" + name)), Pattern(10, 7));
}

TEST_F(InstallerHost, ExtractsThePackedFilesIntoAFolder)
{
    const ProgramRun run = RunProgram(packagePath, { "--extract", temp.path("out") }, temp);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    for (const auto& [name, body] : files)
        EXPECT_EQ(ReadBytes(temp.path("out/" + name)), body) << name;
}

TEST_F(InstallerHost, ExtractingReplacesAHardLinkInsteadOfWritingThroughIt)
{
    fs::create_directory(temp.path("out"));
    WriteText(temp.path("victim"), "keep");
    fs::create_hard_link(temp.path("victim"), temp.path("out/movie.swf"));
    const ProgramRun run = RunProgram(packagePath, { "--extract", temp.path("out") }, temp);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(ReadBytes(temp.path("victim")), Bytes({ 'k', 'e', 'e', 'p' }));
    EXPECT_EQ(ReadBytes(temp.path("out/movie.swf")), files[0].second);
    EXPECT_EQ(fs::hard_link_count(temp.path("out/movie.swf")), 1u);
}

TEST_F(InstallerHost, ReadOnlyTargetFolderGivesAMessage)
{
    const ProgramRun run = RunProgram(packagePath, { "--extract", ReadOnlyFolder(temp) }, temp);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("cannot create \"movie.swf\""), std::string::npos) << run.out;
}

TEST_F(InstallerHost, DamagedPackagesAreRefused)
{
    const Bytes good = ReadBytes(packagePath);
    const std::size_t countAt = good.size() - 14;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* message;
    };
    const std::vector<Case> cases = {
        { "truncated", [](Bytes& b) { b.resize(b.size() - 3); }, "end marker" },
        { "count too large", [&](Bytes& b) { b[countAt + 1] = 1; }, "count 260" },
        { "size past the end",
            [&](Bytes& b) {
                // The size field of the last record, before its 6-byte name and name length.
                const std::size_t sizeAt = countAt - 4 - files[3].first.size() - 4;
                b[sizeAt + 3] = 0x40;
            },
            "reaches past" },
        { "name leaving the folder",
            [&](Bytes& b) {
                const std::size_t nameAt = countAt - 4 - files[3].first.size();
                std::memcpy(&b[nameAt], "../../", 6);
            },
            "not a plain file name" },
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        WriteBytes(packagePath, bytes);
        const ProgramRun run = RunProgram(packagePath, { "--extract", temp.path("out") }, temp);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.what << ": " << run.out;
        EXPECT_FALSE(fs::exists(temp.path("out/movie.swf"))) << c.what;
    }
}

TEST_F(InstallerHost, BareHostAndWrongArguments)
{
    const std::string bare = resources::ExtractResource(170, "EXE", "bare.exe", temp.root().string() + "/");
    ::chmod(bare.c_str(), 0755);
    ProgramRun run = RunProgram(bare, {}, temp);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("end marker"), std::string::npos) << run.out;
    run = RunProgram(packagePath, { "--extract" }, temp);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.out.find("usage"), std::string::npos);
}
