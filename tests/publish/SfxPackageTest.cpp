// The installer package writer: layout byte for byte, the status codes, the
// 256-file limit, files that change under it, and what is left on disk.

#include "publish/SfxPackage.h"
#include "publish/FileByteSource.h"
#include "publish/SfxPackageReader.h"
#include "tests/support/PublishTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sys/stat.h>

using namespace publishtest;
using publish::CSfxPackage;
namespace fs = std::filesystem;

namespace {

// Source files that exist only as lengths and a pattern of bytes, so that
// lengths beyond 4 GiB and files that change between entering and copying
// can be shown without writing them.
class FakeSources : public publish::SfxSourceFiles {
public:
    struct File {
        std::uint64_t lengthWhenEntered = 0;
        std::uint64_t lengthWhenCopied = 0;
        std::uint64_t bytesAvailable = 0; // what reads deliver before the file ends
        int opens = 0;
    };
    std::map<std::string, File> files;

    std::unique_ptr<publish::SfxSourceFile> Open(const std::string& path) override
    {
        auto it = files.find(path);
        if (it == files.end())
            return nullptr;
        File& f = it->second;
        const std::uint64_t length = f.opens++ == 0 ? f.lengthWhenEntered : f.lengthWhenCopied;
        return std::make_unique<Source>(length, f.bytesAvailable);
    }

private:
    class Source : public publish::SfxSourceFile {
    public:
        Source(std::uint64_t length, std::uint64_t available)
            : length_(length)
            , left_(available)
        {
        }
        std::uint64_t Length() override { return length_; }
        std::size_t Read(void* out, std::size_t count) override
        {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, left_));
            std::memset(out, 'z', n);
            left_ -= n;
            return n;
        }

    private:
        std::uint64_t length_, left_;
    };
};

struct Recorded {
    std::vector<std::string> names;
    std::vector<std::uint64_t> offsets;
};

void Record(const publish::SfxEntry* entry, void* context)
{
    auto* r = static_cast<Recorded*>(context);
    r->names.push_back(entry->name);
    r->offsets.push_back(entry->offset);
}

class SfxPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = temp.path("host.bin");
        hostBytes = Pattern(3001, 0x11);
        WriteBytes(host, hostBytes);
    }

    std::string File(const std::string& name, const Bytes& bytes)
    {
        const std::string path = temp.path(name);
        WriteBytes(path, bytes);
        return path;
    }

    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp.root()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder temp;
    std::string host;
    Bytes hostBytes;
};

} // namespace

TEST_F(SfxPackageTest, LayoutByteForByte)
{
    const Bytes movie = Pattern(100, 0x40), ini = Pattern(20, 0x90);
    CSfxPackage package;
    ASSERT_TRUE(package.AddFile(File("a.swf", movie)));
    ASSERT_TRUE(package.AddFile(File("Install.ini", ini)));
    const std::string out = temp.path("Saver.exe");
    ASSERT_EQ(package.Build(host, out), publish::SFX_SUCCESS);

    const std::uint32_t h = static_cast<std::uint32_t>(hostBytes.size());
    Bytes expected = hostBytes;
    Append(expected, movie);
    Append(expected, ini);
    PutLe32(expected, h);
    PutLe32(expected, 100);
    Append(expected, std::string("a.swf"));
    PutLe32(expected, 5);
    PutLe32(expected, h + 100);
    PutLe32(expected, 20);
    Append(expected, std::string("Install.ini"));
    PutLe32(expected, 11);
    PutLe32(expected, 2);
    Append(expected, std::string("!TOKA_SFX!"));
    const Bytes written = ReadBytes(out);
    EXPECT_EQ(written.size(), hostBytes.size() + 174);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(package.PackageLength(h), written.size());
    EXPECT_EQ(package.entries()[0].offset, h);
    EXPECT_EQ(package.entries()[1].offset, h + 100u);

    // A program the user hands on: runnable, and no working file left beside it.
    struct stat st { };
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(Listing(),
        (std::vector<std::string> { "Install.ini", "Saver.exe", "a.swf", "home", "host.bin", "tmp" }));
}

TEST_F(SfxPackageTest, ProgressCallbackOncePerFileAfterItsBody)
{
    CSfxPackage package;
    package.AddFile(File("one", Pattern(10, 1)));
    package.AddFile(File("two", Pattern(0, 1)));
    package.AddFile(File("three", Pattern(5, 1)));
    Recorded seen;
    ASSERT_EQ(package.Build(host, temp.path("p.exe"), &Record, &seen), publish::SFX_SUCCESS);
    EXPECT_EQ(seen.names, (std::vector<std::string> { "one", "two", "three" }));
    const std::uint64_t h = hostBytes.size();
    EXPECT_EQ(seen.offsets, (std::vector<std::uint64_t> { h, h + 10, h + 10 }));
}

TEST_F(SfxPackageTest, EmptyListWritesNothing)
{
    CSfxPackage package;
    EXPECT_EQ(package.Build(host, temp.path("p.exe")), publish::SFX_NO_FILES);
    EXPECT_FALSE(fs::exists(temp.path("p.exe")));
    // An existing file of that name is not touched either.
    WriteText(temp.path("p.exe"), "old");
    EXPECT_EQ(package.Build(host, temp.path("p.exe")), publish::SFX_NO_FILES);
    EXPECT_EQ(ReadBytes(temp.path("p.exe")), Bytes({ 'o', 'l', 'd' }));
}

TEST_F(SfxPackageTest, ZeroByteFileSharesItsOffsetWithTheNext)
{
    CSfxPackage package;
    package.AddFile(File("first.swf", Pattern(33, 1)));
    package.AddFile(File("empty.txt", {}));
    package.AddFile(File("last.jpg", Pattern(7, 2)));
    const std::string out = temp.path("p.exe");
    ASSERT_EQ(package.Build(host, out), publish::SFX_SUCCESS);
    publish::FileByteSource source;
    ASSERT_TRUE(source.Open(out));
    const publish::SfxPackageContents read = publish::ReadSfxPackage(source);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.files.size(), 3u);
    EXPECT_EQ(read.files[1].size, 0u);
    EXPECT_EQ(read.files[1].offset, read.files[2].offset);
    EXPECT_EQ(read.files[2].offset, hostBytes.size() + 33);
}

TEST_F(SfxPackageTest, VanishedSourceGives1006AndLeavesNoPackage)
{
    CSfxPackage package;
    package.AddFile(File("a.swf", Pattern(100, 1)));
    package.AddFile(File("gone.ini", Pattern(20, 1)));
    fs::remove(temp.path("gone.ini"));
    EXPECT_EQ(package.Build(host, temp.path("p.exe")), publish::SFX_SOURCE_MISSING);
    EXPECT_FALSE(fs::exists(temp.path("p.exe")));
    EXPECT_EQ(Listing(), (std::vector<std::string> { "a.swf", "home", "host.bin", "tmp" }));

    // An earlier package at the path survives a failed build whole.
    const Bytes earlier = Pattern(5000, 9);
    WriteBytes(temp.path("p.exe"), earlier);
    EXPECT_EQ(package.Build(host, temp.path("p.exe")), publish::SFX_SOURCE_MISSING);
    EXPECT_EQ(ReadBytes(temp.path("p.exe")), earlier);
}

TEST_F(SfxPackageTest, ExistingPackageIsReplacedWhole)
{
    const std::string out = temp.path("p.exe");
    WriteBytes(out, Pattern(100000, 3)); // longer than the new package
    CSfxPackage package;
    package.AddFile(File("a.swf", Pattern(10, 1)));
    ASSERT_EQ(package.Build(host, out), publish::SFX_SUCCESS);
    const Bytes written = ReadBytes(out);
    EXPECT_EQ(written.size(), hostBytes.size() + 10 + 12 + 5 + 14);
    EXPECT_TRUE(std::equal(hostBytes.begin(), hostBytes.end(), written.begin()));
}

TEST_F(SfxPackageTest, ALinkAtThePackagePathIsReplacedNotWrittenThrough)
{
    const std::string victim = temp.path("victim");
    WriteText(victim, "keep");
    fs::create_symlink(victim, temp.path("p.exe"));
    CSfxPackage package;
    package.AddFile(File("a.swf", Pattern(10, 1)));
    ASSERT_EQ(package.Build(host, temp.path("p.exe")), publish::SFX_SUCCESS);
    EXPECT_FALSE(fs::is_symlink(temp.path("p.exe")));
    EXPECT_EQ(ReadBytes(victim), Bytes({ 'k', 'e', 'e', 'p' }));
}

TEST_F(SfxPackageTest, AtMost256Files)
{
    CSfxPackage package;
    const std::string one = File("f.bin", Pattern(3, 1));
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(package.AddFile(one)) << i;
    EXPECT_FALSE(package.AddFile(one));
    EXPECT_EQ(package.count(), 256);
}

TEST_F(SfxPackageTest, TwoHundredFiftySixFilesReadBack)
{
    CSfxPackage package;
    fs::create_directory(temp.path("many"));
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(package.AddFile(
            File("many/file" + std::to_string(i) + ".dat", Pattern(i % 7, static_cast<std::uint8_t>(i)))));
    const std::string out = temp.path("p.exe");
    ASSERT_EQ(package.Build(host, out), publish::SFX_SUCCESS);
    publish::FileByteSource source;
    ASSERT_TRUE(source.Open(out));
    const publish::SfxPackageContents read = publish::ReadSfxPackage(source);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.files.size(), 256u);
    EXPECT_EQ(read.files[255].name, "file255.dat");
    EXPECT_EQ(read.files[255].size, 255u % 7);
}

TEST_F(SfxPackageTest, RefusedFilesLeaveTheListUnchanged)
{
    CSfxPackage package;
    EXPECT_FALSE(package.AddFile(temp.path("missing.swf")));
    fs::create_directory(temp.path("folder"));
    EXPECT_FALSE(package.AddFile(temp.path("folder")));
    EXPECT_EQ(package.count(), 0);
    EXPECT_TRUE(package.AddFile(File("x.swf", Pattern(4, 1))));
    EXPECT_EQ(package.count(), 1);
    EXPECT_EQ(package.entries()[0].name, "x.swf");
    EXPECT_EQ(package.entries()[0].size, 4u);
}

TEST_F(SfxPackageTest, NamesKeepTheirBytes)
{
    // UTF-8 letters, and a Latin-1 byte that is not UTF-8 at all.
    const std::vector<std::string> names = { "Gr\xC3\xBC\xC3\x9F"
                                             "e \xE2\x98\x85.swf",
        "caf\xE9.ini", "plain" };
    CSfxPackage package;
    for (const std::string& name : names)
        ASSERT_TRUE(package.AddFile(File(name, Pattern(name.size(), 5))));
    const std::string out = temp.path("p.exe");
    ASSERT_EQ(package.Build(host, out), publish::SFX_SUCCESS);
    publish::FileByteSource source;
    ASSERT_TRUE(source.Open(out));
    const publish::SfxPackageContents read = publish::ReadSfxPackage(source);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.files.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(read.files[i].name, names[i]);
}

TEST_F(SfxPackageTest, HostThatCannotBeCopiedGives1003)
{
    CSfxPackage package;
    package.AddFile(File("a.swf", Pattern(10, 1)));
    EXPECT_EQ(package.Build(temp.path("no-host"), temp.path("p.exe")), publish::SFX_COPY_FAILED);
    EXPECT_FALSE(fs::exists(temp.path("p.exe")));
}

TEST_F(SfxPackageTest, TargetFolderThatCannotBeWrittenGives1003)
{
    CSfxPackage package;
    package.AddFile(File("a.swf", Pattern(10, 1)));
    const std::string folder = ReadOnlyFolder(temp);
    EXPECT_EQ(package.Build(host, folder + "/p.exe"), publish::SFX_COPY_FAILED);
    EXPECT_FALSE(fs::exists(folder + "/p.exe"));
    EXPECT_EQ(package.Build(host, temp.path("no-such-folder/p.exe")), publish::SFX_COPY_FAILED);
}

TEST_F(SfxPackageTest, PackagePathThatIsAFolderGives1005AndLeavesNoWorkingFile)
{
    fs::create_directory(temp.path("taken"));
    CSfxPackage package;
    package.AddFile(File("a.swf", Pattern(10, 1)));
    EXPECT_EQ(package.Build(host, temp.path("taken")), publish::SFX_WRITE_ERROR);
    EXPECT_TRUE(fs::is_directory(temp.path("taken")));
    EXPECT_EQ(Listing(), (std::vector<std::string> { "a.swf", "home", "host.bin", "taken", "tmp" }));
}

// ---- sizes beyond what 32-bit offsets can hold -------------------------------

TEST_F(SfxPackageTest, PackagePast4GiBIsRefusedBeforeWritingAnything)
{
    struct Case {
        const char* what;
        std::vector<std::uint64_t> lengths;
        int status;
    };
    const std::uint64_t gib = 1ull << 30;
    const std::uint64_t h = hostBytes.size();
    const Case cases[] = {
        { "one file of 5 GiB", { 5 * gib }, publish::SFX_WRITE_ERROR },
        { "one file too long for its size field", { 0x100000000ull }, publish::SFX_WRITE_ERROR },
        { "two files that only together pass 4 GiB", { 2 * gib, 2 * gib }, publish::SFX_WRITE_ERROR },
        // With host, table (12 + 1 bytes) and trailer (14 bytes) the package is 4 GiB - 1 + 1.
        { "one byte over", { 0xFFFFFFFFull - h - 13 - 14 + 1 }, publish::SFX_WRITE_ERROR },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSources sources;
        CSfxPackage package(sources);
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            const std::string name = std::string(1, static_cast<char>('a' + i));
            sources.files[name] = { c.lengths[i], c.lengths[i], c.lengths[i] };
            ASSERT_TRUE(package.AddFile(name));
        }
        EXPECT_EQ(package.Build(host, temp.path("big.exe")), c.status);
        EXPECT_FALSE(fs::exists(temp.path("big.exe")));
        for (const auto& [name, file] : sources.files)
            EXPECT_EQ(file.opens, 1) << "no body was copied";
    }

    // The largest package that fits is exactly 4 GiB - 1 bytes long.
    FakeSources sources;
    CSfxPackage package(sources);
    const std::uint64_t fits = 0xFFFFFFFFull - h - 13 - 14;
    sources.files["a"] = { fits, fits, 0 };
    ASSERT_TRUE(package.AddFile("a"));
    EXPECT_EQ(package.PackageLength(h), 0xFFFFFFFFull);
    // It passes the size checks and goes on to the copy (which, having no
    // bytes to give here, ends the build at once).
    EXPECT_EQ(package.Build(host, temp.path("big.exe")), publish::SFX_WRITE_ERROR);
    EXPECT_EQ(sources.files["a"].opens, 2);
    EXPECT_FALSE(fs::exists(temp.path("big.exe")));
}

TEST_F(SfxPackageTest, FileThatGrewPast4GiBBeforeItsCopyGives1005)
{
    FakeSources sources;
    CSfxPackage package(sources);
    sources.files["small"] = { 10, 10, 10 };
    sources.files["grows"] = { 10, 5ull << 30, 5ull << 30 };
    ASSERT_TRUE(package.AddFile("small"));
    ASSERT_TRUE(package.AddFile("grows"));
    EXPECT_EQ(package.Build(host, temp.path("p.exe")), publish::SFX_WRITE_ERROR);
    EXPECT_FALSE(fs::exists(temp.path("p.exe")));
}

// ---- files that change between entering and copying --------------------------

TEST_F(SfxPackageTest, ShrunkSourceEndsTheBuildWith1005)
{
    FakeSources sources;
    CSfxPackage package(sources);
    // Its length says 5000 bytes when copied, but reads stop after 2000.
    sources.files["shrinks"] = { 5000, 5000, 2000 };
    ASSERT_TRUE(package.AddFile("shrinks"));
    EXPECT_EQ(package.Build(host, temp.path("p.exe")), publish::SFX_WRITE_ERROR);
    EXPECT_FALSE(fs::exists(temp.path("p.exe")));
    EXPECT_EQ(Listing(), (std::vector<std::string> { "home", "host.bin", "tmp" }));
}

TEST_F(SfxPackageTest, SizeIsTakenAgainWhenTheFileIsAppended)
{
    const std::string path = File("grows.swf", Pattern(10, 1));
    CSfxPackage package;
    ASSERT_TRUE(package.AddFile(path));
    EXPECT_EQ(package.entries()[0].size, 10u);
    WriteBytes(path, Pattern(2500, 1));
    const std::string out = temp.path("p.exe");
    ASSERT_EQ(package.Build(host, out), publish::SFX_SUCCESS);
    EXPECT_EQ(package.entries()[0].size, 2500u);
    publish::FileByteSource source;
    ASSERT_TRUE(source.Open(out));
    const publish::SfxPackageContents read = publish::ReadSfxPackage(source);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.files[0].size, 2500u);
}

TEST_F(SfxPackageTest, BodiesAreCopiedInReadsOfAtMost1000Bytes)
{
    // A source that grows while it is copied: only the size taken for the
    // copy goes in, so the table still matches the bodies.
    class CountingSources : public publish::SfxSourceFiles {
    public:
        std::vector<std::size_t> reads;
        std::unique_ptr<publish::SfxSourceFile> Open(const std::string&) override
        {
            class Src : public publish::SfxSourceFile {
            public:
                explicit Src(std::vector<std::size_t>& r)
                    : reads_(r)
                {
                }
                std::uint64_t Length() override { return 2500; }
                std::size_t Read(void* out, std::size_t count) override
                {
                    reads_.push_back(count);
                    std::memset(out, 'q', count); // always more to give
                    return count;
                }
                std::vector<std::size_t>& reads_;
            };
            return std::make_unique<Src>(reads);
        }
    } sources;
    CSfxPackage package(sources);
    ASSERT_TRUE(package.AddFile("stream"));
    const std::string out = temp.path("p.exe");
    ASSERT_EQ(package.Build(host, out), publish::SFX_SUCCESS);
    EXPECT_EQ(sources.reads, (std::vector<std::size_t> { 1000, 1000, 500 }));
    EXPECT_EQ(ReadBytes(out).size(), hostBytes.size() + 2500 + 12 + 6 + 14);
}
