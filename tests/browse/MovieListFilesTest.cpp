// The movie list and the files behind its rows: following a folder's changes
// without listing it afresh, selecting a movie by name, dragging movies out,
// double-clicking one, and the menu that a thumbnail's right button opens.

#include "tests/support/BrowseMovies.h"
#include "tests/support/BrowseTestEnv.h"

#include "app/SettingsStore.h"
#include "browse/CFlashListView.h"
#include "browse/FileShell.h"
#include "browse/FolderNode.h"
#include "browse/ListFolder.h"
#include "browse/MovieItem.h"
#include "browse/MovieListModel.h"
#include "browse/MovieLoadTarget.h"
#include "viewer/CFlashWnd.h"
#include "viewer/CShockwaveFlash.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <functional>
#include <sys/time.h>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace {

using browsetest::makeScratchFolder;

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Loads : MovieLoadTarget {
    QStringList paths;
    void LoadMovie(const QString& path) override { paths.append(path); }
};

struct ShellCalls : FileShell {
    QStringList shown, opened;
    void ShowInFileManager(const QString& path) override { shown.append(path); }
    void OpenWith(const QString& path) override { opened.append(path); }
};

// A list whose menus and drags are looked at instead of run: the menu's
// items, and the drag's data, are recorded.
class WatchedList : public CFlashListView {
public:
    struct Menu {
        QStringList items; // top-level texts, in order
        QStringList disabled; // top-level texts of greyed items
        QString objectName;
        QString target;
    };
    std::vector<Menu> menus;
    int answer = 0;
    std::vector<QStringList> drags; // the file URLs of each drag
    std::vector<bool> dragPictures;

protected:
    QAction* TrackPopupMenu(QMenu& menu, const QPoint&) override
    {
        Menu seen;
        seen.objectName = menu.objectName();
        seen.target = menuTarget();
        QAction* chosen = nullptr;
        std::function<void(QMenu&)> find = [&](QMenu& m) {
            for (QAction* a : m.actions()) {
                if (a->menu())
                    find(*a->menu());
                else if (answer && a->data().toInt() == answer)
                    chosen = a;
            }
        };
        find(menu);
        for (QAction* a : menu.actions()) {
            if (a->isSeparator())
                continue;
            seen.items.append(a->text());
            if (!a->isEnabled())
                seen.disabled.append(a->text());
        }
        menus.push_back(seen);
        return chosen;
    }
    void ExecDrag(QDrag& drag) override
    {
        QStringList urls;
        for (const QUrl& url : drag.mimeData()->urls())
            urls.append(url.toString());
        drags.push_back(urls);
        dragPictures.push_back(!drag.pixmap().isNull());
    }
};

class MovieListFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsStore().SetDirectoryView(-1);
        SettingsStore().SetAutoPlay(1);
        folder = makeScratchFolder();
        list = std::make_unique<WatchedList>();
        list->setFrameShape(QFrame::NoFrame);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setMovieLoadTarget(&loads);
        list->setFileShell(&shell);
    }
    void TearDown() override { list.reset(); }

    QString write(const QString& name, int frames = 24)
    {
        const QString path = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(browsetest::writeMovingSquare(path.toStdString(), frames));
        return path;
    }
    void listFolder()
    {
        std::optional<FolderNode> node = FolderNode::ForPath(folder.toStdString());
        ASSERT_TRUE(node);
        ASSERT_TRUE(ListFolder(*node, list.get(), nullptr));
    }
    void refresh() { RefreshFolder((folder + QLatin1Char('/')).toStdString(), list.get()); }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out.append(list->GetItemText(r, 0));
        return out;
    }
    int rowOf(const QString& name) const { return static_cast<int>(names().indexOf(name)); }
    void showCells(int columns, int rows)
    {
        const QSize cell = list->gridSize();
        list->resize(columns * cell.width() + 10, rows * cell.height());
        list->show();
        paint();
    }
    void paint() { list->viewport()->grab(); }
    void select(const QString& name) { list->setCurrentIndex(list->model()->index(rowOf(name), 0)); }
    CShockwaveFlash* playerOf(const QString& name) const
    {
        CFlashWnd* w = list->Thumbnail(rowOf(name));
        return w ? w->player : nullptr;
    }

    QString folder;
    Loads loads;
    ShellCalls shell;
    std::unique_ptr<WatchedList> list;
};

// ---- following the folder ------------------------------------------------------

TEST_F(MovieListFiles, AddedFileGetsARowAndTheOthersKeepSelectionAndPlayers)
{
    for (const char* n : { "a.swf", "c.swf", "e.swf" })
        write(QString::fromLatin1(n));
    listFolder();
    list->SortBy(1);
    showCells(4, 2);
    select(QStringLiteral("c.swf"));
    ASSERT_EQ(loads.paths.size(), 1);
    std::map<QString, QPointer<CShockwaveFlash>> before;
    for (const QString& n : names()) {
        ASSERT_NE(playerOf(n), nullptr) << n.toStdString();
        before[n] = playerOf(n);
    }

    write(QStringLiteral("b.swf"));
    write(QStringLiteral("notes.txt"));
    refresh();
    paint();
    // Sorted by name before: the new movie goes to its place in that order.
    EXPECT_EQ(names(), (QStringList { "a.swf", "b.swf", "c.swf", "e.swf" }));
    EXPECT_EQ(list->GetItemText(rowOf("b.swf"), 2), folder + "/");
    ASSERT_NE(list->GetItemData(rowOf("b.swf")), nullptr);
    EXPECT_EQ(list->GetItemData(rowOf("b.swf"))->SortField(MovieItem::kName), "b.swf");
    for (const auto& [name, player] : before) {
        EXPECT_FALSE(player.isNull()) << name.toStdString() << ": its player was not made anew";
        EXPECT_EQ(playerOf(name), player.data()) << name.toStdString();
    }
    EXPECT_NE(playerOf("b.swf"), nullptr) << "the new row on screen gets a player";
    EXPECT_EQ(list->currentIndex().row(), rowOf("c.swf"));
    EXPECT_TRUE(list->selectionModel()->isSelected(list->currentIndex()));
    EXPECT_EQ(loads.paths.size(), 1) << "the viewer is not asked to load anything again";
}

TEST_F(MovieListFiles, UnsortedListTakesNewFilesAtTheEnd)
{
    write(QStringLiteral("m.swf"));
    write(QStringLiteral("z.swf"));
    listFolder();
    const QStringList first = names();
    write(QStringLiteral("a.swf"));
    refresh();
    EXPECT_EQ(names(), first + QStringList { "a.swf" });
}

TEST_F(MovieListFiles, RemovedAndRenamedFiles)
{
    for (const char* n : { "a.swf", "b.swf", "c.swf", "d.swf" })
        write(QString::fromLatin1(n));
    listFolder();
    list->SortBy(1);
    showCells(4, 2);
    select(QStringLiteral("d.swf"));
    const QPointer<CShockwaveFlash> dPlayer = playerOf("d.swf");
    const int inUse = list->thumbnailPool.InUseCount();

    ASSERT_TRUE(QFile::remove(folder + "/b.swf"));
    ASSERT_TRUE(QFile::rename(folder + "/c.swf", folder + "/aa.swf"));
    refresh();
    paint();
    EXPECT_EQ(names(), (QStringList { "a.swf", "aa.swf", "d.swf" }));
    EXPECT_EQ(list->thumbnailPool.InUseCount(), inUse - 1) << "the gone rows gave their players back";
    EXPECT_EQ(playerOf("d.swf"), dPlayer.data());
    EXPECT_EQ(list->currentIndex().row(), rowOf("d.swf")) << "the selection stays on its movie";
    EXPECT_EQ(list->Thumbnail(rowOf("aa.swf"))->GetMoviePath(), folder + "/aa.swf");

    // The selected movie goes: no neighbour is selected in its place.
    ASSERT_TRUE(QFile::remove(folder + "/d.swf"));
    refresh();
    EXPECT_EQ(names(), (QStringList { "a.swf", "aa.swf" }));
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(loads.paths, QStringList { folder + "/d.swf" });
    EXPECT_EQ(list->selectedMoviePath, folder + "/d.swf") << "it still names the movie selected last";
}

TEST_F(MovieListFiles, RewrittenFileGetsNewTextsAndOnlyItsThumbnailStartsAgain)
{
    write(QStringLiteral("a.swf"));
    const QString b = write(QStringLiteral("b.swf"));
    listFolder();
    list->SortBy(1);
    showCells(4, 1);
    const QPointer<CShockwaveFlash> aPlayer = playerOf("a.swf");
    const QPointer<CShockwaveFlash> bPlayer = playerOf("b.swf");
    ASSERT_TRUE(aPlayer && bPlayer);

    ASSERT_TRUE(browsetest::writeMovingSquare(b.toStdString(), 400));
    const struct timeval times[2] = { { 1500000000, 0 }, { 1500000000, 0 } };
    ASSERT_EQ(::utimes(QFile::encodeName(b).constData(), times), 0);
    refresh();
    EXPECT_EQ(list->GetItemText(rowOf("b.swf"), 3), QString::fromStdString(MovieDateText(1500000000)));
    EXPECT_EQ(list->GetItemData(rowOf("b.swf"))->SortField(MovieItem::kTime), "1500000000");
    EXPECT_EQ(playerOf("a.swf"), aPlayer.data()) << "the unchanged movie plays on";
    EXPECT_TRUE(bPlayer.isNull()) << "the rewritten movie is loaded again";
    ASSERT_NE(playerOf("b.swf"), nullptr);
    EXPECT_EQ(playerOf("b.swf")->GetTotalFrames(), 400);
}

TEST_F(MovieListFiles, NothingChangedLeavesEverythingAsItWas)
{
    write(QStringLiteral("a.swf"));
    listFolder();
    showCells(2, 1);
    const QPointer<CShockwaveFlash> player = playerOf("a.swf");
    QSignalSpy resets(list->rowModel(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(list->rowModel(), &QAbstractItemModel::rowsInserted);
    refresh();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(playerOf("a.swf"), player.data());
}

TEST_F(MovieListFiles, FolderThatWentLeavesNoRows)
{
    write(QStringLiteral("a.swf"));
    listFolder();
    showCells(2, 1);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    refresh();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->thumbnailPool.InUseCount(), 0);
}

TEST_F(MovieListFiles, SelectItemSelectsByExactNameAndLoadsTheViewer)
{
    write(QStringLiteral("Intro.swf"));
    write(QStringLiteral("intro.swf"));
    listFolder();
    EXPECT_TRUE(list->SelectItem("intro.swf"));
    EXPECT_EQ(list->GetItemText(list->currentIndex().row(), 0), "intro.swf");
    EXPECT_EQ(loads.paths, QStringList { folder + "/intro.swf" });
    EXPECT_FALSE(list->SelectItem("INTRO.SWF"));
    EXPECT_FALSE(list->SelectItem("missing.swf"));
    EXPECT_EQ(loads.paths.size(), 1);
}

// ---- dragging out ----------------------------------------------------------------

TEST_F(MovieListFiles, DragDataIsTheFileUrlAndPath)
{
    const QString path = write(QStringLiteral("with blank & #.swf"));
    listFolder();
    const QModelIndex row = list->model()->index(0, 0);
    EXPECT_TRUE(list->model()->flags(row) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(list->rowModel()->mimeTypes().contains("text/uri-list"));
    std::unique_ptr<QMimeData> data(list->rowModel()->mimeData({ row }));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(data->urls()[0], QUrl::fromLocalFile(path));
    EXPECT_EQ(data->urls()[0].toLocalFile(), path);
    EXPECT_TRUE(data->data("text/uri-list").startsWith("file:///"));
    EXPECT_EQ(data->text(), path);
    EXPECT_EQ(list->rowModel()->supportedDragActions() & Qt::MoveAction, 0) << "the file is never moved away";
}

TEST_F(MovieListFiles, DraggingAThumbnailStartsADragOfItsMovie)
{
    const QString path = write(QStringLiteral("a.swf"));
    listFolder();
    showCells(2, 1);
    CFlashWnd* thumb = list->Thumbnail(0);
    ASSERT_NE(thumb, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumb->player->hasFrame(); }, 3000));
    CShockwaveFlash* player = thumb->player;
    const QPoint start(40, 40);
    QMouseEvent down(
        QEvent::MouseButtonPress, start, player->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(player, &down);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = start + QPoint(step * 10, step * 5);
        QMouseEvent move(QEvent::MouseMove, at, player->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(player, &move);
        pump(5);
    }
    ASSERT_EQ(list->drags.size(), 1u);
    EXPECT_EQ(list->drags[0], QStringList { QUrl::fromLocalFile(path).toString() });
    EXPECT_TRUE(list->dragPictures[0]) << "the drag shows the thumbnail's picture";
    EXPECT_EQ(list->selectedMoviePath, path) << "the press selected the row as a click does";
}

TEST_F(MovieListFiles, MovingOverAThumbnailWithoutAPressDragsNothing)
{
    write(QStringLiteral("a.swf"));
    listFolder();
    showCells(2, 1);
    CShockwaveFlash* player = list->Thumbnail(0)->player;
    for (int step = 1; step <= 4; ++step) {
        const QPoint at(10 + step * 10, 20);
        QMouseEvent move(QEvent::MouseMove, at, player->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(player, &move);
    }
    pump(20);
    EXPECT_TRUE(list->drags.empty());
}

// ---- double-click ----------------------------------------------------------------

TEST_F(MovieListFiles, DoubleClickOnAThumbnailOrALabelAsksForFullScreen)
{
    const QString path = write(QStringLiteral("a.swf"));
    listFolder();
    showCells(2, 1);
    QSignalSpy asked(list.get(), &CFlashListView::fullScreenRequested);
    CShockwaveFlash* player = list->Thumbnail(0)->player;
    // A double-click comes as a click, then the second press as a double-click.
    QTest::mouseClick(player, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseDClick(player, Qt::LeftButton, {}, QPoint(30, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.count() == 1; }, 1000));
    EXPECT_EQ(loads.paths, QStringList { path });
    EXPECT_EQ(asked[0][0].toString(), path);
    EXPECT_EQ(list->selectedMoviePath, path);

    // On the row's name below the picture, too.
    const QRect cell = list->visualRect(list->model()->index(0, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(cell.center().x(), cell.bottom() - 4));
    ASSERT_EQ(asked.count(), 2);
    // In empty space, nothing.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->viewport()->width() - 3, 3));
    EXPECT_EQ(asked.count(), 2);
}

// ---- the menu --------------------------------------------------------------------

TEST_F(MovieListFiles, RightClickOnAThumbnailOpensTheListMenuForItsMovie)
{
    write(QStringLiteral("a.swf"));
    const QString b = write(QStringLiteral("b.swf"));
    listFolder();
    list->SortBy(1);
    showCells(4, 1);
    select(QStringLiteral("a.swf"));
    const QPointer<CShockwaveFlash> player = playerOf("b.swf");
    ASSERT_TRUE(player);

    QTest::mouseClick(player, Qt::RightButton, {}, QPoint(30, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->menus.size() == 1; }, 1000));
    const WatchedList::Menu onThumb = list->menus[0];
    EXPECT_EQ(onThumb.objectName, "menu130");
    EXPECT_EQ(onThumb.target, b) << "the thumbnail's own movie";
    EXPECT_TRUE(onThumb.disabled.isEmpty());
    EXPECT_EQ(list->GetItemText(list->currentIndex().row(), 0), "a.swf") << "the row is not selected first";

    // The same menu as in empty space of the list.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(list->viewport()->width() - 3, 3));
    ASSERT_EQ(list->menus.size(), 2u);
    EXPECT_EQ(list->menus[1].items, onThumb.items);
    EXPECT_EQ(list->menus[1].target, folder + "/a.swf") << "in empty space: the selected movie";
    for (const char* item :
        { "Show in File Manager", "Open With...", "View", "Sort", "Quality", "Stop All", "Play All" })
        EXPECT_TRUE(onThumb.items.contains(QString::fromLatin1(item))) << item;
}

TEST_F(MovieListFiles, FileCommandsGoToTheDesktopForTheMenusMovie)
{
    write(QStringLiteral("a.swf"));
    const QString b = write(QStringLiteral("b.swf"));
    listFolder();
    list->SortBy(1);
    showCells(4, 1);
    const QRect bCell = list->visualRect(list->model()->index(rowOf("b.swf"), 0));
    const QPoint onB(bCell.center().x(), bCell.bottom() - 4);
    list->answer = CFlashListView::ID_SHOW_IN_FILE_MANAGER;
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, onB);
    list->answer = CFlashListView::ID_OPEN_WITH;
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, onB);
    EXPECT_EQ(shell.shown, QStringList { b });
    EXPECT_EQ(shell.opened, QStringList { b });
}

TEST_F(MovieListFiles, FileCommandsAreGreyedWithoutAMovie)
{
    write(QStringLiteral("a.swf"));
    listFolder();
    showCells(4, 1);
    list->answer = CFlashListView::ID_SHOW_IN_FILE_MANAGER;
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(list->viewport()->width() - 3, 3));
    ASSERT_EQ(list->menus.size(), 1u);
    EXPECT_TRUE(list->menus[0].target.isEmpty());
    EXPECT_EQ(list->menus[0].disabled, (QStringList { "Show in File Manager", "Open With..." }));
    EXPECT_FALSE(list->OnCommand(CFlashListView::ID_SHOW_IN_FILE_MANAGER));
    EXPECT_TRUE(shell.shown.isEmpty());
}

TEST_F(MovieListFiles, MenuKeyOpensTheMenuForTheCurrentRow)
{
    write(QStringLiteral("a.swf"));
    const QString b = write(QStringLiteral("b.swf"));
    listFolder();
    list->SortBy(1);
    showCells(4, 1);
    select(QStringLiteral("b.swf"));
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), list->viewport()->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(list->viewport(), &key);
    ASSERT_EQ(list->menus.size(), 1u);
    EXPECT_EQ(list->menus[0].target, b);
    // A right button's own context event opens nothing more: its press did.
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(5, 5), list->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list->viewport(), &mouse);
    EXPECT_EQ(list->menus.size(), 1u);
}

TEST_F(MovieListFiles, MenuCommandThatReleasesTheClickedThumbnailIsSafe)
{
    // "Details" re-lays the rows and gives players back: the thumbnail whose
    // right button opened the menu may be one of them.
    for (int i = 0; i < 6; ++i)
        write(QStringLiteral("m%1.swf").arg(i));
    listFolder();
    list->SortBy(1);
    showCells(3, 2);
    const QPointer<CFlashWnd> last = list->Thumbnail(5);
    ASSERT_TRUE(last);
    list->answer = CFlashListView::ID_VIEW_DETAILS;
    QTest::mouseClick(last->player, Qt::RightButton, {}, QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->GetViewMode() == CFlashListView::LVS_REPORT; }, 1000));
    paint();
    pump(20);
    EXPECT_EQ(list->menus.size(), 1u);
}

} // namespace
