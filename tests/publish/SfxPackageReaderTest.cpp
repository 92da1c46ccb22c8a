// Reading a package's table back from its end, refusing damaged ones with a
// clear message, and extracting the packed files safely.

#include "publish/SfxPackageReader.h"
#include "publish/ByteSource.h"
#include "publish/SfxExtractor.h"
#include "tests/support/PublishTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

using namespace publishtest;
namespace fs = std::filesystem;

namespace {

struct Packed {
    std::string name;
    Bytes body;
};

// A package laid out as the writer lays it out, made here independently.
Bytes MakePackage(const Bytes& host, const std::vector<Packed>& files)
{
    Bytes out = host;
    std::vector<std::uint32_t> offsets;
    for (const Packed& f : files) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        Append(out, f.body);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        PutLe32(out, offsets[i]);
        PutLe32(out, static_cast<std::uint32_t>(files[i].body.size()));
        Append(out, files[i].name);
        PutLe32(out, static_cast<std::uint32_t>(files[i].name.size()));
    }
    PutLe32(out, static_cast<std::uint32_t>(files.size()));
    Append(out, std::string("!TOKA_SFX!"));
    return out;
}

publish::SfxPackageContents Read(const Bytes& bytes)
{
    publish::MemoryByteSource source(bytes);
    return publish::ReadSfxPackage(source);
}

void SetLe32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The bytes of a package that stop being readable after `readable` bytes, as
// a file on a failing disk does.
class CutShortSource : public publish::ByteSource {
public:
    CutShortSource(const Bytes& bytes, std::size_t readable)
        : bytes_(bytes)
        , readable_(readable)
    {
    }
    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, void* out, std::size_t count) const override
    {
        if (offset > readable_ || count > readable_ - offset)
            return false;
        std::memcpy(out, bytes_.data() + offset, count);
        return true;
    }

private:
    const Bytes& bytes_;
    std::size_t readable_;
};

const Bytes kHost = Pattern(200, 0x33);
const std::vector<Packed> kFiles = { { "a.swf", Pattern(100, 1) }, { "Install.ini", Pattern(20, 2) } };

} // namespace

TEST(SfxPackageReader, ReadsTheTableOfAWellFormedPackage)
{
    const publish::SfxPackageContents read = Read(MakePackage(kHost, kFiles));
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.files.size(), 2u);
    EXPECT_EQ(read.files[0].name, "a.swf");
    EXPECT_EQ(read.files[0].offset, 200u);
    EXPECT_EQ(read.files[0].size, 100u);
    EXPECT_EQ(read.files[1].name, "Install.ini");
    EXPECT_EQ(read.files[1].offset, 300u);
    EXPECT_EQ(read.files[1].size, 20u);
    EXPECT_EQ(read.tableOffset, 320u);
}

TEST(SfxPackageReader, PackageWithoutFilesOrHost)
{
    const publish::SfxPackageContents none = Read(MakePackage(kHost, {}));
    ASSERT_TRUE(none.ok) << none.error;
    EXPECT_TRUE(none.files.empty());
    const publish::SfxPackageContents bare = Read(MakePackage({}, { { "x", {} } }));
    ASSERT_TRUE(bare.ok) << bare.error;
    EXPECT_EQ(bare.files[0].offset, 0u);
}

struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
    const char* message; // a part of the error text
};

void PrintTo(const Damage& damage, std::ostream* os)
{
    *os << damage.what;
}

class DamagedPackage : public ::testing::TestWithParam<Damage> { };

TEST_P(DamagedPackage, IsRefusedWithAClearMessage)
{
    Bytes bytes = MakePackage(kHost, kFiles);
    GetParam().apply(bytes);
    const publish::SfxPackageContents read = Read(bytes);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.files.empty());
    EXPECT_NE(read.error.find(GetParam().message), std::string::npos) << read.error;
}

namespace {
// Positions in the package of MakePackage(kHost, kFiles): bodies 200-319, the
// record of a.swf 320-336, of Install.ini 337-359, count 360, marker 364.
constexpr std::size_t kCount = 360;
constexpr std::size_t kLastNameLength = 356;
constexpr std::size_t kFirstOffset = 320, kFirstSize = 324, kFirstName = 328;
constexpr std::size_t kLastSize = 341;
} // namespace

INSTANTIATE_TEST_SUITE_P(Cases, DamagedPackage,
    ::testing::Values(Damage { "empty file", [](Bytes& b) { b.clear(); }, "too short" },
        Damage { "only part of the marker", [](Bytes& b) { b = Bytes(b.end() - 9, b.end()); }, "too short" },
        Damage { "last byte cut off", [](Bytes& b) { b.pop_back(); }, "end marker" },
        Damage { "marker misspelt", [](Bytes& b) { b.back() = '?'; }, "end marker" },
        Damage { "count of 257", [](Bytes& b) { SetLe32(b, kCount, 257); }, "count 257" },
        Damage {
            "count of 4 billion", [](Bytes& b) { SetLe32(b, kCount, 0xFFFFFFFFu); }, "count 4294967295" },
        Damage { "count larger than the table", [](Bytes& b) { SetLe32(b, kCount, 3); }, "damaged package" },
        Damage { "table cut off before the marker",
            [](Bytes& b) { b.erase(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(kFirstName)); },
            "truncated" },
        Damage {
            "name length past the start", [](Bytes& b) { SetLe32(b, kLastNameLength, 400); }, "name length" },
        Damage { "name length zero", [](Bytes& b) { SetLe32(b, kLastNameLength, 0); }, "name length of 0" },
        Damage { "size past the end", [](Bytes& b) { SetLe32(b, kLastSize, 0x7FFFFFFF); }, "reaches past" },
        Damage {
            "offset past the end", [](Bytes& b) { SetLe32(b, kFirstOffset, 0xFFFFFF00u); }, "reaches past" },
        Damage { "offset and size wrapping 32 bits",
            [](Bytes& b) {
                SetLe32(b, kFirstOffset, 0xFFFFFFF0u);
                SetLe32(b, kFirstSize, 0x20);
            },
            "reaches past" },
        Damage { "bodies overlapping", [](Bytes& b) { SetLe32(b, kFirstSize, 90); }, "does not end" },
        Damage { "name with a slash", [](Bytes& b) { b[kFirstName + 1] = '/'; }, "not a plain file name" },
        Damage {
            "name with a backslash", [](Bytes& b) { b[kFirstName + 1] = '\\'; }, "not a plain file name" },
        Damage { "name with a NUL", [](Bytes& b) { b[kFirstName + 1] = 0; }, "not a plain file name" }),
    [](const ::testing::TestParamInfo<Damage>& info) {
        std::string name;
        bool upper = true;
        for (const char* c = info.param.what; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
                upper = false;
            } else {
                upper = true;
            }
        }
        return name;
    });

TEST(SfxPackageReader, NamesThatLeaveTheFolderAreRefused)
{
    for (const char* name : { "..", ".", "../evil", "sub/file", "/etc/passwd", "..\\evil" }) {
        const publish::SfxPackageContents read = Read(MakePackage(kHost, { { name, Pattern(3, 1) } }));
        EXPECT_FALSE(read.ok) << name;
        EXPECT_NE(read.error.find("not a plain file name"), std::string::npos) << read.error;
    }
    EXPECT_TRUE(Read(MakePackage(kHost, { { "..hidden", Pattern(3, 1) } })).ok);
    EXPECT_TRUE(Read(MakePackage(kHost, { { "a..b.swf", Pattern(3, 1) } })).ok);
}

TEST(SfxPackageReader, SafeNames)
{
    EXPECT_TRUE(publish::IsSafePackedName("Install.ini"));
    EXPECT_TRUE(publish::IsSafePackedName("caf\xE9 \xE2\x98\x85.swf"));
    EXPECT_TRUE(publish::IsSafePackedName(std::string(255, 'n')));
    EXPECT_FALSE(publish::IsSafePackedName(std::string(256, 'n')));
    EXPECT_FALSE(publish::IsSafePackedName(""));
}

// ---- extraction --------------------------------------------------------------

TEST(SfxExtractor, WritesEachFileUnderItsName)
{
    TempFolder temp;
    const std::vector<Packed> files
        = { { "movie.swf", Pattern(70000, 4) }, { "empty", {} }, { "caf\xE9.ini", Pattern(9, 1) } };
    const Bytes bytes = MakePackage(kHost, files);
    publish::MemoryByteSource source(bytes);
    const publish::SfxPackageContents read = publish::ReadSfxPackage(source);
    ASSERT_TRUE(read.ok);
    fs::create_directory(temp.path("out"));
    WriteText(temp.path("out/movie.swf"), "older and different");
    std::string error;
    ASSERT_TRUE(publish::ExtractSfxFiles(source, read.files, temp.path("out"), &error)) << error;
    for (const Packed& f : files)
        EXPECT_EQ(ReadBytes(temp.path("out/" + f.name)), f.body) << f.name;
}

TEST(SfxExtractor, RefusesToWriteThroughALinkOrOutsideTheFolder)
{
    TempFolder temp;
    fs::create_directory(temp.path("out"));
    WriteText(temp.path("victim"), "keep");
    fs::create_symlink(temp.path("victim"), temp.path("out/a.swf"));
    const Bytes bytes = MakePackage(kHost, kFiles);
    publish::MemoryByteSource source(bytes);
    std::string error;
    EXPECT_FALSE(publish::ExtractSfxFiles(source, { { "a.swf", 200, 100 } }, temp.path("out"), &error));
    EXPECT_NE(error.find("a.swf"), std::string::npos);
    EXPECT_EQ(ReadBytes(temp.path("victim")), Bytes({ 'k', 'e', 'e', 'p' }));

    // A table handed in without the reader's checks is still held to them.
    EXPECT_FALSE(publish::ExtractSfxFiles(source, { { "../escape", 200, 100 } }, temp.path("out"), &error));
    EXPECT_FALSE(fs::exists(temp.path("escape")));
    EXPECT_FALSE(publish::ExtractSfxFiles(source, { { "big", 300, 0xFFFFFFFFu } }, temp.path("out"), &error));
    EXPECT_NE(error.find("outside"), std::string::npos);
    EXPECT_FALSE(fs::exists(temp.path("out/big")));
}

TEST(SfxExtractor, HardLinkInPlaceOfAPackedNameIsReplacedNotWrittenThrough)
{
    TempFolder temp;
    fs::create_directory(temp.path("out"));
    WriteText(temp.path("victim"), "keep");
    fs::create_hard_link(temp.path("victim"), temp.path("out/a.swf"));
    ::chmod(temp.path("victim").c_str(), 0640);
    const Bytes bytes = MakePackage(kHost, kFiles);
    publish::MemoryByteSource source(bytes);
    const publish::SfxPackageContents read = publish::ReadSfxPackage(source);
    ASSERT_TRUE(read.ok);
    std::string error;
    ASSERT_TRUE(publish::ExtractSfxFiles(source, read.files, temp.path("out"), &error)) << error;
    EXPECT_EQ(ReadBytes(temp.path("victim")), Bytes({ 'k', 'e', 'e', 'p' }));
    EXPECT_EQ(fs::hard_link_count(temp.path("victim")), 1u);
    EXPECT_EQ(fs::status(temp.path("victim")).permissions(), fs::perms(0640));
    EXPECT_EQ(ReadBytes(temp.path("out/a.swf")), kFiles[0].body);
    EXPECT_EQ(fs::hard_link_count(temp.path("out/a.swf")), 1u);
    // Nothing but the packed files is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.path("out")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "Install.ini", "a.swf" }));
}

TEST(SfxExtractor, FailedFileLeavesTheOldOneAndNoTemporary)
{
    TempFolder temp;
    fs::create_directory(temp.path("out"));
    WriteText(temp.path("out/a.swf"), "older");
    const Bytes bytes = MakePackage(kHost, kFiles);
    publish::MemoryByteSource whole(bytes);
    const publish::SfxPackageContents read = publish::ReadSfxPackage(whole);
    ASSERT_TRUE(read.ok);
    const CutShortSource source(bytes, 250); // halfway through the first body
    std::string error;
    EXPECT_FALSE(publish::ExtractSfxFiles(source, read.files, temp.path("out"), &error));
    EXPECT_NE(error.find("cannot read \"a.swf\""), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(temp.path("out/a.swf")), Bytes({ 'o', 'l', 'd', 'e', 'r' }));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.path("out")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string> { "a.swf" }));
}

TEST(SfxExtractor, FolderThatCannotBeWrittenGivesAMessage)
{
    TempFolder temp;
    const Bytes bytes = MakePackage(kHost, kFiles);
    publish::MemoryByteSource source(bytes);
    const publish::SfxPackageContents read = publish::ReadSfxPackage(source);
    std::string error;
    EXPECT_FALSE(publish::ExtractSfxFiles(source, read.files, ReadOnlyFolder(temp), &error));
    EXPECT_NE(error.find("cannot create \"a.swf\""), std::string::npos) << error;
    EXPECT_FALSE(publish::ExtractSfxFiles(source, read.files, temp.path("missing"), &error));
    EXPECT_NE(error.find("cannot open the folder"), std::string::npos) << error;
}
