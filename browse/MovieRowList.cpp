#include "browse/MovieRowList.h"

#include "browse/MovieItem.h"

int MovieRowList::InsertRow(int index, const MovieFileRow& file)
{
    const int row = InsertItem(index, file.name, 0);
    if (row < 0)
        return row;
    SetItemText(row, kSizeColumn, file.sizeText);
    SetItemText(row, kFolderColumn, file.folderText);
    SetItemText(row, kDateColumn, file.dateText);
    SetItemData(row, std::make_unique<MovieItem>(file.name, file.sizeKey, file.folderText, file.timeKey));
    return row;
}

void MovieRowList::MergeRows(const std::vector<MovieFileRow>& files)
{
    ReleaseAllItems();
    DeleteAllItems();
    int row = 0;
    for (const MovieFileRow& file : files)
        InsertRow(row++, file);
}

bool MovieRowList::SelectItem(const std::string&)
{
    return false;
}
