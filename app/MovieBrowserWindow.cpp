#include "app/MovieBrowserWindow.h"

#include "app/SettingsStore.h"
#include "browse/CDirTreeControlBar.h"
#include "browse/CFlashListView.h"
#include "controls/CDialogBarEnh.h"
#include "viewer/CFlashControlBar.h"

#include <QCloseEvent>
#include <QFile>
#include <QMenuBar>

MovieBrowserWindow::MovieBrowserWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Kelvane"));
    list_ = new CFlashListView(this);
    list_->setMovieLoadTarget(this);
    setCentralWidget(list_);
    createBars();
    createMenus();
    resize(1280, 800);
}

MovieBrowserWindow::~MovieBrowserWindow() = default;

void MovieBrowserWindow::createBars()
{
    viewerBar_ = new CFlashControlBar(this);
    viewerBar_->CreateBar(QStringLiteral("Flash Viewer"), this, kViewerBarId, CBRS_ALIGN_LEFT);
    explorerBar_ = new CDirTreeControlBar(this);
    explorerBar_->CreateBar(QStringLiteral("Directory Explorer"), this, kExplorerBarId, CBRS_ALIGN_LEFT);
    // The explorer stands above the viewer in one column on the left.
    splitDockWidget(explorerBar_, viewerBar_, Qt::Vertical);
    explorerBar_->frameWnd.setActiveView(list_);
}

void MovieBrowserWindow::createMenus()
{
    struct Item {
        const char* text;
        int id;
    };
    auto addItems = [this](QMenu* menu, std::initializer_list<Item> items) {
        for (const Item& item : items) {
            const int id = item.id;
            menu->addAction(QString::fromLatin1(item.text), this, [this, id] { list_->OnCommand(id); });
        }
    };
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    addItems(view,
        { { "Large Icons", CFlashListView::ID_VIEW_LARGEICONS },
            { "Small Icons", CFlashListView::ID_VIEW_SMALLICONS }, { "List", CFlashListView::ID_VIEW_LIST },
            { "Details", CFlashListView::ID_VIEW_DETAILS } });
    QMenu* sort = view->addMenu(QStringLiteral("Sort"));
    addItems(sort,
        { { "by Name", CFlashListView::ID_SORT_NAME }, { "by Date", CFlashListView::ID_SORT_DATE },
            { "by Size", CFlashListView::ID_SORT_SIZE },
            { "by Directory", CFlashListView::ID_SORT_DIRECTORY } });
    sort->addSeparator();
    addItems(sort,
        { { "Ascending", CFlashListView::ID_SORT_ASCENDING },
            { "Descending", CFlashListView::ID_SORT_DESCENDING } });
    QMenu* quality = view->addMenu(QStringLiteral("Quality"));
    addItems(quality,
        { { "Best", CFlashListView::ID_QUALITY_BEST }, { "High", CFlashListView::ID_QUALITY_HIGH },
            { "Medium", CFlashListView::ID_QUALITY_MEDIUM }, { "Low", CFlashListView::ID_QUALITY_LOW } });
    view->addSeparator();
    addItems(
        view, { { "Stop All", CFlashListView::ID_STOP_ALL }, { "Play All", CFlashListView::ID_PLAY_ALL } });
    view->addSeparator();
    view->addAction(explorerBar_->toggleViewAction());
    view->addAction(viewerBar_->toggleViewAction());
}

void MovieBrowserWindow::LoadMovie(const QString& path)
{
    viewerBar_->LoadMovie(path);
}

void MovieBrowserWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!opened_) {
        opened_ = true;
        openStartFolder();
        explorerBar_->LoadSizes(QStringLiteral("DirTreeBar"));
        viewerBar_->LoadSizes(QStringLiteral("PreviewBar"));
    }
}

void MovieBrowserWindow::openStartFolder()
{
    QString folder = startFolder_;
    if (folder.isEmpty())
        folder = QFile::decodeName(QByteArray::fromStdString(SettingsStore().GetLastDirectory()));
    if (!folder.isEmpty())
        explorerBar_->frameWnd.GoToFolder(folder);
}

void MovieBrowserWindow::closeEvent(QCloseEvent* event)
{
    list_->ReleaseAllItems();
    SettingsStore().SetDirectoryView(list_->GetViewMode());
    explorerBar_->SaveSizes(QStringLiteral("DirTreeBar"));
    viewerBar_->SaveSizes(QStringLiteral("PreviewBar"));
    QMainWindow::closeEvent(event);
}
