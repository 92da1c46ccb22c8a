#include "tests/support/BrowseMovies.h"
#include "tests/support/BrowseTestEnv.h"

#include "app/SettingsStore.h"
#include "browse/CDirNavBar.h"
#include "browse/CDirTreeControlBar.h"
#include "browse/CDirTreeFrameWnd.h"
#include "browse/DirTreeModel.h"
#include "browse/MovieRowTable.h"
#include "controls/CHotBitmapButton.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTreeView>

#include <unistd.h>

namespace {

using Kind = DirTreeModel::Kind;

// A frame with its lister recording every listed item's path ("" for a
// virtual folder).
struct Explorer {
    CDirTreeFrameWnd frame;
    QStringList listed;

    Explorer()
    {
        QObject::connect(&frame, &CDirTreeFrameWnd::selectionHandled,
            [this](const QModelIndex& item) { listed.append(frame.treeModel()->folderPath(item)); });
        frame.resize(300, 400);
    }
    DirTreeModel* model() { return frame.treeModel(); }
    QString selectedPath() { return model()->folderPath(frame.selectedItem()); }
    QModelIndex childNamed(const QModelIndex& parent, const QString& text)
    {
        for (int r = 0; r < model()->rowCount(parent); ++r) {
            const QModelIndex child = model()->index(r, 0, parent);
            if (model()->text(child) == text)
                return child;
        }
        return {};
    }
    QStringList childTexts(const QModelIndex& parent)
    {
        QStringList out;
        for (int r = 0; r < model()->rowCount(parent); ++r)
            out.append(model()->text(model()->index(r, 0, parent)));
        return out;
    }
    // Selects by hand, as a click in the tree would.
    void pick(const QModelIndex& item)
    {
        frame.treeView()->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    }
    bool backEnabled() { return frame.navBar()->IsButtonEnabled(CDirNavBar::IDC_DIRBACK); }
    bool nextEnabled() { return frame.navBar()->IsButtonEnabled(CDirNavBar::IDC_DIRNEXT); }
};

void click(QWidget* w, Qt::MouseButton button, QPoint at)
{
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, {}, {});
    QApplication::sendEvent(w, &release);
}

void makeFolders(const QString& base, const QStringList& rel)
{
    for (const QString& r : rel)
        ASSERT_TRUE(QDir().mkpath(base + QLatin1Char('/') + r)) << qPrintable(r);
}

TEST(DirTree, NamespaceShapeBelowDesktop)
{
    Explorer e;
    const QModelIndex root = e.model()->rootIndex();
    ASSERT_TRUE(root.isValid());
    EXPECT_EQ(e.model()->rowCount(), 1);
    EXPECT_EQ(e.model()->text(root), QStringLiteral("Desktop"));
    EXPECT_TRUE(e.frame.treeView()->isExpanded(root));
    const QModelIndex home = e.childNamed(root, QStringLiteral("Home"));
    const QModelIndex computer = e.childNamed(root, QStringLiteral("Computer"));
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(computer.isValid());
    EXPECT_EQ(e.model()->folderPath(home), QDir::cleanPath(QDir::homePath()));
    EXPECT_TRUE(e.model()->folderPath(computer).isEmpty());
    EXPECT_TRUE(e.model()->hasChildren(computer));
    EXPECT_EQ(e.model()->rowCount(computer), 0); // read only when expanded

    e.frame.treeView()->expand(computer);
    ASSERT_GE(e.model()->rowCount(computer), 1);
    const QModelIndex fs = e.model()->index(0, 0, computer);
    EXPECT_EQ(e.model()->text(fs), QStringLiteral("File System (/)"));
    EXPECT_EQ(e.model()->kindOf(fs), Kind::FileSystemRoot);
    EXPECT_EQ(e.model()->folderPath(fs), QStringLiteral("/"));
    for (int r = 1; r < e.model()->rowCount(computer); ++r)
        EXPECT_EQ(e.model()->kindOf(e.model()->index(r, 0, computer)), Kind::Volume);
}

TEST(DirTree, SelectionListsTheFolderAndSetsTheCurrentFolder)
{
    const QString base = browsetest::makeScratchFolder();
    makeFolders(base, { QStringLiteral("films") });
    ASSERT_TRUE(browsetest::writeMovingSquare((base + QStringLiteral("/films/a.swf")).toStdString()));
    ASSERT_TRUE(browsetest::writeMovingSquare((base + QStringLiteral("/films/b.SWF")).toStdString()));
    Explorer e;
    MovieRowTable rows;
    e.frame.setActiveView(&rows);
    ASSERT_TRUE(e.frame.GoToFolder(base + QStringLiteral("/films")));
    EXPECT_EQ(e.frame.GetCurrentFolder(), base + QStringLiteral("/films/"));
    EXPECT_EQ(rows.rows().size(), 2u);
    EXPECT_EQ(QString::fromStdString(SettingsStore().GetLastDirectory()), base + QStringLiteral("/films"));
    // A virtual place empties the list and keeps the current folder.
    e.pick(e.childNamed(e.model()->rootIndex(), QStringLiteral("Computer")));
    EXPECT_TRUE(rows.rows().empty());
    EXPECT_EQ(e.frame.GetCurrentFolder(), base + QStringLiteral("/films/"));
    EXPECT_EQ(QString::fromStdString(SettingsStore().GetLastDirectory()), base + QStringLiteral("/films"));
}

TEST(DirTree, DesktopIsVirtualWithoutADesktopFolderAndRealWithOne)
{
    const QString desktop = QDir::homePath() + QStringLiteral("/Desktop");
    QDir(desktop).removeRecursively();
    {
        Explorer e;
        EXPECT_TRUE(e.model()->folderPath(e.model()->rootIndex()).isEmpty());
    }
    makeFolders(desktop, { QStringLiteral("Cartoons") });
    {
        Explorer e;
        const QModelIndex root = e.model()->rootIndex();
        EXPECT_EQ(e.model()->folderPath(root), desktop);
        // The desktop's own folders sit beside the two places, all sorted by text.
        EXPECT_EQ(e.childTexts(root),
            (QStringList { QStringLiteral("Cartoons"), QStringLiteral("Computer"), QStringLiteral("Home") }));
    }
    QDir(desktop).removeRecursively();
}

TEST(DirTree, ChildrenSortedHiddenIncludedExpandMarkOnlyWithSubFolders)
{
    const QString base = browsetest::makeScratchFolder();
    makeFolders(base,
        { QStringLiteral("zeta/inner"), QStringLiteral("Alpha"), QStringLiteral(".hidden/x"),
            QStringLiteral("beta") });
    QFile file(base + QStringLiteral("/beta/movie.swf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(
        ::symlink(qPrintable(base + QStringLiteral("/zeta")), qPrintable(base + QStringLiteral("/link"))), 0);
    QFile plain(base + QStringLiteral("/plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    Explorer e;
    ASSERT_TRUE(e.frame.GoToFolder(base));
    const QModelIndex item = e.frame.selectedItem();
    ASSERT_EQ(e.selectedPath(), base);
    EXPECT_EQ(e.childTexts(item),
        (QStringList { QStringLiteral(".hidden"), QStringLiteral("Alpha"), QStringLiteral("beta"),
            QStringLiteral("link"), QStringLiteral("zeta") }));
    EXPECT_TRUE(e.model()->hasChildren(e.childNamed(item, QStringLiteral("zeta"))));
    EXPECT_TRUE(e.model()->hasChildren(e.childNamed(item, QStringLiteral(".hidden"))));
    EXPECT_TRUE(e.model()->hasChildren(e.childNamed(item, QStringLiteral("link"))));
    EXPECT_FALSE(e.model()->hasChildren(e.childNamed(item, QStringLiteral("Alpha"))));
    EXPECT_FALSE(
        e.model()->hasChildren(e.childNamed(item, QStringLiteral("beta")))); // a file is no sub-folder
}

TEST(DirTree, CollapseDropsChildrenAndReExpandShowsNewFolders)
{
    const QString base = browsetest::makeScratchFolder();
    makeFolders(base, { QStringLiteral("one") });
    Explorer e;
    ASSERT_TRUE(e.frame.GoToFolder(base));
    const QModelIndex item = e.frame.selectedItem();
    ASSERT_EQ(e.childTexts(item), QStringList { QStringLiteral("one") });

    makeFolders(base, { QStringLiteral("two") });
    e.frame.treeView()->collapse(item);
    EXPECT_EQ(e.model()->rowCount(item), 0);
    EXPECT_TRUE(e.model()->hasChildren(item)); // the expand button stays
    e.frame.treeView()->expand(item);
    EXPECT_EQ(e.childTexts(item), (QStringList { QStringLiteral("one"), QStringLiteral("two") }));
}

TEST(DirTree, CollapsingAboveTheSelectionSelectsTheCollapsedItem)
{
    const QString base = browsetest::makeScratchFolder();
    makeFolders(base, { QStringLiteral("a/b") });
    Explorer e;
    ASSERT_TRUE(e.frame.GoToFolder(base + QStringLiteral("/a/b")));
    const QModelIndex a = e.frame.selectedItem().parent();
    e.listed.clear();
    e.frame.treeView()->collapse(a);
    EXPECT_EQ(e.selectedPath(), base + QStringLiteral("/a"));
    EXPECT_EQ(e.listed, QStringList { base + QStringLiteral("/a") });
}

TEST(DirTree, GoToFolderWalksFromTheFileSystemRootAndLists)
{
    const QString base = browsetest::makeScratchFolder();
    makeFolders(base, { QStringLiteral("Movies/Old") });
    Explorer e;
    ASSERT_TRUE(e.frame.GoToFolder(base + QStringLiteral("/Movies")));
    e.listed.clear();
    const int index = e.frame.history().index();
    ASSERT_TRUE(e.frame.GoToFolder(base + QStringLiteral("/Movies/Old/")));
    EXPECT_EQ(e.selectedPath(), base + QStringLiteral("/Movies/Old"));
    // The walk starts by selecting the root, which is listed and recorded as any selection.
    EXPECT_EQ(e.listed,
        (QStringList {
            e.model()->folderPath(e.model()->rootIndex()), base + QStringLiteral("/Movies/Old") }));
    EXPECT_EQ(e.frame.history().index(), index + 2);
    // The item sits below "File System (/)" under "Computer".
    QModelIndex up = e.frame.selectedItem();
    while (up.parent().isValid() && e.model()->kindOf(up) != Kind::FileSystemRoot)
        up = up.parent();
    EXPECT_EQ(e.model()->kindOf(up), Kind::FileSystemRoot);
    EXPECT_EQ(e.model()->kindOf(up.parent()), Kind::Computer);
    EXPECT_TRUE(e.frame.treeView()->isExpanded(e.frame.selectedItem().parent()));
}

TEST(DirTree, GoToFolderPrefersTheExactlySpelledName)
{
    const QString base = browsetest::makeScratchFolder();
    makeFolders(base, { QStringLiteral("Movies"), QStringLiteral("movies") });
    Explorer e;
    ASSERT_TRUE(e.frame.GoToFolder(base + QStringLiteral("/movies")));
    EXPECT_EQ(e.model()->text(e.frame.selectedItem()), QStringLiteral("movies"));
    ASSERT_TRUE(e.frame.GoToFolder(base + QStringLiteral("/Movies")));
    EXPECT_EQ(e.model()->text(e.frame.selectedItem()), QStringLiteral("Movies"));
}

TEST(DirTree, GoToFolderRejectsWhatIsNoListableAbsoluteFolder)
{
    const QString base = browsetest::makeScratchFolder();
    makeFolders(base, { QStringLiteral("here"), QStringLiteral("locked") });
    QFile file(base + QStringLiteral("/here/file.swf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Explorer e;
    ASSERT_TRUE(e.frame.GoToFolder(base + QStringLiteral("/here")));
    const QString before = e.selectedPath();
    const int historyBefore = e.frame.history().index();
    e.listed.clear();

    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(base));
    struct Case {
        const char* what;
        QString path;
    };
    std::vector<Case> cases = {
        { "missing", base + QStringLiteral("/nowhere") },
        { "relative", QStringLiteral("here") },
        { "relative with dot", QStringLiteral("./here") },
        { "a file", base + QStringLiteral("/here/file.swf") },
        { "empty", QString() },
        { "network share", QStringLiteral("\\\\server\\share") },
    };
    if (::geteuid() != 0) {
        QFile::setPermissions(base + QStringLiteral("/locked"), QFileDevice::WriteOwner);
        cases.push_back({ "unreadable", base + QStringLiteral("/locked") });
    }
    for (const Case& c : cases) {
        EXPECT_FALSE(e.frame.GoToFolder(c.path)) << c.what;
        EXPECT_EQ(e.selectedPath(), before) << c.what;
    }
    QDir::setCurrent(cwd);
    EXPECT_TRUE(e.listed.isEmpty());
    EXPECT_EQ(e.frame.history().index(), historyBefore);
    QFile::setPermissions(base + QStringLiteral("/locked"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(DirTree, GoToFolderCleansDotSegments)
{
    const QString base = browsetest::makeScratchFolder();
    makeFolders(base, { QStringLiteral("x/y") });
    Explorer e;
    ASSERT_TRUE(e.frame.GoToFolder(base + QStringLiteral("/x/./y/..//")));
    EXPECT_EQ(e.selectedPath(), base + QStringLiteral("/x"));
}

// Three sibling folders A, B, C below a base folder, the history cleared of
// the walk that reached them by starting the picks from a fresh explorer.
struct HistoryCase : ::testing::Test {
    QString base;
    std::unique_ptr<Explorer> e;
    QModelIndex baseItem;

    void SetUp() override
    {
        base = browsetest::makeScratchFolder();
        makeFolders(
            base, { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") });
        e = std::make_unique<Explorer>();
        ASSERT_TRUE(e->frame.GoToFolder(base));
        baseItem = e->frame.selectedItem();
    }
    QModelIndex item(const char* name) { return e->childNamed(baseItem, QString::fromLatin1(name)); }
    QString name() { return e->model()->text(e->frame.selectedItem()); }
};

TEST_F(HistoryCase, BackWalksThroughRecordedSelectionsAndDisablesAtTheStart)
{
    const int start = e->frame.history().index();
    e->pick(item("A"));
    e->pick(item("B"));
    e->pick(item("C"));
    EXPECT_EQ(e->frame.history().index(), start + 3);
    EXPECT_TRUE(e->backEnabled());
    EXPECT_FALSE(e->nextEnabled());

    e->listed.clear();
    e->frame.OnDirBack();
    EXPECT_EQ(name(), QStringLiteral("B"));
    EXPECT_TRUE(e->nextEnabled());
    e->frame.OnDirBack();
    EXPECT_EQ(name(), QStringLiteral("A"));
    // Back and Forward list the folder but do not record it.
    EXPECT_EQ(e->listed, (QStringList { base + QStringLiteral("/B"), base + QStringLiteral("/A") }));
    EXPECT_EQ(e->frame.history().index(), start + 1);
    EXPECT_TRUE(e->frame.recordSelection);

    e->frame.OnDirNext();
    EXPECT_EQ(name(), QStringLiteral("B"));
    e->frame.OnDirNext();
    EXPECT_EQ(name(), QStringLiteral("C"));
    e->frame.OnDirNext(); // past the newest entry: an empty slot
    EXPECT_EQ(name(), QStringLiteral("C"));
    EXPECT_FALSE(e->nextEnabled());
    EXPECT_EQ(e->frame.history().index(), start + 4);
}

TEST_F(HistoryCase, FreshExplorerHistoryRunsOutAtEmptySlotZero)
{
    // A fresh explorer: the cleared history, then picks A, B, C by hand.
    Explorer fresh;
    const QModelIndex root = fresh.model()->rootIndex();
    const QModelIndex home = fresh.childNamed(root, QStringLiteral("Home"));
    const QModelIndex computer = fresh.childNamed(root, QStringLiteral("Computer"));
    ASSERT_EQ(fresh.frame.history().index(), 0);
    EXPECT_FALSE(fresh.backEnabled());
    EXPECT_FALSE(fresh.nextEnabled());
    fresh.pick(home);
    fresh.pick(computer);
    fresh.pick(root);
    EXPECT_EQ(fresh.frame.history().index(), 3);
    fresh.frame.OnDirBack();
    EXPECT_EQ(fresh.frame.selectedItem(), computer);
    fresh.frame.OnDirBack();
    EXPECT_EQ(fresh.frame.selectedItem(), home);
    fresh.frame.OnDirBack();
    EXPECT_EQ(fresh.frame.selectedItem(), home);
    EXPECT_FALSE(fresh.backEnabled());
    EXPECT_EQ(fresh.frame.history().index(), 0);
}

TEST_F(HistoryCase, NewSelectionAfterBackDropsTheForwardEntries)
{
    e->pick(item("A"));
    e->pick(item("B"));
    e->pick(item("C"));
    e->frame.OnDirBack();
    e->frame.OnDirBack();
    e->pick(item("D"));
    EXPECT_FALSE(e->nextEnabled());
    e->frame.OnDirNext();
    EXPECT_EQ(name(), QStringLiteral("D"));
    EXPECT_FALSE(e->nextEnabled());
    e->frame.OnDirBack(); // D itself, one slot back from the empty one
    EXPECT_EQ(name(), QStringLiteral("D"));
    e->frame.OnDirBack();
    EXPECT_EQ(name(), QStringLiteral("A"));
}

TEST_F(HistoryCase, BackOntoTheSelectedItemLeavesTheNextSelectionUnrecorded)
{
    e->pick(item("A"));
    e->pick(item("B"));
    e->frame.OnDirNext(); // an empty slot: the cursor moves one past B
    EXPECT_FALSE(e->nextEnabled());
    e->frame.OnDirBack(); // B, which is selected already: no selection change
    EXPECT_EQ(name(), QStringLiteral("B"));
    EXPECT_FALSE(e->frame.recordSelection);
    const int index = e->frame.history().index();
    e->listed.clear();
    e->pick(item("C"));
    EXPECT_EQ(e->frame.history().index(), index);
    EXPECT_TRUE(e->frame.recordSelection);
    EXPECT_EQ(e->listed, QStringList { base + QStringLiteral("/C") });
    e->pick(item("D"));
    EXPECT_EQ(e->frame.history().index(), index + 1);
}

TEST_F(HistoryCase, BackSkipsEntriesWhoseItemsACollapseDeleted)
{
    e->pick(item("A"));
    e->pick(item("B"));
    const int afterB = e->frame.history().index();
    // Collapsing the base folder moves the selection onto it (recorded) and
    // deletes the items of A and B.
    e->frame.treeView()->collapse(baseItem);
    EXPECT_EQ(e->frame.history().index(), afterB + 1);
    EXPECT_EQ(e->frame.selectedItem(), baseItem);
    EXPECT_EQ(e->model()->rowCount(baseItem), 0);
    e->frame.OnDirBack();
    // B and A are passed over; the walk's own entry of the base folder is
    // next, and it is the selected item: no change, the flag stays cleared.
    EXPECT_EQ(e->frame.history().index(), afterB - 2);
    EXPECT_EQ(e->frame.selectedItem(), baseItem);
    EXPECT_FALSE(e->frame.recordSelection);
    e->frame.OnDirBack(); // slot 0 is empty: the walk found the root selected already
    EXPECT_FALSE(e->backEnabled());
    EXPECT_EQ(e->frame.history().index(), 0);
    e->frame.OnDirNext(); // the base folder's first entry
    EXPECT_EQ(e->frame.history().index(), 1);
    e->frame.OnDirNext(); // A and B are dead; then the collapse's entry
    EXPECT_EQ(e->frame.history().index(), afterB + 1);
    EXPECT_EQ(e->frame.selectedItem(), baseItem);
    EXPECT_TRUE(e->nextEnabled());
    e->frame.OnDirNext();
    EXPECT_FALSE(e->nextEnabled());
}

TEST_F(HistoryCase, UpSelectsTheParentAndDoesNothingAtTheRoot)
{
    e->pick(item("A"));
    e->frame.OnDirUp();
    EXPECT_EQ(e->frame.selectedItem(), baseItem);
    const QModelIndex root = e->model()->rootIndex();
    e->pick(root);
    e->listed.clear();
    const int index = e->frame.history().index();
    e->frame.OnDirUp();
    EXPECT_EQ(e->frame.selectedItem(), root);
    EXPECT_TRUE(e->listed.isEmpty());
    EXPECT_EQ(e->frame.history().index(), index);
}

TEST_F(HistoryCase, RightClickInTheTreeDoesNothing)
{
    QTreeView* tree = e->frame.treeView();
    e->frame.show();
    tree->scrollTo(item("C"));
    const QRect r = tree->visualRect(item("C"));
    ASSERT_FALSE(r.isEmpty());
    click(tree->viewport(), Qt::RightButton, r.center());
    EXPECT_EQ(e->frame.selectedItem(), baseItem);
    click(tree->viewport(), Qt::LeftButton, r.center());
    EXPECT_EQ(e->frame.selectedItem(), item("C"));
}

TEST(DirNavBar, ButtonsCarryPicturesAndActiveTooltips)
{
    CDirNavBar bar;
    ASSERT_TRUE(bar.Create(nullptr, CDirNavBar::kTemplateId, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR));
    struct Case {
        int id;
        const char* tip;
        bool enabled;
    } cases[] = {
        { CDirNavBar::IDC_DIRBACK, "Back to last directory", false },
        { CDirNavBar::IDC_DIRNEXT, "Forward to next directory", false },
        { CDirNavBar::IDC_DIRUP, "Up one directory", true },
    };
    for (const Case& c : cases) {
        CHotBitmapButton* b = bar.button(c.id);
        ASSERT_NE(b, nullptr) << c.id;
        EXPECT_EQ(b->tipWindow().GetText(1), QString::fromLatin1(c.tip)) << c.id;
        EXPECT_TRUE(b->tipWindow().isActive()) << c.id;
        EXPECT_EQ(b->isEnabled(), c.enabled) << c.id;
        EXPECT_EQ(b->sizeHint(), QSize(25, 21)) << c.id; // the picture's size
    }
}

TEST(DirNavBar, ExplorerButtonsDriveTheHistory)
{
    const QString base = browsetest::makeScratchFolder();
    makeFolders(base, { QStringLiteral("A"), QStringLiteral("B") });
    Explorer e;
    ASSERT_TRUE(e.frame.GoToFolder(base + QStringLiteral("/A")));
    ASSERT_TRUE(e.frame.GoToFolder(base + QStringLiteral("/B")));
    CHotBitmapButton* back = e.frame.navBar()->button(CDirNavBar::IDC_DIRBACK);
    ASSERT_TRUE(back->isEnabled());
    back->click();
    // The walk to B recorded the root before B.
    EXPECT_EQ(e.frame.selectedItem(), e.model()->rootIndex());
    e.frame.navBar()->button(CDirNavBar::IDC_DIRUP)->click();
    EXPECT_EQ(e.frame.selectedItem(), e.model()->rootIndex());
    e.frame.navBar()->button(CDirNavBar::IDC_DIRNEXT)->click();
    EXPECT_EQ(e.selectedPath(), base + QStringLiteral("/B"));
    e.frame.navBar()->button(CDirNavBar::IDC_DIRUP)->click();
    EXPECT_EQ(e.selectedPath(), base);
}

TEST(DirTreeControlBar, HostsTheExplorerSizedToItsClientArea)
{
    QMainWindow main;
    CDirTreeControlBar bar;
    ASSERT_TRUE(bar.CreateBar(
        QStringLiteral("Directory Explorer"), &main, CDirTreeControlBar::kBarId, CBRS_ALIGN_LEFT));
    EXPECT_EQ(bar.windowTitle(), QStringLiteral("Directory Explorer"));
    EXPECT_EQ(bar.frameWnd.parentWidget(), bar.clientArea());
    EXPECT_TRUE(bar.GetSCBStyle() & SCBS_SHOWEDGES);
    EXPECT_TRUE(bar.GetSCBStyle() & SCBS_SIZECHILD);
    main.resize(800, 600);
    main.show();
    QApplication::processEvents();
    EXPECT_EQ(bar.frameWnd.geometry(), bar.clientArea()->rect());
    EXPECT_TRUE(bar.frameWnd.isVisible());
    // A bar squeezed below 100 pixels clips the explorer instead of shrinking it.
    bar.clientArea()->resize(40, 60);
    EXPECT_EQ(bar.frameWnd.geometry(), QRect(0, 0, 100, 100));
    bar.clientArea()->resize(150, 320);
    EXPECT_EQ(bar.frameWnd.geometry(), QRect(0, 0, 150, 320));
}

} // namespace
