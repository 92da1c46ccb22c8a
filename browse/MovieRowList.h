#pragma once
// What the catalogue needs of the movie list it fills. The list (a view above
// the catalogue) implements it, so the catalogue never depends on a window.

#include <memory>
#include <string>

class MovieItem;

class MovieRowList {
public:
    /// Row columns.
    enum Column { kNameColumn = 0, kSizeColumn = 1, kFolderColumn = 2, kDateColumn = 3 };

    virtual ~MovieRowList() = default;

    /// Stops every thumbnail, gives every thumbnail window back and frees
    /// every row's MovieItem (the rows themselves stay).
    virtual void ReleaseAllItems() = 0;
    /// Removes every row.
    virtual void DeleteAllItems() = 0;
    /// Inserts a row before `index` with `text` in the name column and picture
    /// `image`; returns the new row's index, or -1.
    virtual int InsertItem(int index, const std::string& text, int image) = 0;
    /// Sets a column's text of a row.
    virtual void SetItemText(int index, int column, const std::string& text) = 0;
    /// Attaches a row's item data; the list owns it from now on.
    virtual void SetItemData(int index, std::unique_ptr<MovieItem> item) = 0;
};
