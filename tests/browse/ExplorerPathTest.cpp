// The directory explorer's path field, the paths it opens, and the list
// following the shown folder's changes made outside.

#include "tests/support/BrowseMovies.h"
#include "tests/support/BrowseTestEnv.h"

#include "app/SettingsStore.h"
#include "browse/CDirTreeFrameWnd.h"
#include "browse/CFlashListView.h"
#include "browse/CFolderPathBar.h"
#include "browse/FolderWatcher.h"
#include "browse/MovieLoadTarget.h"
#include "viewer/CFlashWnd.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "browse/MovieListModel.h"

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

struct Loads : MovieLoadTarget {
    QStringList paths;
    void LoadMovie(const QString& path) override { paths.append(path); }
};

class ExplorerPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsStore().SetDirectoryView(-1);
        SettingsStore().SetAutoPlay(1);
        base = makeScratchFolder();
        films = base + "/films";
        other = base + "/other";
        QDir().mkpath(films);
        QDir().mkpath(other);
        write(films + "/a.swf");
        write(films + "/b.swf");
        write(other + "/c.swf");
        list.setMovieLoadTarget(&loads);
        list.resize(600, 400);
        frame.setActiveView(&list);
        frame.resize(300, 400);
    }
    void write(const QString& path) { ASSERT_TRUE(browsetest::writeMovingSquare(path.toStdString())); }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < list.GetItemCount(); ++r)
            out.append(list.GetItemText(r, 0));
        out.sort();
        return out;
    }
    // Types into the field and presses Enter.
    void enter(const QString& text)
    {
        QLineEdit* edit = frame.pathBar()->edit();
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QString base, films, other;
    Loads loads;
    CFlashListView list;
    CDirTreeFrameWnd frame;
};

TEST(FolderPathBar, TypedPathsAreResolved)
{
    const QString home = QDir::homePath();
    const struct {
        const char* typed;
        QString expected;
    } cases[] = {
        { "/media/films/", "/media/films" },
        { "  /media/films  ", "/media/films" },
        { "\"/media/my films\"", "/media/my films" },
        { "'/media/films'", "/media/films" },
        { "/media/films/../cd/./x", "/media/cd/x" },
        { "file:///media/my%20films/intro.swf", "/media/my films/intro.swf" },
        { "FILE:///tmp", "/tmp" },
        { "~", home },
        { "~/films", home + "/films" },
        { "sub/dir", "/base/folder/sub/dir" },
        { "..", "/base" },
        { "", QString() },
        { "   ", QString() },
        { "http://example.com/a.swf", QString() },
        { "file://server/share/a.swf", QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFolderPathBar::ResolveTypedPath(QString::fromUtf8(c.typed), "/base/folder/"), c.expected)
            << c.typed;
    EXPECT_EQ(CFolderPathBar::ResolveTypedPath("relative", QString()), QString()) << "nothing to go from";
}

TEST_F(ExplorerPath, FieldShowsTheListedFolder)
{
    ASSERT_TRUE(frame.GoToFolder(films));
    EXPECT_EQ(frame.pathBar()->edit()->text(), films);
    EXPECT_EQ(frame.listedFolder(), films + "/");
    // A place without a path leaves the field empty.
    frame.treeView()->selectionModel()->setCurrentIndex(
        frame.treeModel()->rootIndex(), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(frame.listedFolder().isEmpty());
    EXPECT_EQ(frame.pathBar()->edit()->text(), QString());
}

TEST_F(ExplorerPath, TypedFolderIsListed)
{
    ASSERT_TRUE(frame.GoToFolder(films));
    QSignalSpy listed(&frame, &CDirTreeFrameWnd::folderListed);
    enter(other);
    EXPECT_EQ(names(), QStringList { "c.swf" });
    EXPECT_EQ(frame.GetCurrentFolder(), other + "/");
    EXPECT_EQ(frame.pathBar()->message(), QString());
    ASSERT_EQ(listed.count(), 1);
    EXPECT_EQ(listed[0][0].toString(), other + "/");
    // Relative to the folder shown.
    enter("../films");
    EXPECT_EQ(names(), (QStringList { "a.swf", "b.swf" }));
}

TEST_F(ExplorerPath, TypedMovieOpensItsFolderWithItSelected)
{
    ASSERT_TRUE(frame.GoToFolder(other));
    frame.show();
    QApplication::setActiveWindow(&frame);
    enter(films + "/b.swf");
    EXPECT_TRUE(frame.pathBar()->edit()->hasFocus()) << "typed as the user types";
    EXPECT_EQ(names(), (QStringList { "a.swf", "b.swf" }));
    EXPECT_EQ(list.selectedMoviePath, films + "/b.swf");
    EXPECT_EQ(loads.paths.last(), films + "/b.swf");
    EXPECT_EQ(frame.pathBar()->edit()->text(), films) << "the field shows the folder listed";
}

TEST_F(ExplorerPath, UnknownPathsAreSaidAndChangeNothing)
{
    QFile text(films + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    ASSERT_TRUE(frame.GoToFolder(films));
    list.SelectItem("a.swf");
    const int historyIndex = frame.history().index();
    const struct {
        QString typed;
        const char* says;
    } cases[] = {
        { base + "/missing", "There is no folder or movie at" },
        { films + "/notes.txt", "is neither a folder nor a movie" },
        { "http://example.com/", "is not a path of this computer" },
        { "", "Type the path" },
    };
    for (const auto& c : cases) {
        enter(c.typed);
        EXPECT_TRUE(frame.pathBar()->message().contains(QString::fromLatin1(c.says)))
            << c.typed.toStdString() << " -> " << frame.pathBar()->message().toStdString();
        EXPECT_TRUE(frame.pathBar()->findChild<QLabel*>("folderPathMessage")->isVisibleTo(frame.pathBar()));
        EXPECT_EQ(frame.GetCurrentFolder(), films + "/") << c.typed.toStdString();
        EXPECT_EQ(names(), (QStringList { "a.swf", "b.swf" }));
        EXPECT_EQ(list.selectedMoviePath, films + "/a.swf");
        EXPECT_EQ(frame.history().index(), historyIndex);
    }
    // Typing again takes the message away; Escape puts the shown folder back.
    QTest::keyClicks(frame.pathBar()->edit(), "x");
    EXPECT_EQ(frame.pathBar()->message(), QString());
    QTest::keyClick(frame.pathBar()->edit(), Qt::Key_Escape);
    EXPECT_EQ(frame.pathBar()->edit()->text(), films);
}

TEST_F(ExplorerPath, EnterOnTheShownFolderReadsItAgainWithoutListingAfresh)
{
    ASSERT_TRUE(frame.GoToFolder(films));
    list.show();
    list.viewport()->grab();
    const QPointer<CFlashWnd> thumb = list.Thumbnail(0);
    ASSERT_TRUE(thumb);
    const QString movie = thumb->GetMoviePath();
    write(films + "/new.swf");
    enter(films);
    EXPECT_EQ(names(), (QStringList { "a.swf", "b.swf", "new.swf" }));
    EXPECT_EQ(thumb->GetMoviePath(), movie) << "the shown thumbnails go on";
    int row = -1;
    for (int r = 0; r < list.GetItemCount(); ++r)
        if (list.Thumbnail(r) == thumb.data())
            row = r;
    EXPECT_GE(row, 0);
}

TEST_F(ExplorerPath, ListFollowsFilesAddedRemovedAndRenamedOutside)
{
    ASSERT_TRUE(frame.GoToFolder(films));
    ASSERT_TRUE(frame.watcher().IsWatching());
    EXPECT_EQ(frame.watcher().folder(), films);
    list.SelectItem("b.swf");

    write(films + "/new.swf");
    ASSERT_TRUE(QTest::qWaitFor([&] { return names().contains("new.swf"); }, 3000));
    ASSERT_TRUE(QFile::rename(films + "/a.swf", films + "/renamed.swf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return names().contains("renamed.swf"); }, 3000));
    EXPECT_FALSE(names().contains("a.swf"));
    ASSERT_TRUE(QFile::remove(films + "/new.swf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !names().contains("new.swf"); }, 3000));
    EXPECT_EQ(names(), (QStringList { "b.swf", "renamed.swf" }));
    EXPECT_EQ(list.GetItemText(list.currentIndex().row(), 0), "b.swf") << "the selection stays";
    EXPECT_TRUE(list.selectionModel()->isSelected(list.currentIndex()));

    // The watch moves with the list.
    ASSERT_TRUE(frame.GoToFolder(other));
    EXPECT_EQ(frame.watcher().folder(), other);
    write(films + "/unseen.swf");
    QTest::qWait(FolderWatcher::kSettleMs * 2);
    EXPECT_EQ(names(), QStringList { "c.swf" });
}

TEST_F(ExplorerPath, ABurstOfChangesIsReadOnce)
{
    ASSERT_TRUE(frame.GoToFolder(films));
    QSignalSpy inserted(list.rowModel(), &QAbstractItemModel::rowsInserted);
    FolderWatcher& watcher = const_cast<FolderWatcher&>(frame.watcher());
    QSignalSpy notices(&watcher, &FolderWatcher::changed);
    for (int i = 0; i < 20; ++i)
        write(films + QStringLiteral("/burst%1.swf").arg(i));
    ASSERT_TRUE(QTest::qWaitFor([&] { return names().size() == 22; }, 3000));
    QTest::qWait(FolderWatcher::kSettleMs * 2);
    EXPECT_EQ(names().size(), 22);
    EXPECT_LE(notices.count(), 3) << "twenty files, read in a few goes";
    EXPECT_EQ(inserted.count(), 20);
}

TEST_F(ExplorerPath, RefreshWithoutWatchingReadsTheFolderOnAsk)
{
    frame.SetFollowsChanges(false);
    ASSERT_TRUE(frame.GoToFolder(films));
    EXPECT_FALSE(frame.watcher().IsWatching());
    write(films + "/late.swf");
    QTest::qWait(FolderWatcher::kSettleMs * 2);
    EXPECT_FALSE(names().contains("late.swf"));
    frame.RefreshList();
    EXPECT_TRUE(names().contains("late.swf"));
}

TEST_F(ExplorerPath, WatchedFolderThatGoesEmptiesTheList)
{
    ASSERT_TRUE(frame.GoToFolder(other));
    ASSERT_TRUE(QDir(other).removeRecursively());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.GetItemCount() == 0; }, 3000));
    // Made again under the same name: it is followed again.
    QDir().mkpath(other);
    frame.RefreshList();
    write(other + "/back.swf");
    ASSERT_TRUE(QTest::qWaitFor([&] { return names() == QStringList { "back.swf" }; }, 3000));
}

} // namespace
