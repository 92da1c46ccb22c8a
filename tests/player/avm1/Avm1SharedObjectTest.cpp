// Shared objects stay inside the movie's own storage folder: names map to
// files safely ('/' makes folders, nothing climbs out or follows a link), the
// movie's objects share a size budget, and a flush says whether it kept the data.

#include "tests/support/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace scripttest;
using swfwriter::ActionAssembler;
namespace fs = std::filesystem;

constexpr uint8_t kGetVariable = 0x1C, kSetVariable = 0x1D, kGetMember = 0x4E, kSetMember = 0x4F,
                  kCallMethod = 0x52, kTrace = 0x26;

class Avm1SharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old)
            saved_ = old;
        hadOld_ = old != nullptr;
        ::setenv("XDG_DATA_HOME", (fs::path(data_.path) / "share").c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOld_)
            ::setenv("XDG_DATA_HOME", saved_.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

    /// so = SharedObject.getLocal(name)
    static void getLocal(ActionAssembler& a, const std::string& name)
    {
        a.push({ S("so"), S(name), N(1), S("SharedObject") }).op(kGetVariable);
        a.push(std::string("getLocal")).op(kCallMethod).op(kSetVariable);
    }
    /// so.data[key] = value
    static void setData(ActionAssembler& a, const std::string& key, const std::string& value)
    {
        a.push({ S("so") }).op(kGetVariable).push(std::string("data")).op(kGetMember);
        a.push({ S(key), S(value) }).op(kSetMember);
    }
    /// trace(so.flush())
    static void traceFlush(ActionAssembler& a)
    {
        a.push({ N(0), S("so") }).op(kGetVariable).push(std::string("flush")).op(kCallMethod).op(kTrace);
    }
    std::vector<std::string> run(const Script& script)
    {
        return runMovie(scriptFrames(8, { script }), 1, movies_.path + "/");
    }
    /// The one folder below the storage root that holds this movie's objects.
    fs::path storage() const
    {
        const fs::path root = fs::path(data_.path) / "share" / "Kelvane" / "SharedObjects";
        for (const auto& e : fs::directory_iterator(root))
            return e.path();
        return {};
    }

    MovieFolder data_, movies_;
    std::string saved_;
    bool hadOld_ = false;
};

TEST_F(Avm1SharedObjectTest, NamesWithFoldersAreKeptAndReadBack)
{
    EXPECT_EQ(run([](ActionAssembler& a) {
        getLocal(a, "game/save");
        setData(a, "level", "7");
        traceFlush(a);
    }),
        (std::vector<std::string> { "true" }));
    EXPECT_TRUE(fs::is_regular_file(storage() / "game" / "save.sol.txt"));
    EXPECT_EQ(run([](ActionAssembler& a) {
        getLocal(a, "game/save");
        a.push({ S("so") }).op(kGetVariable).push(std::string("data")).op(kGetMember);
        a.push(std::string("level")).op(kGetMember).op(kTrace);
    }),
        (std::vector<std::string> { "7" }));
}

TEST_F(Avm1SharedObjectTest, NamesThatTryToClimbOutAreRefused)
{
    for (const char* name : { "../escape", "/etc/escape", "a//b", "a/../../escape", "a/./b", ".", "..", "a/",
             "a/..", "bad\\name", "" }) {
        EXPECT_EQ(run([&](ActionAssembler& a) {
            getLocal(a, name);
            a.push({ S("so") }).op(kGetVariable).op(kTrace);
        }),
            (std::vector<std::string> { "null" }))
            << name;
    }
    EXPECT_FALSE(fs::exists(fs::path(data_.path) / "share" / "Kelvane" / "escape.sol.txt"));
    EXPECT_FALSE(fs::exists(fs::path(data_.path) / "escape.sol.txt"));
}

TEST_F(Avm1SharedObjectTest, APlantedLinkIsReplacedNeverWrittenThrough)
{
    // A first flush makes the storage folder.
    run([](ActionAssembler& a) {
        getLocal(a, "first");
        setData(a, "x", "1");
        traceFlush(a);
    });
    const fs::path outside = fs::path(data_.path) / "victim.txt";
    std::ofstream(outside) << "precious";
    fs::create_symlink(outside, storage() / "save.sol.txt");
    fs::create_directories(fs::path(data_.path) / "elsewhere");
    fs::create_directory_symlink(fs::path(data_.path) / "elsewhere", storage() / "dir");

    EXPECT_EQ(run([](ActionAssembler& a) {
        getLocal(a, "save");
        setData(a, "x", "2");
        traceFlush(a);
        getLocal(a, "dir/save");
        setData(a, "x", "3");
        traceFlush(a);
    }),
        (std::vector<std::string> { "true", "false" }));
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    EXPECT_FALSE(fs::is_symlink(storage() / "save.sol.txt"));
    EXPECT_TRUE(fs::is_empty(fs::path(data_.path) / "elsewhere"));
}

TEST_F(Avm1SharedObjectTest, TheMoviesObjectsShareOneBudget)
{
    const std::string big(60 * 1024, 'x');
    EXPECT_EQ(run([&](ActionAssembler& a) {
        getLocal(a, "one");
        setData(a, "s", big);
        traceFlush(a);
        getLocal(a, "two");
        setData(a, "s", big);
        traceFlush(a);
        // Rewriting the first in place stays within the budget.
        getLocal(a, "one");
        setData(a, "t", "small");
        traceFlush(a);
    }),
        (std::vector<std::string> { "true", "false", "true" }));
    EXPECT_FALSE(fs::exists(storage() / "two.sol.txt"));
}

}  // namespace
