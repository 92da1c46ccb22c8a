#include "app/MovieTreeRowList.h"

#include <QFile>
#include <QTreeWidget>

#include <algorithm>

MovieTreeRowList::MovieTreeRowList(QTreeWidget* tree)
    : tree_(tree)
{
    tree_->setColumnCount(4);
    tree_->setHeaderLabels({"Name", "Size", "Directory", "Last Modified"});
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
}

void MovieTreeRowList::ReleaseAllItems()
{
    for (auto& item : items_)
        item.reset();
}

void MovieTreeRowList::DeleteAllItems()
{
    tree_->clear();
    items_.clear();
}

int MovieTreeRowList::InsertItem(int index, const std::string& text, int /*image*/)
{
    index = std::clamp(index, 0, tree_->topLevelItemCount());
    auto* row = new QTreeWidgetItem;
    // File names are bytes; shown in the locale's encoding, as the file
    // system names them.
    row->setText(kNameColumn, QFile::decodeName(QByteArray::fromStdString(text)));
    row->setTextAlignment(kSizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    tree_->insertTopLevelItem(index, row);
    items_.insert(items_.begin() + index, nullptr);
    return index;
}

void MovieTreeRowList::SetItemText(int index, int column, const std::string& text)
{
    if (QTreeWidgetItem* row = tree_->topLevelItem(index))
        row->setText(column, QFile::decodeName(QByteArray::fromStdString(text)));
}

void MovieTreeRowList::SetItemData(int index, std::unique_ptr<MovieItem> item)
{
    if (index >= 0 && index < static_cast<int>(items_.size()))
        items_[static_cast<size_t>(index)] = std::move(item);
}

const MovieItem* MovieTreeRowList::ItemData(int index) const
{
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(index)].get() : nullptr;
}
