#include "browse/CFileFinder.h"
#include "tests/support/SearchTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Tree = SearchTree;

std::vector<std::string> pathsOf(const CFileFinder& finder)
{
    std::vector<std::string> paths;
    for (int i = 0; i < finder.GetSize(); ++i)
        paths.push_back(finder[i].path);
    return paths;
}

constexpr int kPathOrder = CFileFinder::OrderPathAscending;

TEST(FileFinderFind, FindsCapitalsWithALowerCasePattern)
{
    Tree tree;
    tree.add("INTRO.SWF");
    tree.add("Mixed.Swf");
    tree.add("notes.txt");
    tree.add("movie.swf.bak");
    CFileFinder finder;
    EXPECT_EQ(finder.Find(tree.root(), "*.swf", true, kPathOrder, false), 2);
    EXPECT_EQ(pathsOf(finder), (std::vector<std::string> { tree.root() + "INTRO.SWF", tree.root() + "Mixed.Swf" }));
}

TEST(FileFinderFind, ListsTheSubFolderHitBeforeTheFolderOwnFile)
{
    Tree tree;
    tree.add("zoo.swf");
    tree.add("sub/a.swf");
    CFileFinder finder;
    EXPECT_EQ(finder.Find(tree.root(), "*.swf", true, kPathOrder, false), 2);
    EXPECT_EQ(pathsOf(finder), (std::vector<std::string> { tree.root() + "sub/a.swf", tree.root() + "zoo.swf" }));
}

TEST(FileFinderFind, OrdersByFullPathWithFoldersGrouped)
{
    Tree tree;
    tree.add("AB/a.swf");
    tree.add("a/z.swf");
    tree.add("a/B/c.swf");
    tree.add("a.swf");
    CFileFinder finder;
    finder.Find(tree.root(), "*.swf", true, kPathOrder, false);
    EXPECT_EQ(pathsOf(finder),
        (std::vector<std::string> {
            tree.root() + "a.swf", tree.root() + "a/B/c.swf", tree.root() + "a/z.swf", tree.root() + "AB/a.swf" }));
}

TEST(FileFinderFind, WalksSubFoldersBeforeAddingTheFolderOwnFiles)
{
    // With an order that appends, the array shows the order of the walk.
    Tree tree;
    tree.add("zoo.swf");
    tree.add("sub/deeper/b.swf");
    tree.add("sub/a.swf");
    CFileFinder finder;
    finder.Find(tree.root(), "*.swf", true, 0, false);
    EXPECT_EQ(pathsOf(finder),
        (std::vector<std::string> { tree.root() + "sub/deeper/b.swf", tree.root() + "sub/a.swf", tree.root() + "zoo.swf" }));
}

TEST(FileFinderFind, PatternWithoutWildcardsFindsThatNameOnlyInEveryFolder)
{
    Tree tree;
    tree.add("zoo.swf");
    tree.add("one/zoo.swf");
    tree.add("one/two/ZOO.SWF");
    tree.add("one/azoo.swf");
    tree.add("one/zoo.swf.bak");
    tree.add("zoo.swfx");
    CFileFinder finder;
    EXPECT_EQ(finder.Find(tree.root(), "zoo.swf", true, kPathOrder, false), 3);
    EXPECT_EQ(pathsOf(finder),
        (std::vector<std::string> { tree.root() + "one/two/ZOO.SWF", tree.root() + "one/zoo.swf", tree.root() + "zoo.swf" }));
}

TEST(FileFinderFind, WalksAFolderNamedLikeAMovieButDoesNotListIt)
{
    Tree tree;
    tree.add("x.swf/inner.swf");
    tree.add("x.swf/empty.swf/");
    CFileFinder finder;
    EXPECT_EQ(finder.Find(tree.root(), "*.swf", true, kPathOrder, false), 1);
    EXPECT_EQ(pathsOf(finder), (std::vector<std::string> { tree.root() + "x.swf/inner.swf" }));
}

TEST(FileFinderFind, WalksAndListsHiddenEntries)
{
    Tree tree;
    tree.add(".cache/a.swf");
    tree.add(".b.swf");
    CFileFinder finder;
    finder.Find(tree.root(), "*.swf", true, kPathOrder, false);
    EXPECT_EQ(pathsOf(finder), (std::vector<std::string> { tree.root() + ".b.swf", tree.root() + ".cache/a.swf" }));
}

TEST(FileFinderFind, HonoursRecurseAndIncludeFolders)
{
    Tree tree;
    tree.add("top.swf");
    tree.add("sub/a.swf");
    tree.add("sub/inner/");
    {
        CFileFinder finder;
        EXPECT_EQ(finder.Find(tree.root(), "*.swf", false, kPathOrder, false), 1);
        EXPECT_EQ(pathsOf(finder), (std::vector<std::string> { tree.root() + "top.swf" }));
    }
    {
        // Folders are listed whatever their names, files only when they match.
        CFileFinder finder;
        EXPECT_EQ(finder.Find(tree.root(), "*.swf", false, kPathOrder, true), 2);
        EXPECT_EQ(pathsOf(finder), (std::vector<std::string> { tree.root() + "sub", tree.root() + "top.swf" }));
        EXPECT_TRUE(finder[0].attributes & 0x10u);
        EXPECT_FALSE(finder[1].attributes & 0x10u);
    }
    {
        CFileFinder finder;
        EXPECT_EQ(finder.Find(tree.root(), "*.swf", true, kPathOrder, true), 4);
        EXPECT_EQ(pathsOf(finder),
            (std::vector<std::string> {
                tree.root() + "sub", tree.root() + "sub/a.swf", tree.root() + "sub/inner", tree.root() + "top.swf" }));
    }
}

TEST(FileFinderFind, FillsTheRecordFromTheEntry)
{
    Tree tree;
    tree.add("sub/a.swf", 1234);
    const std::string path = tree.root() + "sub/a.swf";
    struct timespec times[2] = { { 1000000000, 0 }, { 1100000000, 0 } };  // access, write
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    CFileFinder finder;
    ASSERT_EQ(finder.Find(tree.root(), "A.SWF", true, kPathOrder, false), 1);
    EXPECT_EQ(finder[0].path, path);
    EXPECT_EQ(finder[0].tag, 0);
    EXPECT_EQ(finder[0].size, 1234u);
    EXPECT_EQ(finder[0].lastAccess, 1000000000);
    EXPECT_EQ(finder[0].lastWrite, 1100000000);
    EXPECT_FALSE(finder[0].attributes & 0x10u);
}

TEST(FileFinderFind, JoinsTheFolderTextAndTheName)
{
    Tree tree;
    tree.add("sub/a.swf");
    std::string folder = tree.root() + "sub";  // without its separator
    CFileFinder finder;
    EXPECT_EQ(finder.Find(folder, "*.swf", true, kPathOrder, false), 1);
    EXPECT_EQ(pathsOf(finder), (std::vector<std::string> { tree.root() + "sub/a.swf" }));
    CFileFinder doubled;
    doubled.Find(tree.root() + "/sub/", "*.swf", true, kPathOrder, false);
    EXPECT_EQ(pathsOf(doubled), (std::vector<std::string> { tree.root() + "/sub/a.swf" }));
}

TEST(FileFinderFind, MissingFolderYieldsNothing)
{
    Tree tree;
    tree.add("file.swf");
    CFileFinder finder;
    EXPECT_EQ(finder.Find(tree.root() + "absent/", "*.swf", true, kPathOrder, false), 0);
    EXPECT_EQ(finder.Find(tree.root() + "file.swf/", "*", true, kPathOrder, false), 0);
    EXPECT_EQ(finder.Find("", "*", true, kPathOrder, false), 0);
    EXPECT_EQ(finder.GetSize(), 0);
}

TEST(FileFinderFind, EndsOnALinkLoop)
{
    Tree tree;
    tree.add("a.swf");
    tree.add("sub/b.swf");
    tree.link("sub/back", tree.root());     // leads to the top of the tree
    tree.link("sub/self", tree.root() + "sub");
    CFileFinder finder;
    EXPECT_EQ(finder.Find(tree.root(), "*.swf", true, kPathOrder, false), 2);
    EXPECT_EQ(pathsOf(finder), (std::vector<std::string> { tree.root() + "a.swf", tree.root() + "sub/b.swf" }));
}

TEST(FileFinderFind, EndsOnLinksThatLeadIntoEachOther)
{
    Tree tree;
    tree.add("one/a.swf");
    tree.add("two/b.swf");
    tree.link("one/to-two", tree.root() + "two");
    tree.link("two/to-one", tree.root() + "one");
    CFileFinder finder;
    finder.Find(tree.root() + "one/", "*.swf", true, kPathOrder, false);
    // Only the link out of "one" leads somewhere new; the way back is cut.
    EXPECT_EQ(pathsOf(finder), (std::vector<std::string> { tree.root() + "one/a.swf", tree.root() + "one/to-two/b.swf" }));
}

TEST(FileFinderFind, FollowsALinkToAFolderOutsideTheTree)
{
    Tree outside;
    outside.add("c.swf");
    Tree tree;
    tree.link("elsewhere", outside.root());
    tree.add("broken.swf");
    fs::remove(tree.root() + "broken.swf");
    fs::create_symlink(tree.root() + "nowhere.swf", tree.root() + "broken.swf");
    CFileFinder finder;
    finder.Find(tree.root(), "*.swf", true, kPathOrder, false);
    // A broken link is a file entry like any other.
    EXPECT_EQ(pathsOf(finder), (std::vector<std::string> { tree.root() + "broken.swf", tree.root() + "elsewhere/c.swf" }));
}

// Takes away the right to read any folder regardless of its mode, so that a
// locked folder stays locked for a test run as the superuser.
void dropFolderOverride()
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[2] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    for (int cap : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH }) {
        data[cap / 32].effective &= ~(1u << (cap % 32));
        data[cap / 32].permitted &= ~(1u << (cap % 32));
    }
    ::syscall(SYS_capset, &header, data);
}

int findAsUnprivileged(const std::string& root)
{
    dropFolderOverride();
    CFileFinder finder;
    const int count = finder.Find(root, "*.swf", true, kPathOrder, false);
    const std::vector<std::string> expected { root + "a-open/a.swf", root + "c-open/c.swf" };
    return count == 2 && pathsOf(finder) == expected ? 0 : 1;
}

TEST(FileFinderFind, SkipsAnUnreadableFolderAndGoesOn)
{
    Tree tree;
    tree.add("a-open/a.swf");
    tree.add("b-locked/b.swf");
    tree.add("b-locked/deeper/c.swf");
    tree.add("c-open/c.swf");
    tree.add("d-nosearch/d.swf");
    ASSERT_EQ(::chmod((tree.root() + "b-locked").c_str(), 0), 0);
    ASSERT_EQ(::chmod((tree.root() + "d-nosearch").c_str(), 0444), 0);
    // Run in a child process, which may give up the superuser's rights.
    EXPECT_EXIT(std::_Exit(findAsUnprivileged(tree.root())), testing::ExitedWithCode(0), "");
}

TEST(FileFinderFind, SetCancelFlagEndsTheWholeWalk)
{
    Tree tree;
    for (int i = 0; i < 5; ++i)
        tree.add("sub" + std::to_string(i) + "/deep/" + std::to_string(i) + ".swf");
    tree.add("top.swf");
    std::atomic<std::int32_t> cancel { 1 };
    std::atomic<std::int32_t> counter { 0 };
    CFileFinder finder;
    EXPECT_EQ(finder.Find(tree.root(), "*.swf", true, kPathOrder, false, &cancel, &counter), 0);
    EXPECT_EQ(finder.GetSize(), 0);
    EXPECT_EQ(counter.load(), 0);
}

TEST(FileFinderFind, CancelMidWalkKeepsWhatWasFound)
{
    // The counter and the cancel flag share one cell: the first record found
    // raises the flag, so the walk must stop right after it, at every level.
    Tree tree;
    for (int i = 0; i < 4; ++i) {
        tree.add("sub" + std::to_string(i) + "/a.swf");
        tree.add("sub" + std::to_string(i) + "/b.swf");
        tree.add("sub" + std::to_string(i) + "/deep/c.swf");
    }
    tree.add("top.swf");
    std::atomic<std::int32_t> cell { 0 };
    CFileFinder finder;
    EXPECT_EQ(finder.Find(tree.root(), "*.swf", true, kPathOrder, false, &cell, &cell), 1);
    ASSERT_EQ(finder.GetSize(), 1);
    EXPECT_EQ(cell.load(), 1);
    // Depth first: the first record is the first deepest hit, never the top's own file.
    EXPECT_NE(finder[0].path.find("/deep/c.swf"), std::string::npos) << finder[0].path;
}

TEST(FileFinderFind, CountsEveryRecordAdded)
{
    Tree tree;
    tree.add("a.swf");
    tree.add("s/b.swf");
    tree.add("s/t/c.swf");
    std::atomic<std::int32_t> cancel { 0 };
    std::atomic<std::int32_t> counter { 10 };
    CFileFinder finder;
    EXPECT_EQ(finder.Find(tree.root(), "*.swf", true, kPathOrder, true, &cancel, &counter), 5);
    EXPECT_EQ(counter.load(), 15);
}

TEST(FileFinderFind, NewRecordsGoBeforeEqualKeysAlreadyThere)
{
    Tree tree;
    tree.add("m.swf");
    CFileFinder finder;
    FileFacts old;
    old.path = tree.root() + "M.SWF";  // equal under the case-insensitive path order
    old.tag = 7;
    finder.AddSorted(old, kPathOrder);
    FileFacts later;
    later.path = tree.root() + "z.swf";
    later.tag = 8;
    finder.AddSorted(later, kPathOrder);
    EXPECT_EQ(finder.Find(tree.root(), "*.swf", true, kPathOrder, false), 1);
    ASSERT_EQ(finder.GetSize(), 3);
    EXPECT_EQ(finder[0].path, tree.root() + "m.swf");
    EXPECT_EQ(finder[1].tag, 7);
    EXPECT_EQ(finder[2].tag, 8);
}

// ---- Sort codes ----

FileFacts record(int tag, const char* path, std::uint64_t size, std::int64_t created, std::int64_t lastWrite,
    std::int64_t lastAccess)
{
    FileFacts f;
    f.tag = tag;
    f.path = path;
    f.size = size;
    f.created = created;
    f.lastWrite = lastWrite;
    f.lastAccess = lastAccess;
    return f;
}

// Added in this order; every key has ties, and the extremes of each type.
const std::vector<FileFacts>& table()
{
    static const std::vector<FileFacts> records = {
        record(1, "/m/b.swf", 300, 50, 7, -5),
        record(2, "/m/A.swf", 0xFFFFFFFFFFFFFFFFull, -20, 7, 100),
        record(3, "/m/a.swf", 300, 50, 9, -5),
        record(4, "/m/ab/c.swf", 1ull << 32, 0, -1, 100),
        record(5, "/m/a/z.swf", 0, 50, 7, 3),
        record(6, "/m/B.SWF", 300, -20, 9, 3),
    };
    return records;
}

struct OrderCase {
    int order;
    std::vector<int> tags;  // expected order of the records by tag
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << "order " << c.order; }

class AddSortedOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(AddSortedOrder, PlacesEachRecordAndNewBeforeEqual)
{
    const OrderCase& c = GetParam();
    CFileFinder finder;
    for (const FileFacts& f : table())
        finder.AddSorted(f, c.order);
    std::vector<int> tags;
    for (int i = 0; i < finder.GetSize(); ++i)
        tags.push_back(finder[i].tag);
    EXPECT_EQ(tags, c.tags);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, AddSortedOrder,
    testing::Values(
        // size: 0 (5), 300 (6,3,1 - last added first), 2^32 (4), max (2)
        OrderCase { 2, { 5, 6, 3, 1, 4, 2 } }, OrderCase { 3, { 2, 4, 6, 3, 1, 5 } },
        // path, capitals folded: "/m/a.swf" = "/m/A.swf" (3 before 2); '.' < '/' < letters
        OrderCase { 4, { 3, 2, 5, 4, 6, 1 } }, OrderCase { 5, { 6, 1, 4, 5, 3, 2 } },
        // created, signed: -20 (6,2), 0 (4), 50 (5,3,1)
        OrderCase { 8, { 6, 2, 4, 5, 3, 1 } }, OrderCase { 9, { 5, 3, 1, 4, 6, 2 } },
        // last write: -1 (4), 7 (5,2,1), 9 (6,3)
        OrderCase { 16, { 4, 5, 2, 1, 6, 3 } }, OrderCase { 17, { 6, 3, 5, 2, 1, 4 } },
        // last access: -5 (3,1), 3 (6,5), 100 (4,2)
        OrderCase { 32, { 3, 1, 6, 5, 4, 2 } }, OrderCase { 33, { 4, 2, 6, 5, 3, 1 } },
        // any other code appends
        OrderCase { 0, { 1, 2, 3, 4, 5, 6 } }, OrderCase { 1, { 1, 2, 3, 4, 5, 6 } },
        OrderCase { 6, { 1, 2, 3, 4, 5, 6 } }, OrderCase { 64, { 1, 2, 3, 4, 5, 6 } },
        OrderCase { -2, { 1, 2, 3, 4, 5, 6 } }));

TEST(AddSorted, ReturnsTheIndexOfTheNewRecord)
{
    CFileFinder finder;
    EXPECT_EQ(finder.AddSorted(table()[0], 2), 0);  // 300
    EXPECT_EQ(finder.AddSorted(table()[1], 2), 1);  // max
    EXPECT_EQ(finder.AddSorted(table()[2], 2), 0);  // 300 again, before the first
    EXPECT_EQ(finder.AddSorted(table()[4], 2), 0);  // 0
    EXPECT_EQ(finder.AddSorted(table()[3], 2), 3);  // 2^32
    EXPECT_EQ(finder.AddSorted(table()[3], 99), 5);
}

// The one-sort placement must give exactly what one insertion after another
// gives, for every code, with many ties, also onto records already there.
TEST(AddAllSorted, MatchesOneInsertionAfterAnother)
{
    std::mt19937 random(20240611);
    const char* names[] = { "/x/a", "/x/A", "/x/b", "/x/a/b", "/x/B/", "/y" };
    auto randomRecord = [&](int tag) {
        return record(tag, names[random() % 6], random() % 4, static_cast<int>(random() % 5) - 2,
            static_cast<int>(random() % 3), static_cast<int>(random() % 4) - 1);
    };
    for (int order : { 2, 3, 4, 5, 8, 9, 16, 17, 32, 33, 0, 7 }) {
        for (int round = 0; round < 20; ++round) {
            std::vector<FileFacts> before, added;
            for (int i = 0; i < 15; ++i)
                before.push_back(randomRecord(i));
            for (int i = 0; i < 40; ++i)
                added.push_back(randomRecord(100 + i));
            CFileFinder one, all;
            for (const FileFacts& f : before) {
                one.AddSorted(f, order);
                all.AddSorted(f, order);
            }
            for (const FileFacts& f : added)
                one.AddSorted(f, order);
            all.AddAllSorted(added, order);
            ASSERT_EQ(one.GetSize(), all.GetSize());
            for (int i = 0; i < one.GetSize(); ++i)
                ASSERT_EQ(one[i].tag, all[i].tag) << "order " << order << " round " << round << " index " << i;
        }
    }
}

}  // namespace
