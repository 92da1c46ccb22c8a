#include "browse/ListFolder.h"

#include "app/SettingsStore.h"
#include "browse/CurrentFolderTarget.h"
#include "browse/FileFacts.h"
#include "browse/FolderNode.h"
#include "browse/MovieItem.h"
#include "browse/MovieRowList.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <functional>
#include <memory>

namespace {

bool isMovieName(const char* name)
{
    // ".SWF" anywhere in the upper-cased name; only ASCII letters fold, so the
    // match does not depend on the locale or on the name being valid UTF-8.
    for (const char* p = name; p[0] && p[1] && p[2] && p[3]; ++p) {
        if (p[0] == '.' && (p[1] | 0x20) == 's' && (p[2] | 0x20) == 'w' && (p[3] | 0x20) == 'f')
            return true;
    }
    return false;
}

}  // namespace

bool IsMovieFileName(const std::string& name)
{
    return isMovieName(name.c_str());
}

std::string MovieSizeText(uint32_t n)
{
    char text[32];
    if (n <= 1024) {
        return "1 KB";
    } else if (n <= 1048576) {
        // n / 1024 rounded half away from zero; exact in integers because
        // the division by a power of two is exact in floating point too.
        std::snprintf(text, sizeof text, "%llu KB", (static_cast<unsigned long long>(n) + 512) / 1024);
    } else {
        const unsigned long long hundredths = (static_cast<unsigned long long>(n) * 100 + 524288) / 1048576;
        std::snprintf(text, sizeof text, "%llu.%02llu MB", hundredths / 100, hundredths % 100);
    }
    return text;
}

std::string MovieDateText(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local {};
    if (!::localtime_r(&t, &local))
        return {};
    char text[64];
    if (std::strftime(text, sizeof text, "%m/%d/%Y %H:%M", &local) == 0)
        return {};
    return text;
}

bool ForEachMovieFile(const std::string& folderText, const std::function<void(const MovieFileRow&)>& each)
{
    DIR* dir = ::opendir(folderText.c_str());
    if (!dir)
        return false;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const char* name = entry->d_name;
        // Hidden files are not listed, folders never are.
        if (name[0] == '.' || entry->d_type == DT_DIR || !isMovieName(name))
            continue;
        const std::string fullPath = folderText + name;
        // The one lookup of a kept file. It also settles what the entry's
        // type left open: a link to a folder is a folder, a link to
        // nothing is no file.
        FileFacts facts;
        const bool found = facts.Read(fullPath, 0);
        if (found && (facts.attributes & FileFacts::kDirectory))
            continue;
        if (!found && entry->d_type == DT_LNK)
            continue;

        const uint32_t n = static_cast<uint32_t>(facts.size);
        MovieFileRow row;
        row.name = name;
        row.folderText = folderText;
        row.sizeText = MovieSizeText(n);
        // A file that vanished before its lookup keeps its row, without a date.
        row.dateText = found ? MovieDateText(facts.lastWrite) : std::string();
        row.timeKey = std::to_string(found ? facts.lastWrite : 0);
        row.sizeKey = std::to_string(n);
        each(row);
    }
    ::closedir(dir);
    return true;
}

bool ReadMovieFiles(const std::string& folderText, std::vector<MovieFileRow>& rows)
{
    rows.clear();
    return ForEachMovieFile(folderText, [&rows](const MovieFileRow& row) { rows.push_back(row); });
}

void RefreshFolder(const std::string& folderText, MovieRowList* view)
{
    if (!view)
        return;
    std::vector<MovieFileRow> files;
    ReadMovieFiles(folderText, files);
    view->MergeRows(files);
}

bool ListFolder(const FolderNode& node, MovieRowList* view, CurrentFolderTarget* explorer)
{
    if (view) {
        view->ReleaseAllItems();
        view->DeleteAllItems();
    }

    std::shared_ptr<ShellFolder> folder = node.parentFolder ? node.parentFolder->BindToObject(node.relativeId)
                                                            : ShellFolder::Desktop();
    if (!folder)
        return false;

    const std::string path = ShellPathFromIdList(node.absoluteId);
    if (path.empty())
        return true;  // a virtual place: nothing to list, nothing to remember

    if (view)
        SettingsStore().SetLastDirectory(path);

    const std::string folderText = path.back() == '/' ? path : path + "/";

    // Each file's row is made as soon as the file is read, before the next
    // file is looked up.
    int row = 0;
    ForEachMovieFile(folderText, [view, &row](const MovieFileRow& file) {
        if (view)
            view->InsertRow(row, file);
        ++row;
    });

    if (explorer)
        explorer->SetCurrentFolder(folderText);
    return true;
}
