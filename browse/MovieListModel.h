#pragma once
// The rows of the movie list: four column texts and the row's MovieItem,
// which the list owns. Rows stay in insertion order until the list sorts them.

#include "browse/MovieItem.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class MovieListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 4;

    explicit MovieListModel(QObject* parent = nullptr);
    ~MovieListModel() override;

    /// Inserts a row before `index` (clamped to the row count); returns its index.
    int InsertRow(int index, const QString& name);
    void SetText(int row, int column, const QString& text);
    QString Text(int row, int column) const;
    /// Attaches the row's item; a previous one is freed.
    void SetItem(int row, std::unique_ptr<MovieItem> item);
    MovieItem* Item(int row) const;
    /// Detaches and frees the row's item.
    void FreeItem(int row);
    void RemoveRow(int row);
    void RemoveAll();
    /// Reorders the rows by `less` on their items (rows without an item sort
    /// last, in their order); selections and the current row follow their rows.
    void SortRows(const std::function<bool(const MovieItem*, const MovieItem*)>& less);
    /// The first row whose name text equals `name`, ignoring case; -1 when none.
    int FindRow(const QString& name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// A drag of rows carries their files: file URLs ("text/uri-list", which
    /// file managers, mail programs and browsers take) and the full paths as
    /// text, one a line.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    struct Row {
        std::array<QString, kColumnCount> texts;
        std::unique_ptr<MovieItem> item;
    };
    bool valid(int row) const { return row >= 0 && row < static_cast<int>(rows_.size()); }
    std::vector<Row> rows_;
};
