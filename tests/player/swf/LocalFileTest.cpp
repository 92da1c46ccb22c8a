#include "player/swf/LocalFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace player;

namespace {

class LocalFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kelvane-localfile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "movies" / "sub");
        fs::create_directories(root_ / "elsewhere");
        write(root_ / "movies" / "a.swf", "FWS");
        write(root_ / "movies" / "sub" / "b.txt", "b=1");
        write(root_ / "elsewhere" / "secret.txt", "secret");
    }
    void TearDown() override { fs::remove_all(root_); }

    static void write(const fs::path& p, const std::string& text)
    {
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string movies() const { return (root_ / "movies").string() + "/"; }

    fs::path root_;
};

TEST_F(LocalFileTest, ReadsRegularFilesWithinTheirBound)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readRegularFile((root_ / "movies" / "a.swf").string(), 16, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "FWS");
    EXPECT_FALSE(readRegularFile((root_ / "movies" / "a.swf").string(), 2, bytes));
    EXPECT_TRUE(bytes.empty());
    write(root_ / "empty.swf", "");
    EXPECT_FALSE(readRegularFile((root_ / "empty.swf").string(), 16, bytes));
    EXPECT_FALSE(readRegularFile((root_ / "movies").string(), 16, bytes));
    EXPECT_FALSE(readRegularFile((root_ / "missing.swf").string(), 16, bytes));
}

TEST_F(LocalFileTest, PipesSocketsAndDevicesAreRefusedWithoutBlocking)
{
    // Opening a FIFO with no writer would wait for ever; it must be refused at once.
    const fs::path fifo = root_ / "movies" / "pipe.swf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(openRegularFile(fifo.string()), -1);
    EXPECT_FALSE(readRegularFile(fifo.string(), 1 << 20, bytes));
    EXPECT_EQ(fileInsideFolder(movies(), "pipe.swf"), "");

    const fs::path sock = root_ / "movies" / "socket.swf";
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(openRegularFile(sock.string()), -1);
    ::close(s);

    EXPECT_FALSE(readRegularFile("/dev/zero", 1 << 20, bytes));
}

TEST_F(LocalFileTest, NamesAreFollowedOnlyInsideTheMoviesFolder)
{
    fs::create_symlink(root_ / "elsewhere" / "secret.txt", root_ / "movies" / "link-out.txt");
    fs::create_symlink(root_ / "elsewhere", root_ / "movies" / "dir-out");
    fs::create_symlink(root_ / "movies" / "sub" / "b.txt", root_ / "movies" / "link-in.txt");
    const std::string sub = fs::canonical(root_ / "movies" / "sub" / "b.txt").string();
    struct Case {
        const char* url;
        bool found;
    };
    const Case cases[] = {
        { "a.swf", true },
        { "sub/b.txt", true },
        { "sub/b.txt?x=1#top", true },
        { "./sub/b.txt", true },
        { "link-in.txt", true },          // a link that stays inside
        { "link-out.txt", false },        // a link to a file outside
        { "dir-out/secret.txt", false },  // a linked folder that leads outside
        { "../elsewhere/secret.txt", false },
        { "sub/../../elsewhere/secret.txt", false },
        { "/etc/passwd", false },
        { "\\etc\\passwd", false },
        { "file:///etc/passwd", false },
        { "sub", false },                 // a folder is no file
        { "", false },
        { "missing.txt", false },
    };
    for (const Case& c : cases) {
        const std::string got = fileInsideFolder(movies(), c.url);
        EXPECT_EQ(!got.empty(), c.found) << c.url << " -> " << got;
        if (!got.empty()) {
            EXPECT_TRUE(pathInsideFolder(movies(), got)) << c.url;
        }
    }
    EXPECT_EQ(fileInsideFolder(movies(), "sub/b.txt"), sub);
    EXPECT_EQ(fileInsideFolder("", "a.swf"), "");
}

}  // namespace
