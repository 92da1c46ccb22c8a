#include "browse/MovieListModel.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <numeric>
#include <set>

MovieListModel::MovieListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

MovieListModel::~MovieListModel() = default;

int MovieListModel::InsertRow(int index, const QString& name)
{
    index = std::clamp(index, 0, static_cast<int>(rows_.size()));
    beginInsertRows({}, index, index);
    Row row;
    row.texts[0] = name;
    rows_.insert(rows_.begin() + index, std::move(row));
    endInsertRows();
    return index;
}

void MovieListModel::SetText(int row, int column, const QString& text)
{
    if (!valid(row) || column < 0 || column >= kColumnCount)
        return;
    rows_[static_cast<std::size_t>(row)].texts[static_cast<std::size_t>(column)] = text;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, { Qt::DisplayRole });
}

QString MovieListModel::Text(int row, int column) const
{
    if (!valid(row) || column < 0 || column >= kColumnCount)
        return {};
    return rows_[static_cast<std::size_t>(row)].texts[static_cast<std::size_t>(column)];
}

void MovieListModel::SetItem(int row, std::unique_ptr<MovieItem> item)
{
    if (valid(row))
        rows_[static_cast<std::size_t>(row)].item = std::move(item);
}

MovieItem* MovieListModel::Item(int row) const
{
    return valid(row) ? rows_[static_cast<std::size_t>(row)].item.get() : nullptr;
}

void MovieListModel::FreeItem(int row)
{
    if (valid(row))
        rows_[static_cast<std::size_t>(row)].item.reset();
}

void MovieListModel::RemoveRow(int row)
{
    if (!valid(row))
        return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void MovieListModel::RemoveAll()
{
    if (rows_.empty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void MovieListModel::SortRows(const std::function<bool(const MovieItem*, const MovieItem*)>& less)
{
    const int n = static_cast<int>(rows_.size());
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const MovieItem* x = rows_[static_cast<std::size_t>(a)].item.get();
        const MovieItem* y = rows_[static_cast<std::size_t>(b)].item.get();
        if (!x || !y)
            return x && !y;
        return less(x, y);
    });
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(static_cast<std::size_t>(n));
    std::vector<Row> sorted;
    sorted.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        newRowOf[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = i;
        sorted.push_back(std::move(rows_[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]));
    }
    rows_ = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newRowOf[static_cast<std::size_t>(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int MovieListModel::FindRow(const QString& name) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].texts[0].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int MovieListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int MovieListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant MovieListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !valid(index.row()))
        return {};
    if (role == Qt::DisplayRole)
        return Text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return index.column() == 1 ? int(Qt::AlignRight | Qt::AlignVCenter)
                                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant MovieListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    static const char* const headers[kColumnCount] = { "Name", "Size", "Directory", "Last Modified" };
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(headers[section]);
    if (role == Qt::TextAlignmentRole)
        return section == 1 ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags MovieListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Item(index.row()))
        f |= Qt::ItemIsDragEnabled; // a row with a movie behind it
    return f;
}

QStringList MovieListModel::mimeTypes() const
{
    return { QStringLiteral("text/uri-list"), QStringLiteral("text/plain") };
}

QMimeData* MovieListModel::mimeData(const QModelIndexList& indexes) const
{
    std::set<int> rows;
    for (const QModelIndex& i : indexes)
        if (i.isValid() && valid(i.row()) && Item(i.row()))
            rows.insert(i.row());
    if (rows.empty())
        return nullptr;
    QList<QUrl> urls;
    QStringList paths;
    for (const int row : rows) {
        // The folder column ends with '/': folder and name make the full path.
        const QString path = Text(row, 2) + Text(row, 0);
        urls.append(QUrl::fromLocalFile(path));
        paths.append(path);
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    data->setText(paths.join(QLatin1Char('\n')));
    return data;
}

Qt::DropActions MovieListModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::LinkAction;
}
