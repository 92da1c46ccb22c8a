#include "browse/CFlashListView.h"

#include "browse/FileShell.h"
#include "browse/MovieListModel.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <cstdlib>

// ---- commands and the context menu ----------------------------------------

bool CFlashListView::OnCommand(int id)
{
    const int direction = sortKey <= 0 ? -1 : 1;
    switch (id) {
    case ID_VIEW_LARGEICONS:
        SetViewMode(LVS_ICON);
        break;
    case ID_VIEW_SMALLICONS:
        SetViewMode(LVS_SMALLICON);
        break;
    case ID_VIEW_LIST:
        SetViewMode(LVS_LIST);
        break;
    case ID_VIEW_DETAILS:
        SetViewMode(LVS_REPORT);
        break;
    case ID_SORT_NAME:
        SortBy(1 * direction);
        break;
    case ID_SORT_SIZE:
        SortBy(2 * direction);
        break;
    case ID_SORT_DIRECTORY:
        SortBy(3 * direction);
        break;
    case ID_SORT_DATE:
        SortBy(4 * direction);
        break;
    case ID_SORT_ASCENDING:
        if (sortKey < 0)
            SortBy(-sortKey);
        break;
    case ID_SORT_DESCENDING:
        if (sortKey > 0)
            SortBy(-sortKey);
        break;
    case ID_QUALITY_BEST:
        SetQuality(QStringLiteral("Best"));
        break;
    case ID_QUALITY_HIGH:
        SetQuality(QStringLiteral("High"));
        break;
    case ID_QUALITY_MEDIUM:
        SetQuality(QStringLiteral("Medium"));
        break;
    case ID_QUALITY_LOW:
        SetQuality(QStringLiteral("Low"));
        break;
    case ID_STOP_ALL:
        StopAll();
        break;
    case ID_PLAY_ALL:
        PlayAll();
        break;
    case ID_SHOW_IN_FILE_MANAGER:
    case ID_OPEN_WITH: {
        // The movie the menu was opened on; the command itself is the desktop's.
        const QString path = menuTarget_;
        if (path.isEmpty() || !fileShell())
            return false;
        if (id == ID_SHOW_IN_FILE_MANAGER)
            fileShell()->ShowInFileManager(path);
        else
            fileShell()->OpenWith(path);
        break;
    }
    default:
        return false;
    }
    emit commandHandled(id);
    return true;
}

std::unique_ptr<QMenu> CFlashListView::MakeContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("menu%1").arg(kContextMenuId));
    // The movie's own commands first, for the movie the menu was opened on.
    const bool onMovie = !menuTarget_.isEmpty();
    QAction* show = menu->addAction(QStringLiteral("Show in File Manager"));
    show->setData(ID_SHOW_IN_FILE_MANAGER);
    show->setEnabled(onMovie);
    QAction* openWith = menu->addAction(QStringLiteral("Open With..."));
    openWith->setData(ID_OPEN_WITH);
    openWith->setEnabled(onMovie);
    if (onMovie) {
        show->setStatusTip(menuTarget_);
        openWith->setStatusTip(menuTarget_);
    }
    menu->addSeparator();
    auto addGroup = [](QMenu* sub, std::initializer_list<std::pair<const char*, int>> items, int checkedId) {
        auto* group = new QActionGroup(sub);
        group->setExclusive(true);
        for (const auto& [text, id] : items) {
            QAction* a = sub->addAction(QString::fromLatin1(text));
            a->setData(id);
            a->setCheckable(true);
            a->setChecked(id == checkedId);
            group->addAction(a);
        }
    };

    static const int modeIds[4] = { ID_VIEW_LARGEICONS, ID_VIEW_DETAILS, ID_VIEW_SMALLICONS, ID_VIEW_LIST };
    QMenu* view = menu->addMenu(QStringLiteral("View"));
    addGroup(view,
        { { "Large Icons", ID_VIEW_LARGEICONS }, { "Small Icons", ID_VIEW_SMALLICONS },
            { "List", ID_VIEW_LIST }, { "Details", ID_VIEW_DETAILS } },
        modeIds[viewMode_ & 3]);

    int sortId = ID_SORT_NAME;
    switch (std::abs(sortKey)) {
    case 2:
        sortId = ID_SORT_SIZE;
        break;
    case 3:
        sortId = ID_SORT_DIRECTORY;
        break;
    case 4:
        sortId = ID_SORT_DATE;
        break;
    default:
        break;
    }
    QMenu* sort = menu->addMenu(QStringLiteral("Sort"));
    addGroup(sort,
        { { "by Name", ID_SORT_NAME }, { "by Date", ID_SORT_DATE }, { "by Size", ID_SORT_SIZE },
            { "by Directory", ID_SORT_DIRECTORY } },
        sortId);
    sort->addSeparator();
    QAction* ascending = sort->addAction(QStringLiteral("Ascending"));
    ascending->setData(ID_SORT_ASCENDING);
    ascending->setCheckable(true);
    ascending->setChecked(sortKey > 0);
    QAction* descending = sort->addAction(QStringLiteral("Descending"));
    descending->setData(ID_SORT_DESCENDING);
    descending->setCheckable(true);
    descending->setChecked(sortKey < 0);

    int qualityId = ID_QUALITY_MEDIUM;
    if (quality == QLatin1String("Best"))
        qualityId = ID_QUALITY_BEST;
    else if (quality == QLatin1String("High"))
        qualityId = ID_QUALITY_HIGH;
    else if (quality == QLatin1String("Low"))
        qualityId = ID_QUALITY_LOW;
    QMenu* qualityMenu = menu->addMenu(QStringLiteral("Quality"));
    addGroup(qualityMenu,
        { { "Best", ID_QUALITY_BEST }, { "High", ID_QUALITY_HIGH }, { "Medium", ID_QUALITY_MEDIUM },
            { "Low", ID_QUALITY_LOW } },
        qualityId);

    menu->addSeparator();
    menu->addAction(QStringLiteral("Stop All"))->setData(ID_STOP_ALL);
    menu->addAction(QStringLiteral("Play All"))->setData(ID_PLAY_ALL);
    return menu;
}

QAction* CFlashListView::TrackPopupMenu(QMenu& menu, const QPoint& globalPos)
{
    return menu.exec(globalPos);
}

QString CFlashListView::MenuTargetAt(const QPoint& pos) const
{
    const QModelIndex under = indexAt(pos);
    if (under.isValid() && rows_->Item(under.row()))
        return RowPath(under.row());
    // In empty space: the selected row, when there is one.
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isSelected(current) && rows_->Item(current.row()))
        return RowPath(current.row());
    return {};
}

void CFlashListView::OpenContextMenu(const QPoint& pos, const QPoint& globalPos)
{
    menuTarget_ = MenuTargetAt(pos);
    std::unique_ptr<QMenu> menu = MakeContextMenu();
    QPointer<CFlashListView> self(this);
    QAction* chosen = TrackPopupMenu(*menu, globalPos);
    if (self && chosen && chosen->data().isValid())
        OnCommand(chosen->data().toInt());
}

void CFlashListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The menu opens wherever the press is (a thumbnail's player passes
        // its right button on to here); the row under it is not selected.
        event->accept();
        OpenContextMenu(event->position().toPoint(), event->globalPosition().toPoint());
        return;
    }
    QListView::mousePressEvent(event);
}

void CFlashListView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The right button press has opened the menu already; the keyboard's
    // menu key opens it at the current row.
    if (event->reason() != QContextMenuEvent::Keyboard)
        return;
    const QModelIndex current = currentIndex();
    const QPoint at = current.isValid() ? BoxInViewport(current.row()).center() : QPoint(0, 0);
    OpenContextMenu(at, viewport()->mapToGlobal(at));
}
