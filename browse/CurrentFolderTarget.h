#pragma once
// The directory explorer's side of a listing: the catalogue tells it which
// folder the movie list now shows.

#include <string>

class CurrentFolderTarget {
public:
    virtual ~CurrentFolderTarget() = default;
    /// The folder last listed, with a trailing '/'.
    virtual void SetCurrentFolder(const std::string& folderText) = 0;
};
