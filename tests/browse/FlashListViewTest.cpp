#include "tests/support/BrowseMovies.h"
#include "tests/support/BrowseTestEnv.h"

#include "app/SettingsStore.h"
#include "browse/CFlashListView.h"
#include "browse/FolderNode.h"
#include "browse/ListFolder.h"
#include "browse/MovieItem.h"
#include "browse/MovieListModel.h"
#include "browse/MovieLoadTarget.h"
#include "viewer/CFlashWnd.h"
#include "viewer/CShockwaveFlash.h"
#include "viewer/PlayerScheduler.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <map>
#include <sys/stat.h>

namespace {

using browsetest::makeScratchFolder;

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void press(QWidget* w, Qt::MouseButton button, QPoint at)
{
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent down(QEvent::MouseButtonPress, local, global, button, button, {});
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, button, {}, {});
    QApplication::sendEvent(w, &up);
}

// A list whose context menu is not opened but looked at: the marks it would
// show, and an optional command to answer with.
class ProbedList : public CFlashListView {
public:
    struct Marks {
        QStringList checked; // "Submenu/Item" of every checked item
        int count = 0;
    } last;
    int answer = 0;

protected:
    QAction* TrackPopupMenu(QMenu& menu, const QPoint&) override
    {
        last = Marks {};
        last.count++;
        QAction* chosen = nullptr;
        std::function<void(QMenu&, const QString&)> walk = [&](QMenu& m, const QString& prefix) {
            for (QAction* a : m.actions()) {
                if (a->menu())
                    walk(*a->menu(), a->text() + QLatin1Char('/'));
                else if (a->isChecked())
                    last.checked.append(prefix + a->text());
                if (answer && a->data().toInt() == answer)
                    chosen = a;
            }
        };
        walk(menu, QString());
        return chosen;
    }
};

struct Loads : MovieLoadTarget {
    QStringList paths;
    void LoadMovie(const QString& path) override { paths.append(path); }
};

class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsStore().SetDirectoryView(-1);
        SettingsStore().SetAutoPlay(1);
        folder = makeScratchFolder();
        list = std::make_unique<ProbedList>();
        list->setFrameShape(QFrame::NoFrame);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setMovieLoadTarget(&loads);
    }
    void TearDown() override { list.reset(); }

    // Writes `n` movies named m00.swf... and lists the folder into the list.
    void listMovies(int n)
    {
        for (int i = 0; i < n; ++i) {
            const QString name = QStringLiteral("%1/m%2.swf").arg(folder).arg(i, 2, 10, QLatin1Char('0'));
            ASSERT_TRUE(browsetest::writeMovingSquare(name.toStdString()));
        }
        listFolder(folder);
        list->SortBy(1); // the file system's order is no order: put the rows by name
    }
    void listFolder(const QString& path)
    {
        std::optional<FolderNode> node = FolderNode::ForPath(path.toStdString());
        ASSERT_TRUE(node);
        ASSERT_TRUE(ListFolder(*node, list.get(), nullptr));
    }
    void addRow(
        const std::string& name, const std::string& size, const std::string& dir, const std::string& time)
    {
        const int row = list->InsertItem(list->GetItemCount(), name, 0);
        list->SetItemText(row, MovieRowList::kFolderColumn, dir);
        list->SetItemData(row, std::make_unique<MovieItem>(name, size, dir, time));
    }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out.append(list->GetItemText(r, 0));
        return out;
    }
    // Sized for `columns` x `rows` whole cells of the current view.
    void showCells(int columns, int rows)
    {
        const QSize cell = list->gridSize();
        list->resize(columns * cell.width() + 10, rows * cell.height() + list->HeaderHeight());
        list->show();
        paint();
    }
    void paint() { list->viewport()->grab(); }

    // One of the box's corner pixels lies in the client area below the header.
    bool onScreen(int row) const
    {
        const QRect box = list->PictureBox(row);
        const QRect rowsArea = list->ClientRect().adjusted(0, list->HeaderHeight(), 0, 0);
        return rowsArea.contains(box.topLeft()) || rowsArea.contains(box.topRight())
            || rowsArea.contains(box.bottomLeft()) || rowsArea.contains(box.bottomRight());
    }
    // Players sit exactly on the rows on screen, and nowhere else.
    void expectPlayersOnVisibleRowsOnly(const char* where)
    {
        int withPlayer = 0;
        for (int r = 0; r < list->GetItemCount(); ++r) {
            const bool visible = onScreen(r);
            CFlashWnd* w = list->Thumbnail(r);
            EXPECT_EQ(w != nullptr, visible) << where << " row " << r;
            if (w) {
                ++withPlayer;
                EXPECT_TRUE(w->isVisible()) << where << " row " << r;
                EXPECT_EQ(w->geometry(), list->PictureBox(r).translated(0, -list->HeaderHeight()))
                    << where << " row " << r;
                EXPECT_EQ(w->GetMoviePath(), list->GetItemText(r, 2) + list->GetItemText(r, 0)) << where;
            }
        }
        EXPECT_EQ(list->thumbnailPool.InUseCount(), withPlayer) << where;
        EXPECT_GE(list->thumbnailPool.Count(), ThumbnailPool::growStep) << where;
    }

    QString folder;
    Loads loads;
    std::unique_ptr<ProbedList> list;
};

TEST_F(ListTest, TwelveOfThirtyVisibleHoldPlayersAndThePoolStaysAtTwenty)
{
    listMovies(30);
    ASSERT_EQ(list->GetViewMode(), CFlashListView::LVS_ICON);
    showCells(4, 3);
    EXPECT_EQ(list->thumbnailPool.InUseCount(), 12);
    EXPECT_EQ(list->thumbnailPool.Count(), 20);
    for (int r = 0; r < 30; ++r)
        EXPECT_EQ(list->Thumbnail(r) != nullptr, r < 12) << r;
    EXPECT_EQ(list->PictureBox(0).size(), QSize(150, 150));
    expectPlayersOnVisibleRowsOnly("start");
}

TEST_F(ListTest, NothingIsLoadedForRowsThatAreNotPainted)
{
    listMovies(30);
    EXPECT_EQ(list->thumbnailPool.InUseCount(), 0);
    for (const auto& w : list->thumbnailPool.windows)
        EXPECT_TRUE(w->GetMoviePath().isEmpty());
}

TEST_F(ListTest, ScrollingToTheEndAndBackKeepsThePoolRules)
{
    listMovies(30);
    showCells(4, 3);
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (int v = 0; v <= bar->maximum(); v += 37) {
        bar->setValue(v);
        paint();
        expectPlayersOnVisibleRowsOnly("down");
    }
    bar->setValue(bar->maximum());
    paint();
    expectPlayersOnVisibleRowsOnly("end");
    EXPECT_EQ(list->Thumbnail(0), nullptr);
    EXPECT_NE(list->Thumbnail(29), nullptr);
    for (int v = bar->maximum(); v >= 0; v -= 53) {
        bar->setValue(v);
        paint();
        expectPlayersOnVisibleRowsOnly("up");
    }
    bar->setValue(0);
    paint();
    expectPlayersOnVisibleRowsOnly("top");
    EXPECT_EQ(list->thumbnailPool.Count(), 20);
}

TEST_F(ListTest, ScrollRoundTripsKeepThePoolAndGiveFreedMemoryBackAtRest)
{
    // Three trips to the end and back: the pool holds as many windows after each
    // as after the first, only the rows on screen hold players, and once the list
    // rests the memory the departed movies left is given back, once per rest.
    listMovies(60);
    showCells(4, 3);
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    int windowsAfterFirst = -1;
    for (int trip = 0; trip < 3; ++trip) {
        const int returnsBefore = list->thumbnailPool.memoryReturns;
        const int givenBefore = viewer::PlayerScheduler::instance().memoryReturns();
        for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
            bar->setValue(v);
            paint();
        }
        for (int v = bar->maximum(); v >= 0; v -= bar->pageStep()) {
            bar->setValue(v);
            paint();
        }
        bar->setValue(0);
        paint();
        expectPlayersOnVisibleRowsOnly("back at the top");
        QElapsedTimer rest;
        rest.start();
        while (list->thumbnailPool.memoryReturns == returnsBefore && rest.elapsed() < ThumbnailPool::settleMs * 3)
            pump(50);
        EXPECT_EQ(list->thumbnailPool.memoryReturns, returnsBefore + 1) << "at rest";
        // The workers give it back once they have dropped the movies let go.
        rest.restart();
        while (viewer::PlayerScheduler::instance().memoryReturns() == givenBefore && rest.elapsed() < 3000)
            pump(50);
        EXPECT_EQ(viewer::PlayerScheduler::instance().memoryReturns(), givenBefore + 1) << "given back";
        if (windowsAfterFirst < 0)
            windowsAfterFirst = list->thumbnailPool.Count();
        EXPECT_EQ(list->thumbnailPool.Count(), windowsAfterFirst) << "trip " << trip;
    }
    EXPECT_LE(windowsAfterFirst, 12 + 2 * ThumbnailPool::growStep);
}

TEST_F(ListTest, ReleasedPlayersPlayTheBlankMovieHiddenOutsideTheCorner)
{
    listMovies(30);
    showCells(4, 3);
    CFlashWnd* first = list->Thumbnail(0);
    ASSERT_NE(first, nullptr);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    paint();
    ASSERT_EQ(list->Thumbnail(0), nullptr);
    // The window may have been handed out again to a row that came into view.
    bool reused = false;
    for (int r = 0; r < 30; ++r)
        reused = reused || list->Thumbnail(r) == first;
    if (!reused) {
        EXPECT_FALSE(first->isVisible());
        EXPECT_EQ(first->pos(), QPoint(-first->width(), -first->height()));
        EXPECT_EQ(first->GetMoviePath(), list->thumbnailPool.blankMoviePath);
    }
    EXPECT_TRUE(list->thumbnailPool.blankMoviePath.endsWith(QStringLiteral("/Blank.swf")));
}

TEST(ThumbnailPool, GrowsByTwentyWhenFullAndShrinksOnceBelowThirtyPercent)
{
    QWidget parent;
    ThumbnailPool pool;
    pool.Init(QRect(0, 0, 100, 100), &parent);
    EXPECT_EQ(pool.Count(), 20);
    std::vector<CFlashWnd*> taken;
    std::map<int, int> countAfter; // players handed out -> pool size
    for (int i = 1; i <= 45; ++i) {
        taken.push_back(pool.Acquire());
        ASSERT_NE(taken.back(), nullptr);
        countAfter[i] = pool.Count();
    }
    EXPECT_EQ(countAfter[20], 20);
    EXPECT_EQ(countAfter[21], 40);
    EXPECT_EQ(countAfter[40], 40);
    EXPECT_EQ(countAfter[41], 60);
    EXPECT_EQ(pool.InUseCount(), 45);
    // In-use windows come first, the newest at the front.
    EXPECT_EQ(pool.windows.front(), taken.back());

    int shrinks = 0;
    for (CFlashWnd* w : taken) {
        const int inUse = pool.InUseCount();
        const int before = pool.Count();
        EXPECT_TRUE(pool.Release(w));
        if (pool.Count() != before) {
            ++shrinks;
            EXPECT_EQ(inUse, 17); // 17 of 60 is the first use below 30 %
            EXPECT_EQ(pool.Count(), 40);
        }
    }
    EXPECT_EQ(shrinks, 1);
    EXPECT_EQ(pool.Count(), 40);
    EXPECT_EQ(pool.InUseCount(), 0);
    EXPECT_FALSE(pool.Release(nullptr));
    CFlashWnd stranger;
    EXPECT_FALSE(pool.Release(&stranger));
    EXPECT_EQ(pool.InUseCount(), 0);
}

TEST_F(ListTest, FortyFiveVisiblePlayersThenAnEmptyFolder)
{
    list->SetViewMode(CFlashListView::LVS_SMALLICON);
    listMovies(45);
    showCells(5, 9);
    EXPECT_EQ(list->thumbnailPool.InUseCount(), 45);
    EXPECT_EQ(list->thumbnailPool.Count(), 60);
    const QString empty = makeScratchFolder();
    listFolder(empty);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->thumbnailPool.InUseCount(), 0);
    EXPECT_EQ(list->thumbnailPool.Count(), 40);
}

TEST_F(ListTest, RowsUnderTheColumnHeaderGiveBackTheirPlayers)
{
    list->SetViewMode(CFlashListView::LVS_REPORT);
    listMovies(10);
    showCells(1, 4);
    const int h = list->HeaderHeight();
    ASSERT_GT(h, 0);
    EXPECT_TRUE(list->columnHeader()->isVisible());
    EXPECT_EQ(list->PictureBox(0).size(), QSize(80, 80));
    EXPECT_EQ(list->PictureBox(0).top(), h + 2);
    ASSERT_NE(list->Thumbnail(0), nullptr);
    // The box of row 0 runs from 2 to 82 below the header's bottom edge.
    list->verticalScrollBar()->setValue(81);
    paint();
    EXPECT_NE(list->Thumbnail(0), nullptr); // one pixel still below the header
    list->verticalScrollBar()->setValue(82);
    paint();
    ASSERT_EQ(list->verticalScrollBar()->value(), 82);
    EXPECT_EQ(list->PictureBox(0).bottom() + 1, h) << list->PictureBox(0).y();
    EXPECT_EQ(list->Thumbnail(0), nullptr); // its bottom reached the header's
    expectPlayersOnVisibleRowsOnly("details");
}

TEST_F(ListTest, StopTimersHoldNewThumbnailsStillUntilPlayAll)
{
    SettingsStore().SetAutoPlay(0);
    listMovies(3);
    showCells(4, 1);
    ASSERT_EQ(list->stopTimers.Count(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(list->stopTimers.At(r), 4096u + unsigned(r));
        EXPECT_TRUE(list->IsStopTimerRunning(4096u + unsigned(r)));
    }
    pump(300);
    for (int r = 0; r < 3; ++r) {
        EXPECT_FALSE(list->IsStopTimerRunning(4096u + unsigned(r)));
        EXPECT_TRUE(list->IsStopTimerRunning(8192u + unsigned(r)));
    }
    pump(1000);
    EXPECT_EQ(list->stopTimers.Count(), 0);
    for (unsigned id = 4096; id < 0x6000; id += 4096)
        EXPECT_FALSE(list->IsStopTimerRunning(id));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(list->Thumbnail(r)->player->CurrentFrame(), 0) << r;

    list->PlayAll();
    pump(500);
    for (int r = 0; r < 3; ++r)
        EXPECT_GT(list->Thumbnail(r)->player->CurrentFrame(), 0) << r;
    list->StopAll();
    pump(50);
    std::vector<long> held;
    for (int r = 0; r < 3; ++r)
        held.push_back(list->Thumbnail(r)->player->CurrentFrame());
    pump(300);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(list->Thumbnail(r)->player->CurrentFrame(), held[std::size_t(r)]) << r;
}

TEST_F(ListTest, AutoPlayOnStartsNoStopTimers)
{
    listMovies(2);
    showCells(4, 1);
    EXPECT_EQ(list->stopTimers.Count(), 0);
    pump(400);
    EXPECT_GT(list->Thumbnail(0)->player->CurrentFrame(), 0);
}

TEST_F(ListTest, ReleasingAllRowsKillsTheStopTimers)
{
    SettingsStore().SetAutoPlay(0);
    listMovies(3);
    showCells(4, 1);
    ASSERT_EQ(list->stopTimers.Count(), 3);
    list->ReleaseAllItems();
    EXPECT_EQ(list->stopTimers.Count(), 0);
    EXPECT_FALSE(list->IsStopTimerRunning(4096));
    EXPECT_EQ(list->thumbnailPool.InUseCount(), 0);
}

TEST_F(ListTest, SortByEveryKeyInBothDirections)
{
    addRow("b.swf", "100", "/x/", "30");
    addRow("a.swf", "200", "/y/", "10");
    addRow("c.swf", "100", "/x/", "20");
    addRow("d.swf", "50", "/a/", "30");
    struct Case {
        int key;
        const char* order;
    } cases[] = {
        { 1, "abcd" }, { -1, "dcba" }, { 2, "dbca" },
        { -2, "abcd" }, // equal sizes: names ascending in both directions
        { 3, "dbca" }, { -3, "abcd" }, { 4, "acbd" }, { -4, "bdca" }, { 0, "bdca" }, { 7, "bdca" },
        { -9, "bdca" }, // no key: the order stays
    };
    for (const Case& c : cases) {
        list->SortBy(c.key);
        QString got;
        for (const QString& n : names())
            got += n.front();
        EXPECT_EQ(got, QString::fromLatin1(c.order)) << "key " << c.key;
        EXPECT_EQ(list->sortKey, c.key);
    }
}

TEST_F(ListTest, SizesCompareAsNumbersAndNamesCountCase)
{
    addRow("x.swf", "1000", "/f/", "1");
    addRow("y.swf", "999", "/f/", "1");
    addRow("z.swf", "20", "/f/", "1");
    list->SortBy(2);
    EXPECT_EQ(names(), (QStringList { "z.swf", "y.swf", "x.swf" }));
}

TEST_F(ListTest, SortCommandsKeepTheDirection)
{
    addRow("b.swf", "100", "/x/", "30");
    addRow("a.swf", "200", "/y/", "10");
    addRow("c.swf", "300", "/x/", "20");
    ASSERT_EQ(list->sortKey, 1);
    EXPECT_TRUE(list->OnCommand(CFlashListView::ID_SORT_SIZE));
    EXPECT_EQ(list->sortKey, 2);
    list->OnCommand(CFlashListView::ID_SORT_DESCENDING);
    EXPECT_EQ(list->sortKey, -2);
    EXPECT_EQ(names(), (QStringList { "c.swf", "a.swf", "b.swf" }));
    list->OnCommand(CFlashListView::ID_SORT_DATE);
    EXPECT_EQ(list->sortKey, -4);
    EXPECT_EQ(names(), (QStringList { "b.swf", "c.swf", "a.swf" }));
    list->OnCommand(CFlashListView::ID_SORT_ASCENDING);
    EXPECT_EQ(list->sortKey, 4);
    // Ascending while ascending already: no sort at all (a hand-made order stays).
    list->rowModel()->SortRows([](const MovieItem* a, const MovieItem* b) {
        return a->SortField(MovieItem::kName) > b->SortField(MovieItem::kName);
    });
    list->OnCommand(CFlashListView::ID_SORT_ASCENDING);
    EXPECT_EQ(names(), (QStringList { "c.swf", "b.swf", "a.swf" }));
    list->sortKey = 0;
    list->OnCommand(CFlashListView::ID_SORT_NAME); // a key of 0 counts as descending
    EXPECT_EQ(list->sortKey, -1);
    EXPECT_FALSE(list->OnCommand(32775));
}

TEST_F(ListTest, DateThenDateAgainThroughTheHeader)
{
    list->SetViewMode(CFlashListView::LVS_REPORT);
    addRow("b.swf", "100", "/x/", "30");
    addRow("a.swf", "200", "/y/", "10");
    addRow("c.swf", "300", "/x/", "20");
    showCells(1, 3);
    QHeaderView* header = list->columnHeader();
    auto clickColumn = [&](int column) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        press(header->viewport(), Qt::LeftButton, QPoint(x, header->height() / 2));
    };
    list->OnCommand(CFlashListView::ID_SORT_DATE);
    EXPECT_EQ(names(), (QStringList { "a.swf", "c.swf", "b.swf" }));
    clickColumn(3);
    EXPECT_EQ(list->sortKey, -4);
    EXPECT_EQ(names(), (QStringList { "b.swf", "c.swf", "a.swf" }));
    clickColumn(3);
    EXPECT_EQ(list->sortKey, 4);
    EXPECT_EQ(names(), (QStringList { "a.swf", "c.swf", "b.swf" }));
    // Each column sorts by its own key; a first click on another column ascends.
    const int expected[][2] = { { 0, 1 }, { 0, -1 }, { 1, 2 }, { 2, 3 }, { 2, -3 }, { 1, 2 } };
    for (const auto& [column, key] : expected) {
        clickColumn(column);
        EXPECT_EQ(list->sortKey, key) << "column " << column;
    }
}

TEST_F(ListTest, ViewModesCycleAndPlayersFollowTheBoxes)
{
    listMovies(12);
    list->resize(900, 700);
    list->show();
    const int cycle[] = { CFlashListView::LVS_ICON, CFlashListView::LVS_SMALLICON, CFlashListView::LVS_LIST,
        CFlashListView::LVS_REPORT, CFlashListView::LVS_ICON };
    const int commands[] = { CFlashListView::ID_VIEW_LARGEICONS, CFlashListView::ID_VIEW_SMALLICONS,
        CFlashListView::ID_VIEW_LIST, CFlashListView::ID_VIEW_DETAILS, CFlashListView::ID_VIEW_LARGEICONS };
    for (int i = 0; i < 5; ++i) {
        list->OnCommand(commands[i]);
        paint();
        const int mode = cycle[i];
        EXPECT_EQ(list->GetViewMode(), mode);
        EXPECT_EQ(list->columnHeader()->isVisible(), mode == CFlashListView::LVS_REPORT);
        EXPECT_EQ(list->HeaderHeight() > 0, mode == CFlashListView::LVS_REPORT);
        const int side = mode == CFlashListView::LVS_ICON ? 150 : 80;
        EXPECT_EQ(list->PictureBox(0).size(), QSize(side, side)) << mode;
        expectPlayersOnVisibleRowsOnly("view");
    }
    // List view runs down the columns: the second row sits below the first.
    list->SetViewMode(CFlashListView::LVS_LIST);
    EXPECT_EQ(list->PictureBox(1).x(), list->PictureBox(0).x());
    EXPECT_GT(list->PictureBox(1).y(), list->PictureBox(0).y());
    list->SetViewMode(CFlashListView::LVS_SMALLICON);
    EXPECT_EQ(list->PictureBox(1).y(), list->PictureBox(0).y());
    EXPECT_GT(list->PictureBox(1).x(), list->PictureBox(0).x());
}

TEST_F(ListTest, StoredDirectoryViewChoosesTheStartingMode)
{
    const struct {
        int32_t stored;
        int mode;
    } cases[] = { { -1, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 0, 0 }, { 5, 1 } };
    for (const auto& c : cases) {
        SettingsStore().SetDirectoryView(c.stored);
        CFlashListView fresh;
        EXPECT_EQ(fresh.GetViewMode(), c.mode) << c.stored;
    }
}

TEST_F(ListTest, ContextMenuShowsTheMarksOfTheCurrentState)
{
    listMovies(3);
    showCells(4, 1);
    const QPoint emptySpace(list->viewport()->width() - 5, list->viewport()->height() - 5);
    ASSERT_FALSE(list->indexAt(emptySpace).isValid());
    press(list->viewport(), Qt::RightButton, emptySpace);
    EXPECT_EQ(list->last.checked,
        (QStringList { "View/Large Icons", "Sort/by Name", "Sort/Ascending", "Quality/Low" }));

    list->SetViewMode(CFlashListView::LVS_LIST);
    list->SortBy(-3);
    list->SetQuality(QStringLiteral("Shiny"));
    paint();
    const QPoint onRow = list->visualRect(list->rowModel()->index(1, 0)).center();
    press(list->viewport(), Qt::RightButton, onRow);
    EXPECT_EQ(list->last.checked,
        (QStringList { "View/List", "Sort/by Directory", "Sort/Descending", "Quality/Medium" }));
    EXPECT_FALSE(list->selectionModel()->hasSelection()); // the row under the cursor is not selected
    EXPECT_TRUE(loads.paths.isEmpty());

    list->sortKey = 0;
    list->quality = QStringLiteral("High");
    press(list->viewport(), Qt::RightButton, emptySpace);
    EXPECT_EQ(list->last.checked, (QStringList { "View/List", "Sort/by Name", "Quality/High" }));

    // A chosen item comes back to the list as its command.
    list->answer = CFlashListView::ID_VIEW_DETAILS;
    press(list->viewport(), Qt::RightButton, emptySpace);
    EXPECT_EQ(list->GetViewMode(), CFlashListView::LVS_REPORT);
}

TEST_F(ListTest, SelectingARowSetsThePathAndLoadsItOnce)
{
    listMovies(3);
    showCells(4, 1);
    const QPoint row1 = list->visualRect(list->rowModel()->index(1, 0)).center();
    press(list->viewport(), Qt::LeftButton, row1);
    const QString expected = folder + QStringLiteral("/m01.swf");
    EXPECT_EQ(list->selectedMoviePath, expected);
    EXPECT_EQ(loads.paths, QStringList { expected });
    press(list->viewport(), Qt::LeftButton, row1); // no change of state
    EXPECT_EQ(loads.paths.size(), 1);
    list->setCurrentIndex(list->rowModel()->index(2, 0));
    EXPECT_EQ(list->selectedMoviePath, folder + QStringLiteral("/m02.swf"));
    EXPECT_EQ(loads.paths.size(), 2);
    // The path names the movie selected last, whatever happens to the rows.
    listFolder(makeScratchFolder());
    EXPECT_EQ(list->selectedMoviePath, folder + QStringLiteral("/m02.swf"));
}

TEST_F(ListTest, ClickingAThumbnailSelectsItsRow)
{
    listMovies(4);
    showCells(4, 1);
    CFlashWnd* w = list->Thumbnail(2);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->player, nullptr);
    press(w->player, Qt::LeftButton, w->player->rect().center());
    EXPECT_EQ(list->currentIndex().row(), 2);
    EXPECT_EQ(list->selectedMoviePath, folder + QStringLiteral("/m02.swf"));
    EXPECT_EQ(loads.paths, QStringList { folder + QStringLiteral("/m02.swf") });
}

TEST_F(ListTest, QualityGoesToEveryPlayerAndToPlayersMadeLater)
{
    listMovies(30);
    showCells(4, 1);
    list->OnCommand(CFlashListView::ID_QUALITY_HIGH);
    EXPECT_EQ(list->quality, QStringLiteral("High"));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(list->Thumbnail(r)->player->GetQuality2(), QStringLiteral("High")) << r;
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    paint();
    for (int r = 0; r < 30; ++r) {
        if (CFlashWnd* w = list->Thumbnail(r)) {
            EXPECT_EQ(w->player->GetQuality2(), QStringLiteral("High")) << r;
        }
    }
}

TEST_F(ListTest, RemovingTheRowOfADeletedMovieGivesBackItsPlayer)
{
    listMovies(5);
    showCells(4, 2);
    ASSERT_EQ(list->thumbnailPool.InUseCount(), 5);
    list->setCurrentIndex(list->rowModel()->index(1, 0));
    EXPECT_TRUE(list->RemoveMovieRow(QStringLiteral("M01.SWF"))); // found without regard to case
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->thumbnailPool.InUseCount(), 4);
    EXPECT_FALSE(list->selectionModel()->hasSelection());
    EXPECT_EQ(list->selectedMoviePath, folder + QStringLiteral("/m01.swf"));
    EXPECT_EQ(loads.paths.size(), 1); // no neighbour was selected and loaded in its place
    EXPECT_FALSE(list->RemoveMovieRow(QStringLiteral("m01.swf")));
    paint();
    expectPlayersOnVisibleRowsOnly("after removal");
}

TEST_F(ListTest, RowsArePaintedInTheColoursOfTheirState)
{
    listMovies(3);
    showCells(4, 1);
    QApplication::setActiveWindow(list.get());
    list->setFocus();
    list->setCurrentIndex(list->rowModel()->index(1, 0));
    // A point of each row's cell outside its picture box and its label.
    auto background = [&](int row) {
        const QRect cell = list->visualRect(list->rowModel()->index(row, 0));
        const QImage image = list->viewport()->grab().toImage();
        return QColor(image.pixel(cell.x() + 2, cell.y() + 1));
    };
    const QPalette& pal = list->palette();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(background(1), pal.color(QPalette::Highlight));
    EXPECT_EQ(background(0), pal.color(QPalette::Base));
    list->clearFocus();
    ASSERT_FALSE(list->hasFocus());
    EXPECT_EQ(background(1), pal.color(QPalette::Button));
    EXPECT_EQ(background(2), pal.color(QPalette::Base));
}

} // namespace

TEST_F(ListTest, AFolderOfHostileEntriesOpensAndTheOtherThumbnailsPlay)
{
    // Four good movies, a pipe named like a movie (opening it for reading
    // would wait for ever), and a movie whose script never ends.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(browsetest::writeMovingSquare(QStringLiteral("%1/good%2.swf").arg(folder).arg(i).toStdString()));
    ASSERT_EQ(::mkfifo((folder + QStringLiteral("/pipe.swf")).toLocal8Bit().constData(), 0600), 0);
    swfwriter::SwfWriter w(6, { 0, 2000, 0, 2000 }, 24);
    w.doAction(swfwriter::Bytes { 0x99, 0x02, 0x00, 0xFB, 0xFF });  // a jump to itself
    w.showFrame();
    w.showFrame();
    w.end();
    swfwriter::writeFile((folder + QStringLiteral("/endless.swf")).toStdString(), w.finish());

    listFolder(folder);
    list->SortBy(1);
    EXPECT_TRUE(names().contains(QStringLiteral("pipe.swf"))) << names().join(QLatin1Char(',')).toStdString();
    showCells(3, 2);
    int good = 0;
    for (int r = 0; r < list->GetItemCount(); ++r) {
        CFlashWnd* wnd = list->Thumbnail(r);
        if (!wnd || !list->GetItemText(r, 0).startsWith(QLatin1String("good")))
            continue;
        ++good;
        QElapsedTimer clock;
        clock.start();
        while (!(wnd->player && wnd->player->hasFrame()) && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(wnd->player && wnd->player->hasFrame()) << list->GetItemText(r, 0).toStdString();
    }
    EXPECT_EQ(good, 4);
}
