#pragma once
// A movie row list shown in a plain tree widget: one line per movie with its
// name, size, folder and date.

#include "browse/MovieItem.h"
#include "browse/MovieRowList.h"

#include <memory>
#include <vector>

class QTreeWidget;

class MovieTreeRowList : public MovieRowList {
public:
    /// The tree gets the four column headers; it is not owned.
    explicit MovieTreeRowList(QTreeWidget* tree);

    void ReleaseAllItems() override;
    void DeleteAllItems() override;
    int InsertItem(int index, const std::string& text, int image) override;
    void SetItemText(int index, int column, const std::string& text) override;
    void SetItemData(int index, std::unique_ptr<MovieItem> item) override;

    /// The item data of a row, or nullptr.
    const MovieItem* ItemData(int index) const;

private:
    QTreeWidget* tree_;
    std::vector<std::unique_ptr<MovieItem>> items_;  // parallel to the rows
};
