#include "browse/CFileFinder.h"

#include "browse/NamePattern.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isKeyOrder(int order)
{
    switch (order) {
    case CFileFinder::OrderSizeAscending:
    case CFileFinder::OrderSizeDescending:
    case CFileFinder::OrderPathAscending:
    case CFileFinder::OrderPathDescending:
    case CFileFinder::OrderCreatedAscending:
    case CFileFinder::OrderCreatedDescending:
    case CFileFinder::OrderLastWriteAscending:
    case CFileFinder::OrderLastWriteDescending:
    case CFileFinder::OrderLastAccessAscending:
    case CFileFinder::OrderLastAccessDescending:
        return true;
    default:
        return false;
    }
}

// Byte by byte with the capitals A-Z folded to small letters; the first
// differing byte decides by its unsigned value, and a prefix comes first.
int comparePaths(const std::string& a, const std::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

template <typename T> int compareValues(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Compares the keys of two records under a key order, ignoring its direction.
int compareKeys(const FileFacts& a, const FileFacts& b, int order)
{
    switch (order & ~1) {
    case CFileFinder::OrderSizeAscending:
        return compareValues<std::uint64_t>(a.size, b.size);
    case CFileFinder::OrderPathAscending:
        return comparePaths(a.path, b.path);
    case CFileFinder::OrderCreatedAscending:
        return compareValues<std::int64_t>(a.created, b.created);
    case CFileFinder::OrderLastWriteAscending:
        return compareValues<std::int64_t>(a.lastWrite, b.lastWrite);
    case CFileFinder::OrderLastAccessAscending:
        return compareValues<std::int64_t>(a.lastAccess, b.lastAccess);
    default:
        return 0;
    }
}

// True when `a` belongs strictly before `b` in the order's direction.
struct Before {
    int order;
    bool operator()(const FileFacts& a, const FileFacts& b) const
    {
        const int c = compareKeys(a, b, order);
        return (order & 1) ? c > 0 : c < 0;
    }
};

// What the walk asks of every entry it looks at.
constexpr unsigned kFactsWanted = STATX_BASIC_STATS | STATX_BTIME;

bool lookUp(int folderFd, const char* name, bool followLink, struct statx& facts)
{
    return ::statx(folderFd, name, AT_STATX_SYNC_AS_STAT | (followLink ? 0 : AT_SYMLINK_NOFOLLOW), kFactsWanted, &facts)
        == 0;
}

// One walk of Find: the pattern, the flags and what it has seen so far. The
// records are gathered in the order the walk finds them and placed at the end.
class FolderWalk {
public:
    FolderWalk(const std::string& pattern, bool recurse, bool includeFolders,
        const std::atomic<std::int32_t>* cancel, std::atomic<std::int32_t>* counter)
        : pattern_(pattern)
        , recurse_(recurse)
        , includeFolders_(includeFolders)
        , cancel_(cancel)
        , counter_(counter)
    {
    }

    int Walk(const std::string& folder, bool throughLink);
    std::vector<FileFacts>& Found() { return found_; }

private:
    struct SubFolder {
        std::string name;
        bool isLink = false;
    };
    using FolderId = std::pair<dev_t, ino_t>;

    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed) != 0; }
    void add(FileFacts&& facts)
    {
        found_.push_back(std::move(facts));
        if (counter_)
            counter_->fetch_add(1, std::memory_order_relaxed);
    }

    NamePattern pattern_;
    bool recurse_;
    bool includeFolders_;
    const std::atomic<std::int32_t>* cancel_;
    std::atomic<std::int32_t>* counter_;
    std::set<FolderId> walked_;     // every folder opened by this walk
    std::vector<FolderId> chain_;   // the folders being walked, outermost first
    std::vector<FileFacts> found_;
};

int FolderWalk::Walk(const std::string& folder, bool throughLink)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat self;
    if (::fstat(fd, &self) != 0) {
        ::close(fd);
        return 0;
    }
    // A link may lead back into the tree: such a folder is walked only the
    // first time. A folder reached by its own name is walked unless it is one
    // of the folders being walked (a mount of a folder inside itself).
    const FolderId id { self.st_dev, self.st_ino };
    const bool seen = throughLink ? walked_.count(id) != 0
                                  : std::find(chain_.begin(), chain_.end(), id) != chain_.end();
    DIR* dir = seen ? nullptr : ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    walked_.insert(id);

    // Read the whole folder first, so that no folder stays open while its
    // sub-folders are walked: a deep tree never runs out of descriptors.
    std::vector<SubFolder> subFolders;
    std::vector<FileFacts> files;
    while (const dirent* entry = ::readdir(dir)) {
        if (cancelled())
            break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct statx facts;
        bool haveFacts = false;
        bool isDir = entry->d_type == DT_DIR;
        bool isLink = entry->d_type == DT_LNK;
        if (entry->d_type == DT_UNKNOWN && lookUp(fd, entry->d_name, false, facts)) {
            isDir = S_ISDIR(facts.stx_mode);
            isLink = S_ISLNK(facts.stx_mode);
            haveFacts = !isLink;
        }
        if (isLink) {
            // A link counts as what it leads to; a broken one is a file.
            haveFacts = lookUp(fd, entry->d_name, true, facts) || lookUp(fd, entry->d_name, false, facts);
            isDir = haveFacts && S_ISDIR(facts.stx_mode);
        }
        if (isDir) {
            if (includeFolders_ || recurse_)
                subFolders.push_back({ name, isLink });
            continue;
        }
        if (!pattern_.Matches(name))
            continue;
        if (!haveFacts && !lookUp(fd, entry->d_name, true, facts) && !lookUp(fd, entry->d_name, false, facts))
            continue;  // gone since the folder was read
        files.emplace_back();
        files.back().Fill(folder, name, facts, 0);
    }
    // Folder facts are read while the folder is still open.
    std::vector<FileFacts> folderFacts;
    if (includeFolders_) {
        for (const SubFolder& sub : subFolders) {
            struct statx facts {};
            if (!lookUp(fd, sub.name.c_str(), true, facts))
                facts.stx_mode = S_IFDIR;
            folderFacts.emplace_back();
            folderFacts.back().Fill(folder, sub.name, facts, 0);
        }
    }
    ::closedir(dir);
    if (cancelled())
        return 0;

    chain_.push_back(id);
    int count = 0;
    for (size_t i = 0; i < subFolders.size(); ++i) {
        if (includeFolders_) {
            add(std::move(folderFacts[i]));
            ++count;
        }
        if (recurse_)
            count += Walk(folder + subFolders[i].name + '/', subFolders[i].isLink);
        if (cancelled())
            break;
    }
    chain_.pop_back();
    if (cancelled())
        return count;
    for (FileFacts& facts : files) {
        add(std::move(facts));
        ++count;
        if (cancelled())
            break;
    }
    return count;
}

}  // namespace

int CFileFinder::Find(const std::string& folder, const std::string& pattern, bool recurse, int order,
    bool includeFolders, const std::atomic<std::int32_t>* cancel, std::atomic<std::int32_t>* counter)
{
    if (folder.empty())
        return 0;
    std::string start = folder;
    if (start.back() != '/')
        start += '/';
    FolderWalk walk(pattern, recurse, includeFolders, cancel, counter);
    const int count = walk.Walk(start, false);
    AddAllSorted(std::move(walk.Found()), order);
    return count;
}

int CFileFinder::AddSorted(const FileFacts& record, int order)
{
    auto at = records_.end();
    if (isKeyOrder(order)) {
        // The first record whose key is not before the new one's: the new
        // record goes in front of every record with an equal key.
        at = std::lower_bound(records_.begin(), records_.end(), record, Before { order });
    }
    at = records_.insert(at, record);
    return static_cast<int>(at - records_.begin());
}

void CFileFinder::AddAllSorted(std::vector<FileFacts> records, int order)
{
    if (!isKeyOrder(order)) {
        records_.insert(records_.end(), std::make_move_iterator(records.begin()),
            std::make_move_iterator(records.end()));
        return;
    }
    // One insertion after another puts each record before the equal keys
    // already there, so among equal keys the later record comes first: a
    // stable sort of the records taken last to first gives the same order,
    // and a stable merge that prefers the new run keeps them before the old.
    std::reverse(records.begin(), records.end());
    std::stable_sort(records.begin(), records.end(), Before { order });
    std::vector<FileFacts> merged;
    merged.reserve(records_.size() + records.size());
    std::merge(std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()),
        std::make_move_iterator(records_.begin()), std::make_move_iterator(records_.end()),
        std::back_inserter(merged), Before { order });
    records_ = std::move(merged);
}
