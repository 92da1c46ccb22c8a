#include "BrowseMovies.h"
#include "BrowseTestEnv.h"

#include "app/MovieBrowserWindow.h"
#include "app/SettingsStore.h"
#include "browse/CDirTreeControlBar.h"
#include "browse/CFlashListView.h"
#include "viewer/CFlashControlBar.h"

#include <QCloseEvent>
#include <QDir>

namespace {

QString moviesFolder()
{
    const QString folder = browsetest::makeScratchFolder() + QStringLiteral("/Movies");
    QDir().mkpath(folder);
    for (const char* name : { "one.swf", "two.swf", "three.swf" })
        EXPECT_TRUE(
            browsetest::writeMovingSquare((folder + QLatin1Char('/') + QLatin1String(name)).toStdString()));
    return folder;
}

TEST(MovieBrowserWindow, OpensAtTheLastFolderAndPlaysTheSelectedMovie)
{
    const QString folder = moviesFolder();
    SettingsStore().SetLastDirectory(folder.toStdString());
    SettingsStore().SetDirectoryView(-1);
    MovieBrowserWindow window;
    window.show();
    CFlashListView* list = window.list();
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(window.explorerBar()->frameWnd.GetCurrentFolder(), folder + QLatin1Char('/'));
    EXPECT_EQ(
        window.explorerBar()->frameWnd.treeModel()->folderPath(window.explorerBar()->frameWnd.selectedItem()),
        folder);

    list->setCurrentIndex(list->model()->index(1, 0));
    const QString chosen = folder + QLatin1Char('/') + list->GetItemText(1, 0);
    EXPECT_EQ(list->selectedMoviePath, chosen);
    EXPECT_EQ(window.viewerBar()->flashWnd.GetMoviePath(), chosen);
}

TEST(MovieBrowserWindow, StoresTheViewModeWhenItCloses)
{
    const QString folder = moviesFolder();
    SettingsStore().SetLastDirectory(folder.toStdString());
    SettingsStore().SetDirectoryView(-1);
    {
        MovieBrowserWindow window;
        window.show();
        window.list()->OnCommand(CFlashListView::ID_VIEW_DETAILS);
        window.close();
        EXPECT_EQ(SettingsStore().GetDirectoryView(), 1);
        EXPECT_EQ(window.list()->thumbnailPool.InUseCount(), 0); // the rows gave their players back
    }
    MovieBrowserWindow next;
    EXPECT_EQ(next.list()->GetViewMode(), CFlashListView::LVS_REPORT);
}

TEST(MovieBrowserWindow, AFolderGivenAtStartWinsOverTheStoredOne)
{
    const QString stored = moviesFolder();
    const QString given = browsetest::makeScratchFolder();
    SettingsStore().SetLastDirectory(stored.toStdString());
    MovieBrowserWindow window;
    window.setStartFolder(given);
    window.show();
    EXPECT_EQ(window.list()->GetItemCount(), 0);
    EXPECT_EQ(window.explorerBar()->frameWnd.GetCurrentFolder(), given + QLatin1Char('/'));
    EXPECT_EQ(QString::fromStdString(SettingsStore().GetLastDirectory()), given);
}

} // namespace
