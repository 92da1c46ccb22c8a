#include "browse/MovieRowTable.h"

#include <algorithm>

void MovieRowTable::ReleaseAllItems()
{
    for (Row& row : rows_)
        row.item.reset();
}

void MovieRowTable::DeleteAllItems()
{
    rows_.clear();
}

int MovieRowTable::InsertItem(int index, const std::string& text, int image)
{
    index = std::clamp(index, 0, static_cast<int>(rows_.size()));
    Row row;
    row.texts[kNameColumn] = text;
    row.image = image;
    rows_.insert(rows_.begin() + index, std::move(row));
    return index;
}

void MovieRowTable::SetItemText(int index, int column, const std::string& text)
{
    if (index >= 0 && index < static_cast<int>(rows_.size()) && column >= 0 && column < 4)
        rows_[static_cast<size_t>(index)].texts[static_cast<size_t>(column)] = text;
}

void MovieRowTable::SetItemData(int index, std::unique_ptr<MovieItem> item)
{
    if (index >= 0 && index < static_cast<int>(rows_.size()))
        rows_[static_cast<size_t>(index)].item = std::move(item);
}
