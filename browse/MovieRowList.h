#pragma once
// What the catalogue needs of the movie list it fills. The list (a view above
// the catalogue) implements it, so the catalogue never depends on a window.

#include "browse/MovieFileRow.h"

#include <memory>
#include <string>
#include <vector>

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

    /// Inserts the file's row before `index` with its texts and its
    /// MovieItem; returns the row's index, or -1.
    int InsertRow(int index, const MovieFileRow& file);

    /// Brings the rows up to the folder's files now (`files`, in the file
    /// system's order). A list that can keep what it shows keeps it: rows of
    /// files that are still there keep their selection and their thumbnails,
    /// rows of files that are gone are removed and new files get rows. The
    /// default lists the files afresh.
    virtual void MergeRows(const std::vector<MovieFileRow>& files);
    /// Selects the row showing the file `name` (its exact name) as a click
    /// would, and brings it into view. False when no row shows it, or the list
    /// has no selection (the default).
    virtual bool SelectItem(const std::string& name);
};
