#pragma once
// The item data of a folder-tree item: the place relative to its parent, the
// place from the desktop, and the parent's opened folder (held while the node lives).

#include "browse/ShellFolder.h"

#include <memory>
#include <optional>
#include <string>

class FolderNode {
public:
    /// The desktop node: both lists empty, no parent folder.
    static FolderNode ForDesktop();
    /// The node of `item`, one step below the place `parentFolder` names.
    static FolderNode ForChild(const std::shared_ptr<ShellFolder>& parentFolder, const ShellItemId& item);
    /// The node of an absolute file-system path, reached through "Computer" and
    /// "File System (/)"; nullopt for a relative or empty path. The folder is
    /// not opened here.
    static std::optional<FolderNode> ForPath(const std::string& absolutePath);

    ShellIdList relativeId;
    ShellIdList absoluteId;
    std::shared_ptr<ShellFolder> parentFolder;  // none for the desktop
};
