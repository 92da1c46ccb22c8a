#include "app/SettingsStore.h"
#include "browse/CurrentFolderTarget.h"
#include "browse/FileFacts.h"
#include "browse/FolderNode.h"
#include "browse/ListFolder.h"
#include "browse/MovieItem.h"
#include "browse/MovieRowTable.h"
#include "tests/support/FoundationSandbox.h"

#include <dirent.h>
#include <map>
#include <sys/time.h>

namespace fs = std::filesystem;

namespace {

struct Explorer : CurrentFolderTarget {
    void SetCurrentFolder(const std::string& folderText) override { currentFolder = folderText; }
    std::string currentFolder = "unchanged";
};

// A row list that runs a step when a row is inserted (to change the folder
// while it is being listed).
struct ProbingRowTable : MovieRowTable {
    std::function<void(int)> onInsert;
    int InsertItem(int index, const std::string& text, int image) override
    {
        int row = MovieRowTable::InsertItem(index, text, image);
        if (onInsert)
            onInsert(row);
        return row;
    }
};

class CatalogueTest : public sandbox::Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        movies_ = path("home/Movies");
        fs::create_directories(movies_);
    }

    static void makeFile(const fs::path& file, uint64_t size = 10, int64_t mtime = 1047737220)
    {
        writeText(file, "");
        fs::resize_file(file, size);
        const timeval times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
        ::utimes(file.c_str(), times);
    }

    // The names of a folder's entries in the order the file system gives them.
    static std::vector<std::string> directoryOrder(const fs::path& folder)
    {
        std::vector<std::string> names;
        DIR* dir = ::opendir(folder.c_str());
        while (const dirent* e = ::readdir(dir))
            names.push_back(e->d_name);
        ::closedir(dir);
        return names;
    }

    static std::vector<std::string> names(const MovieRowTable& rows)
    {
        std::vector<std::string> out;
        for (const auto& row : rows.rows())
            out.push_back(row.texts[MovieRowList::kNameColumn]);
        return out;
    }

    bool list(const fs::path& folder, MovieRowList* view, Explorer* explorer)
    {
        std::optional<FolderNode> node = FolderNode::ForPath(folder.string());
        return node && ListFolder(*node, view, explorer);
    }

    fs::path movies_;
};

// ---- texts ----

TEST(MovieTextsTest, SizeText)
{
    struct Case { uint32_t bytes; const char* text; } cases[] = {
        {0, "1 KB"}, {1, "1 KB"}, {1024, "1 KB"}, {1025, "1 KB"}, {1535, "1 KB"}, {1536, "2 KB"},
        {2560, "3 KB"}, {3584, "4 KB"}, {1048575, "1024 KB"}, {1048576, "1024 KB"}, {1048577, "1.00 MB"},
        {1572864, "1.50 MB"}, {1179648, "1.13 MB"}, {1190133, "1.13 MB"}, {1190134, "1.14 MB"},
        {10485760, "10.00 MB"}, {4294967295u, "4096.00 MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MovieSizeText(c.bytes), c.text) << c.bytes;
}

TEST(MovieTextsTest, DateTextInLocalTime)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(MovieDateText(1047737220), "03/15/2003 14:07");
    EXPECT_EQ(MovieDateText(0), "01/01/1970 00:00");
    ::setenv("TZ", "America/New_York", 1);  // without zone data this stays UTC, still a valid text
    ::tzset();
    const std::string text = MovieDateText(1047737220);
    EXPECT_EQ(text.size(), 16u);
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(MovieDateText(INT64_MAX), "");
}

TEST(MovieItemTest, SortFields)
{
    MovieItem item("intro.swf", "1536", "/home/ann/Movies/", "1047737220");
    EXPECT_EQ(item.sortKeys, std::string("intro.swf\0" "1536\0" "/home/ann/Movies/\0" "1047737220\0", 44));
    EXPECT_EQ(item.SortField(MovieItem::kName), "intro.swf");
    EXPECT_EQ(item.SortField(MovieItem::kSize), "1536");
    EXPECT_EQ(item.SortField(MovieItem::kFolder), "/home/ann/Movies/");
    EXPECT_EQ(item.SortField(MovieItem::kTime), "1047737220");
    EXPECT_EQ(item.SortField(4), "");
    EXPECT_EQ(item.thumbnail, nullptr);
    // Names on Linux may hold '*': it stays part of the name.
    MovieItem star("a*b.swf", "1", "/x*y/", "2");
    EXPECT_EQ(star.SortField(0), "a*b.swf");
    EXPECT_EQ(star.SortField(2), "/x*y/");
    EXPECT_EQ(star.SortField(3), "2");
}

// ---- file facts ----

TEST_F(CatalogueTest, FileFactsFromOneLookup)
{
    const fs::path file = movies_ / "clip.swf";
    makeFile(file, 5000000000ull, 1047737220);
    FileFacts facts;
    ASSERT_TRUE(facts.Read(file.string(), 7));
    EXPECT_EQ(facts.tag, 7);
    EXPECT_EQ(facts.path, file.string());
    EXPECT_EQ(facts.size, 5000000000ull);
    EXPECT_EQ(facts.lastWrite, 1047737220);
    EXPECT_EQ(facts.attributes & FileFacts::kDirectory, 0u);
    EXPECT_NE(facts.created, 0);

    FileFacts folder;
    ASSERT_TRUE(folder.Read(movies_.string(), 0));
    EXPECT_NE(folder.attributes & FileFacts::kDirectory, 0u);

    makeFile(movies_ / ".hidden", 1);
    ::chmod((movies_ / ".hidden").c_str(), 0444);
    FileFacts hidden;
    ASSERT_TRUE(hidden.Read((movies_ / ".hidden").string(), 0));
    EXPECT_EQ(hidden.attributes, FileFacts::kArchive | FileFacts::kHidden | FileFacts::kReadOnly);

    FileFacts missing;
    EXPECT_FALSE(missing.Read((movies_ / "gone.swf").string(), 3));
    EXPECT_EQ(missing.attributes, 0xFFFFFFFFu);
    EXPECT_EQ(missing.size, 0u);
    EXPECT_EQ(missing.lastWrite, 0);
    EXPECT_EQ(missing.path, "");
}

// ---- the listing ----

TEST_F(CatalogueTest, KeepsMovieNamesOnlyAndMakesTheRowTexts)
{
    makeFile(movies_ / "a.swf", 0);
    makeFile(movies_ / "B.SWF", 1024);
    makeFile(movies_ / "c.swf.bak", 1025);
    makeFile(movies_ / "Movie.SWF.old", 1536);
    makeFile(movies_ / "d.Swf", 1048576);
    makeFile(movies_ / "e.swfx", 1572864);
    makeFile(movies_ / "swf.txt");
    makeFile(movies_ / "notes.sw");
    makeFile(movies_ / "plain");
    makeFile(movies_ / ".hidden.swf");
    fs::create_directories(movies_ / "folder.swf");
    fs::create_directories(movies_ / ".cache.swf");

    MovieRowTable rows;
    Explorer explorer;
    ASSERT_TRUE(list(movies_, &rows, &explorer));

    std::vector<std::string> expected;
    for (const std::string& name : directoryOrder(movies_))
        if (name == "a.swf" || name == "B.SWF" || name == "c.swf.bak" || name == "Movie.SWF.old" || name == "d.Swf"
            || name == "e.swfx")
            expected.push_back(name);
    EXPECT_EQ(names(rows), expected);  // the file system's order, not sorted

    const std::string folderText = movies_.string() + "/";
    const std::map<std::string, std::pair<std::string, std::string>> sizes = {{"a.swf", {"1 KB", "0"}},
        {"B.SWF", {"1 KB", "1024"}}, {"c.swf.bak", {"1 KB", "1025"}}, {"Movie.SWF.old", {"2 KB", "1536"}},
        {"d.Swf", {"1024 KB", "1048576"}}, {"e.swfx", {"1.50 MB", "1572864"}}};
    for (const auto& row : rows.rows()) {
        const std::string& name = row.texts[0];
        SCOPED_TRACE(name);
        EXPECT_EQ(row.image, 0);
        EXPECT_EQ(row.texts[1], sizes.at(name).first);
        EXPECT_EQ(row.texts[2], folderText);
        EXPECT_EQ(row.texts[3], "03/15/2003 14:07");
        ASSERT_NE(row.item, nullptr);
        EXPECT_EQ(row.item->SortField(0), name);
        EXPECT_EQ(row.item->SortField(1), sizes.at(name).second);
        EXPECT_EQ(row.item->SortField(2), folderText);
        EXPECT_EQ(row.item->SortField(3), "1047737220");
        EXPECT_EQ(row.item->thumbnail, nullptr);
    }
    EXPECT_EQ(explorer.currentFolder, folderText);
    EXPECT_EQ(SettingsStore().GetLastDirectory(), movies_.string());
}

TEST_F(CatalogueTest, NamesWithBlanksNonAsciiAndInvalidUtf8)
{
    const std::vector<std::string> movieNames = {"my movie .swf", " lead.swf", "\xc3\xa9t\xc3\xa9.swf", "\xe5\x8b\x95\xe7\x94\xbb.SWF",
        "bad\xff\xfe.swf", "a*b?.swf", "new\nline.swf", "\\back.swf"};
    for (const std::string& name : movieNames)
        makeFile(movies_ / name, 2048);
    MovieRowTable rows;
    ASSERT_TRUE(list(movies_, &rows, nullptr));
    std::vector<std::string> listed = names(rows);
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = movieNames;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    for (const auto& row : rows.rows()) {
        EXPECT_EQ(row.texts[1], "2 KB") << row.texts[0];
        EXPECT_EQ(row.item->SortField(0), row.texts[0]);
    }
}

TEST_F(CatalogueTest, SymbolicLinks)
{
    makeFile(path("home/elsewhere.swf"), 3000);
    fs::create_directories(path("home/dir.swf.d"));
    fs::create_symlink(path("home/elsewhere.swf"), movies_ / "link.swf");
    fs::create_symlink(path("home/nothing.swf"), movies_ / "dangling.swf");
    fs::create_symlink(path("home/dir.swf.d"), movies_ / "folderlink.swf");
    fs::create_symlink(movies_ / "loop.swf", movies_ / "loop.swf");
    MovieRowTable rows;
    ASSERT_TRUE(list(movies_, &rows, nullptr));
    ASSERT_EQ(names(rows), std::vector<std::string>{"link.swf"});
    EXPECT_EQ(rows.rows()[0].texts[1], "3 KB");  // the movie's size, not the link's
}

TEST_F(CatalogueTest, FolderWithoutMoviesIsStillRemembered)
{
    makeFile(movies_ / "readme.txt");
    MovieRowTable rows;
    Explorer explorer;
    ASSERT_TRUE(list(movies_, &rows, &explorer));
    EXPECT_TRUE(rows.rows().empty());
    EXPECT_EQ(SettingsStore().GetLastDirectory(), movies_.string());
    EXPECT_EQ(explorer.currentFolder, movies_.string() + "/");
}

TEST_F(CatalogueTest, FolderTextAndRememberedPath)
{
    MovieRowTable rows;
    Explorer explorer;
    // The root keeps its single slash.
    ASSERT_TRUE(list("/", nullptr, &explorer));
    EXPECT_EQ(explorer.currentFolder, "/");
    // The path is stored as the namespace gives it: no slash added.
    ASSERT_TRUE(list(movies_.string() + "/", &rows, &explorer));
    EXPECT_EQ(SettingsStore().GetLastDirectory(), movies_.string());
    EXPECT_EQ(explorer.currentFolder, movies_.string() + "/");
}

TEST_F(CatalogueTest, NoViewListsNothingAndStoresNothing)
{
    makeFile(movies_ / "a.swf");
    Explorer explorer;
    ASSERT_TRUE(list(movies_, nullptr, &explorer));
    EXPECT_EQ(SettingsStore().GetLastDirectory(), "");
    EXPECT_EQ(explorer.currentFolder, movies_.string() + "/");
}

TEST_F(CatalogueTest, FolderThatCannotBeOpenedChangesNothingButEmptiesTheList)
{
    makeFile(movies_ / "a.swf");
    MovieRowTable rows;
    Explorer explorer;
    ASSERT_TRUE(list(movies_, &rows, &explorer));
    ASSERT_EQ(rows.rows().size(), 1u);
    explorer.currentFolder = "before";

    makeFile(path("home/file.swf"));
    for (const fs::path& bad : {path("home/missing"), path("home/file.swf")}) {
        SCOPED_TRACE(bad.string());
        EXPECT_FALSE(list(bad, &rows, &explorer));
        EXPECT_TRUE(rows.rows().empty());
        EXPECT_EQ(explorer.currentFolder, "before");
        EXPECT_EQ(SettingsStore().GetLastDirectory(), movies_.string());
    }
}

TEST_F(CatalogueTest, UnreadableFolderAndUnreadableFiles)
{
    fs::create_directories(path("home/locked"));
    makeFile(path("home/locked/a.swf"));
    ::chmod(path("home/locked").c_str(), 0000);
    fs::create_directories(path("home/listonly"));
    makeFile(path("home/listonly/b.swf"), 5000);
    ::chmod(path("home/listonly").c_str(), 0444);  // names can be read, entries not looked up
    makeFile(movies_ / "secret.swf", 5000);
    ::chmod((movies_ / "secret.swf").c_str(), 0000);
    ::chmod(path("home").c_str(), 0777);
    ::chmod(movies_.c_str(), 0777);
    const fs::path locked = path("home/locked"), listOnly = path("home/listonly"), movies = movies_;
    EXPECT_TRUE(asUnprivileged([&] {
        MovieRowTable rows;
        Explorer explorer;
        if (list(locked, &rows, &explorer) || explorer.currentFolder != "unchanged")
            return false;
        // A movie whose facts cannot be read keeps its row, at size 0.
        if (!list(listOnly, &rows, &explorer) || rows.rows().size() != 1 || rows.rows()[0].texts[1] != "1 KB"
            || rows.rows()[0].texts[3] != "" || rows.rows()[0].item->SortField(1) != "0")
            return false;
        // An unreadable file is listed with its facts: it is never opened.
        return list(movies, &rows, &explorer) && rows.rows().size() == 1 && rows.rows()[0].texts[1] == "5 KB";
    }));
}

TEST_F(CatalogueTest, MovieThatVanishesWhileListedKeepsARowWithoutFacts)
{
    const std::vector<std::string> all = {"one.swf", "two.swf", "three.swf", "four.swf"};
    for (const std::string& name : all)
        makeFile(movies_ / name, 4096);
    ProbingRowTable rows;
    // When the first row arrives, every other movie is deleted: the names are
    // already read, their lookups find nothing.
    std::string first;
    rows.onInsert = [&](int row) {
        if (row != 0)
            return;
        first = rows.rows()[0].texts[0];
        for (const std::string& name : all)
            if (name != first)
                fs::remove(movies_ / name);
    };
    ASSERT_TRUE(list(movies_, &rows, nullptr));
    ASSERT_FALSE(rows.rows().empty());
    for (const auto& row : rows.rows()) {
        SCOPED_TRACE(row.texts[0]);
        const bool vanished = row.texts[0] != first;
        EXPECT_EQ(row.texts[1], vanished ? "1 KB" : "4 KB");
        EXPECT_EQ(row.texts[3].empty(), vanished);
        EXPECT_EQ(row.item->SortField(3), vanished ? "0" : "1047737220");
    }
}

TEST_F(CatalogueTest, TenThousandFiles)
{
    for (int i = 0; i < 10000; ++i)
        writeText(movies_ / ((i % 2 ? "clip" : "note") + std::to_string(i) + (i % 2 ? ".swf" : ".txt")), "");
    MovieRowTable rows;
    ASSERT_TRUE(list(movies_, &rows, nullptr));
    ASSERT_EQ(rows.rows().size(), 5000u);
    std::vector<std::string> expected;
    for (const std::string& name : directoryOrder(movies_))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".swf") == 0)
            expected.push_back(name);
    EXPECT_EQ(names(rows), expected);
}

TEST_F(CatalogueTest, ListingAgainReplacesTheRows)
{
    makeFile(movies_ / "a.swf");
    fs::create_directories(path("home/Other"));
    makeFile(path("home/Other/b.swf"));
    makeFile(path("home/Other/c.swf"));
    MovieRowTable rows;
    ASSERT_TRUE(list(movies_, &rows, nullptr));
    ASSERT_TRUE(list(path("home/Other"), &rows, nullptr));
    std::vector<std::string> listed = names(rows);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"b.swf", "c.swf"}));
}

// ---- the namespace ----

TEST_F(CatalogueTest, VirtualPlaceEmptiesTheListAndKeepsTheRememberedFolder)
{
    makeFile(movies_ / "a.swf");
    MovieRowTable rows;
    Explorer explorer;
    ASSERT_TRUE(list(movies_, &rows, &explorer));
    explorer.currentFolder = "before";
    std::shared_ptr<ShellFolder> desktop = ShellFolder::Desktop();
    FolderNode computer = FolderNode::ForChild(desktop, {ShellItemId::Kind::Computer, {}, {}});
    EXPECT_TRUE(ListFolder(computer, &rows, &explorer));
    EXPECT_TRUE(rows.rows().empty());
    EXPECT_EQ(explorer.currentFolder, "before");
    EXPECT_EQ(SettingsStore().GetLastDirectory(), movies_.string());
    // Without a desktop folder the desktop itself is virtual too.
    EXPECT_TRUE(ListFolder(FolderNode::ForDesktop(), &rows, &explorer));
    EXPECT_EQ(explorer.currentFolder, "before");
}

TEST_F(CatalogueTest, DesktopAndHomeAreFileSystemFolders)
{
    fs::create_directories(path("home/Desktop"));
    makeFile(path("home/Desktop/desk.swf"));
    makeFile(path("home/top.swf"));
    MovieRowTable rows;
    Explorer explorer;
    ASSERT_TRUE(ListFolder(FolderNode::ForDesktop(), &rows, &explorer));
    EXPECT_EQ(names(rows), std::vector<std::string>{"desk.swf"});
    EXPECT_EQ(explorer.currentFolder, path("home/Desktop").string() + "/");

    std::shared_ptr<ShellFolder> desktop = ShellFolder::Desktop();
    FolderNode home = FolderNode::ForChild(desktop, {ShellItemId::Kind::Home, {}, {}});
    ASSERT_TRUE(ListFolder(home, &rows, &explorer));
    EXPECT_EQ(names(rows), std::vector<std::string>{"top.swf"});
    EXPECT_EQ(SettingsStore().GetLastDirectory(), path("home").string());

    // A folder reached through the tree lists like one reached by its path.
    std::shared_ptr<ShellFolder> homeFolder = desktop->BindToObject(home.relativeId);
    ASSERT_NE(homeFolder, nullptr);
    FolderNode movies = FolderNode::ForChild(homeFolder, {ShellItemId::Kind::Folder, "Movies", {}});
    makeFile(movies_ / "m.swf");
    ASSERT_TRUE(ListFolder(movies, &rows, &explorer));
    EXPECT_EQ(names(rows), std::vector<std::string>{"m.swf"});
    EXPECT_EQ(SettingsStore().GetLastDirectory(), movies_.string());
}

TEST_F(CatalogueTest, NamespaceShape)
{
    fs::create_directories(path("home/Desktop/Project"));
    fs::create_directories(movies_ / ".hidden");
    fs::create_directories(movies_ / "Sub");
    makeFile(movies_ / "file.swf");

    std::shared_ptr<ShellFolder> desktop = ShellFolder::Desktop();
    EXPECT_EQ(ShellDisplayName(desktop->idList()), "Desktop");
    std::vector<ShellItemId> top = desktop->EnumFolders();
    ASSERT_GE(top.size(), 3u);
    EXPECT_EQ(top[0].kind, ShellItemId::Kind::Home);
    EXPECT_EQ(top[1].kind, ShellItemId::Kind::Computer);
    EXPECT_EQ(top[2].name, "Project");
    EXPECT_EQ(ShellDisplayName({top[0]}), "Home");
    EXPECT_EQ(ShellDisplayName({top[1]}), "Computer");
    EXPECT_EQ(ShellPathFromIdList({top[1]}), "");
    EXPECT_EQ(ShellPathFromIdList({top[2]}), path("home/Desktop/Project").string());

    std::shared_ptr<ShellFolder> computer = desktop->BindToObject({top[1]});
    ASSERT_NE(computer, nullptr);
    EXPECT_TRUE(desktop->HasSubFolders(top[1]));
    std::vector<ShellItemId> drives = computer->EnumFolders();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives[0].kind, ShellItemId::Kind::FileSystemRoot);
    EXPECT_EQ(ShellDisplayName({top[1], drives[0]}), "File System (/)");
    EXPECT_EQ(ShellPathFromIdList({top[1], drives[0]}), "/");
    EXPECT_EQ(ShellDisplayName({{ShellItemId::Kind::Volume, "/media/ann/USB", "USB"}}), "USB (/media/ann/USB)");
    EXPECT_EQ(ShellPathFromIdList({top[1], {ShellItemId::Kind::Volume, "/media/ann/USB", "USB"}}), "/media/ann/USB");

    std::optional<FolderNode> node = FolderNode::ForPath(movies_.string());
    ASSERT_TRUE(node);
    EXPECT_EQ(ShellPathFromIdList(node->absoluteId), movies_.string());
    EXPECT_EQ(node->relativeId.size(), 1u);
    EXPECT_EQ(node->relativeId[0].name, "Movies");
    std::shared_ptr<ShellFolder> folder = node->parentFolder->BindToObject(node->relativeId);
    ASSERT_NE(folder, nullptr);
    std::vector<std::string> children;
    for (const ShellItemId& id : folder->EnumFolders())
        children.push_back(id.name);
    std::sort(children.begin(), children.end());
    EXPECT_EQ(children, (std::vector<std::string>{".hidden", "Sub"}));
    EXPECT_EQ(folder->EnumFolders(false).size(), 1u);
    EXPECT_TRUE(node->parentFolder->HasSubFolders(node->relativeId[0]));
    EXPECT_FALSE(folder->HasSubFolders({ShellItemId::Kind::Folder, "Sub", {}}));
    EXPECT_EQ(folder->BindToObject({{ShellItemId::Kind::Folder, "missing", {}}}), nullptr);
    EXPECT_EQ(folder->BindToObject({{ShellItemId::Kind::Folder, "file.swf", {}}}), nullptr);

    EXPECT_FALSE(FolderNode::ForPath("relative/path"));
    EXPECT_FALSE(FolderNode::ForPath(""));
    EXPECT_EQ(ShellPathFromIdList(FolderNode::ForPath("/")->absoluteId), "/");
    EXPECT_EQ(ShellPathFromIdList({{ShellItemId::Kind::Home, {}, {}}, {ShellItemId::Kind::Folder, "..", {}}}), "");
}

}  // namespace
