// The movie list and the files it shows: following the folder's changes,
// selecting a movie by name, dragging movies out, double-clicking one.

#include "browse/CFlashListView.h"

#include "browse/DesktopFileShell.h"
#include "browse/MovieItem.h"
#include "browse/MovieListModel.h"
#include "viewer/CFlashWnd.h"
#include "viewer/CShockwaveFlash.h"

#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>

#include <unordered_map>

namespace {

QString fromNative(const std::string& s)
{
    return QFile::decodeName(QByteArray::fromStdString(s));
}

// A drag shows the movie's picture as the thumbnail shows it now, no larger
// than a small icon of the file manager.
constexpr int kDragPicture = 96;

} // namespace

void CFlashListView::MergeRows(const std::vector<MovieFileRow>& files)
{
    std::unordered_map<QString, const MovieFileRow*> byName;
    for (const MovieFileRow& file : files)
        byName.emplace(fromNative(file.name), &file);

    bool changed = false;
    for (int row = rows_->rowCount() - 1; row >= 0; --row) {
        const QString name = rows_->Text(row, kNameColumn);
        const auto it = byName.find(name);
        if (it == byName.end()) {
            RemoveRowAt(row);
            changed = true;
            continue;
        }
        const MovieFileRow& file = *it->second;
        byName.erase(it);
        MovieItem* item = rows_->Item(row);
        const MovieItem now(file.name, file.sizeKey, file.folderText, file.timeKey);
        if (item && item->sortKeys == now.sortKeys)
            continue; // the same file as before: the row and its player stay as they are
        rows_->SetText(row, kSizeColumn, fromNative(file.sizeText));
        rows_->SetText(row, kFolderColumn, fromNative(file.folderText));
        rows_->SetText(row, kDateColumn, fromNative(file.dateText));
        if (item) {
            item->sortKeys = now.sortKeys;
            // The file was written anew: its thumbnail starts it again.
            if (item->thumbnail) {
                item->thumbnail->Load(RowPath(row));
                item->thumbnail->SetQuality(quality);
            }
        }
        changed = true;
    }

    // New files, in the folder's order.
    for (const MovieFileRow& file : files) {
        if (!byName.count(fromNative(file.name)))
            continue;
        auto item = std::make_unique<MovieItem>(file.name, file.sizeKey, file.folderText, file.timeKey);
        const int row = rows_->InsertRow(InsertionRow(*item), fromNative(file.name));
        rows_->SetText(row, kSizeColumn, fromNative(file.sizeText));
        rows_->SetText(row, kFolderColumn, fromNative(file.folderText));
        rows_->SetText(row, kDateColumn, fromNative(file.dateText));
        rows_->SetItem(row, std::move(item));
        changed = true;
    }
    if (!changed)
        return;
    Arrange();
    ReleaseHiddenThumbnails();
    viewport()->update();
}

bool CFlashListView::SelectItem(const std::string& name)
{
    const QString wanted = fromNative(name);
    for (int row = 0, n = rows_->rowCount(); row < n; ++row) {
        if (rows_->Text(row, kNameColumn) != wanted)
            continue;
        const QModelIndex index = rows_->index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
        return true;
    }
    return false;
}

FileShell* CFlashListView::fileShell()
{
    if (fileShell_)
        return fileShell_;
    if (!desktopShell_)
        desktopShell_ = std::make_unique<DesktopFileShell>();
    return desktopShell_.get();
}

void CFlashListView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList chosen = selectedIndexes();
    if (chosen.isEmpty())
        return;
    QMimeData* data = rows_->mimeData(chosen);
    if (!data)
        return;
    QDrag drag(this);
    drag.setMimeData(data);
    const CFlashWnd* thumbnail = Thumbnail(chosen.first().row());
    if (thumbnail && thumbnail->player && thumbnail->player->hasFrame()) {
        const QImage picture = thumbnail->player->frame().scaled(
            kDragPicture, kDragPicture, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        drag.setPixmap(QPixmap::fromImage(picture));
        drag.setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    }
    Q_UNUSED(supportedActions);
    ExecDrag(drag);
}

void CFlashListView::ExecDrag(QDrag& drag)
{
    // A copy (or a link) of the file: the list's own file never moves away.
    drag.exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

void CFlashListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && rows_->Item(index.row())) {
            event->accept();
            emit fullScreenRequested(RowPath(index.row()));
            return;
        }
    }
    QListView::mouseDoubleClickEvent(event);
}
