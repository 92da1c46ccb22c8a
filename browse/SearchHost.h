#pragma once
// What the folder search needs of the window that opens it: the explorer's
// current folder to start from, and the way to a chosen hit. The main window
// implements it, so the search never reaches up into the program.

#include <QString>

class SearchHost {
public:
    virtual ~SearchHost() = default;

    /// The explorer's current folder, with its trailing '/'.
    virtual QString GetCurrentFolder() const = 0;
    /// Selects `folder` in the explorer, which lists its movies.
    virtual bool GoToFolder(const QString& folder) = 0;
    /// Plays `path` in the viewer, as selecting it in the movie list does.
    virtual void LoadMovie(const QString& path) = 0;
};
