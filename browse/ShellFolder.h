#pragma once
// The folder namespace that the directory explorer shows and the catalogue
// lists, in place of the Windows shell's:
//
//   Desktop                 the user's desktop folder, or virtual when there is none
//     Home                  the home folder
//     Computer              virtual: the overview of file systems
//       File System (/)
//       LABEL (/media/...)  each mounted removable volume
//     <desktop folders>
//
// A place is named by an id list: the steps from the desktop, each a
// ShellItemId. Below a file-system place every step is a folder name.

#include <memory>
#include <string>
#include <vector>

/// One step of an id list.
struct ShellItemId {
    enum class Kind { Home, Computer, FileSystemRoot, Volume, Folder };
    Kind kind = Kind::Folder;
    std::string name;   // Folder: the entry's name as the file system spells it; Volume: its mount point
    std::string label;  // Volume: its label
    bool operator==(const ShellItemId&) const = default;
};

/// The steps from the desktop; the desktop itself is the empty list.
using ShellIdList = std::vector<ShellItemId>;

/// The list `parent` followed by `child`.
ShellIdList JoinIds(const ShellIdList& parent, const ShellIdList& child);

/// The file-system path of a place, or the empty text for a virtual place
/// (Computer, a desktop without a folder) and for a list that names nothing.
std::string ShellPathFromIdList(const ShellIdList& absolute);

/// The text the explorer shows for the last step of `absolute` ("Desktop" for
/// the empty list).
std::string ShellDisplayName(const ShellIdList& absolute);

/// An opened place of the namespace.
class ShellFolder {
public:
    /// The root of the namespace; always available.
    static std::shared_ptr<ShellFolder> Desktop();
    /// A place named by its absolute list, taken as it is (nothing is opened);
    /// used to stand for the parent of a folder reached by its path.
    static std::shared_ptr<ShellFolder> FromIdList(ShellIdList absolute);

    /// Opens the place `relative` below this one: nullptr when it is a
    /// file-system folder that cannot be opened for reading (missing, not a
    /// folder, access refused).
    std::shared_ptr<ShellFolder> BindToObject(const ShellIdList& relative) const;

    /// The folders below this place, in the file system's order after the
    /// fixed places; hidden ones (names starting with a dot) when asked.
    std::vector<ShellItemId> EnumFolders(bool includeHidden = true) const;
    /// True when `child` (one step below this place) holds at least one folder.
    bool HasSubFolders(const ShellItemId& child) const;

    const ShellIdList& idList() const { return idList_; }
    /// The file-system path, empty for a virtual place.
    std::string path() const { return ShellPathFromIdList(idList_); }

private:
    explicit ShellFolder(ShellIdList idList) : idList_(std::move(idList)) { }
    ShellIdList idList_;
};
