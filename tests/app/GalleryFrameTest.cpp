// The main window as a gallery: Open Folder, the recent folders under File,
// F5, F11 and double-click for full screen, drops onto the window, and the
// status bar's word on what a publishing tool wrote where.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <QWizard>

#include <memory>

#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "app/RecentFolders.h"
#include "app/SettingsStore.h"
#include "browse/CDirTreeControlBar.h"
#include "browse/CFlashListView.h"
#include "browse/CFolderPathBar.h"
#include "controls/CFolderPicker.h"
#include "tests/support/AppTestSupport.h"
#include "tools/SwfWriter.h"
#include "viewer/CFlashControlBar.h"
#include "viewer/CFullScreenWnd.h"
#include "viewer/CShockwaveFlash.h"
#include "viewer/ToolMessages.h"

using namespace cmd;

namespace {

void WriteMovie(const QString& path, int frames = 40)
{
    using namespace swfwriter;
    SwfWriter w(6, Rect{0, 200 * 20, 0, 150 * 20}, 24);
    w.setBackground(Rgba{255, 255, 255, 255});
    ShapeBuilder shape;
    shape.rect(Rect{0, 600, 0, 600}, 1);
    const uint16_t id = w.defineShape(1, Rect{0, 600, 0, 600}, {FillStyle::solid(Rgba{200, 60, 30, 255})}, {}, shape);
    for (int f = 0; f < frames; ++f) {
        TagList::Place p;
        p.depth = 1;
        p.matrix = Matrix::translate(f * 40, 300);
        if (f == 0)
            p.character = id;
        else
            p.move = true;
        w.placeObject2(p);
        w.showFrame();
    }
    w.end();
    ASSERT_TRUE(writeFile(path.toStdString(), w.finish()));
}

// A main window whose folder dialog is answered by the test.
class GalleryFrame : public CMainFrame {
public:
    QString answer;  // empty: Cancel
    QStringList asked;

protected:
    bool ChooseFolder(QString& folder) override
    {
        asked.append(folder);
        if (answer.isEmpty())
            return false;
        folder = answer;
        return true;
    }
};

class GalleryFrameTest : public ::testing::Test {
protected:
    apptest::AppGuard app;
    apptest::PrivateHome home;
    QString movies, other;
    std::unique_ptr<GalleryFrame> frame;

    void SetUp() override
    {
        movies = home.Path("movies");
        other = home.Path("other films");
        QDir().mkpath(movies);
        QDir().mkpath(other);
        WriteMovie(movies + "/Alpha.swf");
        WriteMovie(movies + "/Beta.swf");
        WriteMovie(other + "/Gamma.swf");
        SettingsStore().SetShowDemo(0);
        SettingsStore().SetShowSwfDownload(0);
    }
    void TearDown() override { frame.reset(); }

    GalleryFrame& Open(const QString& folder)
    {
        SettingsStore().SetLastDirectory(QFile::encodeName(folder).toStdString());
        frame = std::make_unique<GalleryFrame>();
        EXPECT_TRUE(frame->OnCreate());
        frame->resize(1000, 700);
        frame->ActivateFrame();
        QApplication::setActiveWindow(frame.get());
        apptest::Settle(50);
        return *frame;
    }
    CFlashListView& List() { return *frame->GetActiveView(); }
    QStringList Names()
    {
        QStringList names;
        for (int r = 0; r < List().GetItemCount(); ++r)
            names << List().GetItemText(r, 0);
        names.sort();
        return names;
    }
    QString Pane() const { return frame->messagePane->text(); }
    QStringList RecentItems()
    {
        QMenu* file = frame->Menu(QStringLiteral("File"));
        emit file->aboutToShow();
        QStringList texts;
        for (QAction* a : file->actions())
            if (a->isVisible() && a->data().toInt() >= ID_FILE_RECENT_FIRST && a->data().toInt() <= ID_FILE_RECENT_LAST)
                texts << a->text();
        return texts;
    }
    bool Drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = frame->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(frame.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(frame.get(), &drop);
        apptest::Settle(20);
        return drop.isAccepted();
    }
};

TEST_F(GalleryFrameTest, OpenFolderListsTheChosenFolder)
{
    Open(movies);
    QAction* open = frame->MenuAction(ID_FILE_OPEN_FOLDER);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text(), "&Open Folder...");
    EXPECT_EQ(frame->Menu(QStringLiteral("File"))->actions().first(), open);

    frame->answer.clear();
    open->trigger();
    ASSERT_EQ(frame->asked.size(), 1);
    EXPECT_EQ(frame->asked[0], movies + "/") << "the dialog starts at the folder shown";
    EXPECT_EQ(Names(), (QStringList{"Alpha.swf", "Beta.swf"})) << "Cancel changes nothing";

    frame->answer = other;
    open->trigger();
    EXPECT_EQ(Names(), QStringList{"Gamma.swf"});
    EXPECT_EQ(frame->GetCurrentFolder(), other + "/");
    EXPECT_EQ(frame->recentFolders().value(0), other);
    EXPECT_EQ(SettingsStore().GetLastDirectory(), QFile::encodeName(other).toStdString());
}

TEST_F(GalleryFrameTest, OpenFolderShowsTheFolderDialog)
{
    // The real window, with its own dialog: the folder dialog opens, titled.
    SettingsStore().SetLastDirectory(QFile::encodeName(movies).toStdString());
    CMainFrame real;
    ASSERT_TRUE(real.OnCreate());
    real.ActivateFrame();
    apptest::ModalDriver driver;
    const QString chosen = other;
    bool titled = false;
    driver.Then([chosen, &titled](QWidget* w) {
        auto* dialog = qobject_cast<CFolderBrowseDialog*>(w);
        ASSERT_TRUE(dialog);
        for (QLabel* label : dialog->findChildren<QLabel*>())
            titled = titled || label->text() == "Open Folder";
        dialog->SetSelection(chosen);
        apptest::Settle(50);
        dialog->accept();
    });
    real.MenuAction(ID_FILE_OPEN_FOLDER)->trigger();
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_EQ(driver.seen[0].className, "CFolderBrowseDialog");
    EXPECT_TRUE(titled) << "the dialog says what it is for";
    EXPECT_EQ(real.GetCurrentFolder(), other + "/");
}

TEST_F(GalleryFrameTest, RecentFoldersKeepTheTenLastNewestFirst)
{
    QStringList folders;
    for (int i = 0; i < 12; ++i) {
        folders << home.Path(QStringLiteral("f%1 & co").arg(i));
        QDir().mkpath(folders.last());
    }
    Open(movies);
    for (const QString& f : folders)
        EXPECT_EQ(frame->OpenPath(f), QString()) << f.toStdString();
    const QStringList recent = frame->recentFolders();
    ASSERT_EQ(recent.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(recent[i], folders[11 - i]) << i;
    const QStringList items = RecentItems();
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[0], "&1 " + QString(folders[11]).replace("&", "&&"));
    EXPECT_EQ(items[9], "1&0 " + QString(folders[2]).replace("&", "&&"));

    // Going to one again makes it the newest, once.
    frame->OpenPath(folders[5]);
    EXPECT_EQ(frame->recentFolders().first(), folders[5]);
    EXPECT_EQ(frame->recentFolders().count(folders[5]), 1);

    // Kept for the next run.
    frame.reset();
    Open(movies);
    EXPECT_EQ(frame->recentFolders().value(0), movies) << "the start folder became the newest";
    EXPECT_EQ(frame->recentFolders().value(1), folders[5]);
    EXPECT_EQ(RecentItems().size(), 10);
}

TEST_F(GalleryFrameTest, ChoosingARecentFolderGoesThereAndAGoneOneIsSaid)
{
    const QString gone = home.Path("gone");
    QDir().mkpath(gone);
    Open(movies);
    frame->OpenPath(other);
    frame->OpenPath(gone);
    frame->OpenPath(movies);
    ASSERT_EQ(frame->recentFolders(), (QStringList{movies, gone, other}));

    frame->MenuAction(ID_FILE_RECENT_FIRST + 2)->trigger();
    EXPECT_EQ(Names(), QStringList{"Gamma.swf"});

    ASSERT_TRUE(QDir(gone).removeRecursively());
    apptest::ModalDriver driver;
    driver.ThenButton(QMessageBox::Ok);
    frame->OnCommand(ID_FILE_RECENT_FIRST + 2);  // [other, movies, gone]
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_TRUE(driver.seen[0].text.contains(gone)) << driver.seen[0].text.toStdString();
    EXPECT_EQ(frame->recentFolders(), (QStringList{other, movies}));
    EXPECT_EQ(Names(), QStringList{"Gamma.swf"}) << "nothing else changed";

    frame->MenuAction(ID_FILE_CLEAR_RECENT)->trigger();
    EXPECT_TRUE(frame->recentFolders().isEmpty());
    EXPECT_TRUE(RecentItems().isEmpty());
    EXPECT_FALSE(frame->MenuAction(ID_FILE_CLEAR_RECENT)->isEnabled());
    EXPECT_TRUE(RecentFolders::Load().isEmpty());
}

TEST_F(GalleryFrameTest, PathFieldOverTheTreeOpensWhatIsTyped)
{
    Open(movies);
    CFolderPathBar* bar = frame->explorerBar->frameWnd.pathBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_LT(bar->mapTo(frame.get(), QPoint(0, 0)).y(),
        frame->explorerBar->frameWnd.treeView()->mapTo(frame.get(), QPoint(0, 0)).y());
    EXPECT_EQ(bar->edit()->text(), movies);
    // Ctrl+L takes the keyboard there, the text selected: typing replaces it.
    frame->explorerBar->hide();
    QTest::keyClick(frame.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(frame->explorerBar->isVisible());
    EXPECT_TRUE(bar->edit()->hasFocus());
    EXPECT_EQ(bar->edit()->selectedText(), movies);
    QTest::keyClicks(bar->edit(), other + "/Gamma.swf");
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    EXPECT_EQ(Names(), QStringList{"Gamma.swf"});
    EXPECT_EQ(List().selectedMoviePath, other + "/Gamma.swf");
    EXPECT_EQ(frame->viewerBar->flashWnd.GetMoviePath(), other + "/Gamma.swf");

    bar->edit()->setText(home.Path("nowhere"));
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    EXPECT_FALSE(bar->message().isEmpty());
    EXPECT_EQ(Names(), QStringList{"Gamma.swf"});
}

TEST_F(GalleryFrameTest, F5ReadsTheFolderAgainAndKeepsTheSelection)
{
    Open(movies);
    frame->explorerBar->frameWnd.SetFollowsChanges(false);  // only F5 reads it here
    List().SelectItem("Beta.swf");
    const QPointer<CShockwaveFlash> viewerPlayer = frame->viewerBar->flashWnd.player;
    WriteMovie(movies + "/Delta.swf");
    ASSERT_TRUE(QFile::remove(movies + "/Alpha.swf"));
    EXPECT_EQ(frame->MenuAction(ID_VIEW_REFRESH)->shortcut(), QKeySequence(Qt::Key_F5));
    QTest::keyClick(frame.get(), Qt::Key_F5);
    EXPECT_EQ(Names(), (QStringList{"Beta.swf", "Delta.swf"}));
    EXPECT_EQ(List().GetItemText(List().currentIndex().row(), 0), "Beta.swf");
    EXPECT_EQ(frame->viewerBar->flashWnd.player, viewerPlayer.data()) << "the viewer's movie plays on";
}

TEST_F(GalleryFrameTest, F11PlaysTheViewersMovieFullScreenAndEscapeReturns)
{
    Open(movies);
    List().SelectItem("Alpha.swf");
    CFlashWnd& viewer = frame->viewerBar->flashWnd;
    const QPointer<CShockwaveFlash> player = viewer.player;
    QTest::keyClick(frame.get(), Qt::Key_F11);
    ASSERT_TRUE(viewer.IsFullScreen());
    EXPECT_EQ(player->window(), viewer.FullScreenWindow());
    EXPECT_EQ(player->movie(), movies + "/Alpha.swf");
    // Escape returns wherever the keyboard is (the window manager may have
    // left it with the main window).
    QTest::keyClick(frame.get(), Qt::Key_Escape);
    EXPECT_FALSE(viewer.IsFullScreen());
    EXPECT_EQ(player->window(), frame.get());
    // F11 in the main window toggles.
    QTest::keyClick(frame.get(), Qt::Key_F11);
    ASSERT_TRUE(viewer.IsFullScreen());
    QTest::keyClick(frame.get(), Qt::Key_F11);
    EXPECT_FALSE(viewer.IsFullScreen());
}

TEST_F(GalleryFrameTest, DoubleClickedThumbnailPlaysFullScreen)
{
    Open(movies);
    List().SortBy(1);
    List().viewport()->grab();
    CFlashWnd* thumb = List().Thumbnail(1);
    ASSERT_TRUE(thumb);
    QTest::mouseClick(thumb->player, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseDClick(thumb->player, Qt::LeftButton, {}, QPoint(20, 20));
    CFlashWnd& viewer = frame->viewerBar->flashWnd;
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.IsFullScreen(); }, 2000));
    EXPECT_EQ(viewer.GetMoviePath(), movies + "/Beta.swf");
    EXPECT_EQ(viewer.player->window(), viewer.FullScreenWindow());
    EXPECT_EQ(viewer.player->GetQuality2(), "Best") << "the viewer's player, not the thumbnail's";
    viewer.EndFullScreen();
}

TEST_F(GalleryFrameTest, DroppedFolderOrMovieIsOpened)
{
    Open(movies);
    EXPECT_TRUE(frame->acceptDrops());
    ASSERT_TRUE(Drop({QUrl::fromLocalFile(other)}));
    EXPECT_EQ(Names(), QStringList{"Gamma.swf"});

    ASSERT_TRUE(Drop({QUrl(QStringLiteral("https://example.com/x.swf")), QUrl::fromLocalFile(movies + "/Beta.swf")}));
    EXPECT_EQ(Names(), (QStringList{"Alpha.swf", "Beta.swf"}));
    EXPECT_EQ(List().selectedMoviePath, movies + "/Beta.swf");
    EXPECT_EQ(frame->viewerBar->flashWnd.GetMoviePath(), movies + "/Beta.swf");

    // What is neither is refused at the door.
    QFile text(movies + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    EXPECT_FALSE(Drop({QUrl::fromLocalFile(movies + "/notes.txt")}));
    EXPECT_FALSE(Drop({QUrl(QStringLiteral("https://example.com/"))}));
    EXPECT_FALSE(Drop({}));
    EXPECT_EQ(Names(), (QStringList{"Alpha.swf", "Beta.swf"}));
}

TEST_F(GalleryFrameTest, StatusBarSaysWhatAToolWroteWhere)
{
    const QString record = home.Path("browser.args");
    home.StandIn("mybrowser", record);
    home.Set("BROWSER", "mybrowser");
    Open(movies);
    List().SelectItem("Alpha.swf");
    EXPECT_EQ(Pane(), "Ready");

    apptest::ModalDriver driver;
    driver.ThenClick("OK");
    frame->MenuAction(ID_TOOLS_STANDALONE)->trigger();
    ASSERT_TRUE(QFile::exists(movies + "/Alpha.exe"));
    EXPECT_EQ(Pane(), "Stand-alone player written: " + movies + "/Alpha.exe");

    EXPECT_TRUE(viewer::SendToolMessage(WM_PREVIEW_IN_BROWSER));
    EXPECT_EQ(Pane(), "Preview page written: " + home.Tmp() + "/Alpha.htm (opened in the web browser)");

    // A cancelled tool leaves the last word standing.
    driver.ThenEscape();
    frame->MenuAction(ID_TOOLS_AUTORUN)->trigger();
    EXPECT_EQ(Pane(), "Preview page written: " + home.Tmp() + "/Alpha.htm (opened in the web browser)");
    EXPECT_EQ(driver.seen.size(), 2u);
}

TEST_F(GalleryFrameTest, CreateDesktopAfterABrowserPreviewOfTheSameMovie)
{
    const QString record = home.Path("browser.args");
    home.StandIn("mybrowser", record);
    home.Set("BROWSER", "mybrowser");
    Open(movies);
    List().SelectItem("Beta.swf");
    frame->MenuAction(ID_TOOLS_PREVIEW)->trigger();
    const QString preview = home.Tmp() + "/Beta.htm";
    ASSERT_TRUE(QFile::exists(preview));

    // The wizard as the user finishes it: an installer, named after the movie.
    apptest::ModalDriver driver;
    driver.Then([](QWidget* w) {
        auto* sheet = qobject_cast<QWizard*>(w);
        ASSERT_TRUE(sheet);
        while (!sheet->button(QWizard::FinishButton)->isVisible())
            sheet->next();
        sheet->button(QWizard::FinishButton)->click();
    });
    frame->MenuAction(ID_TOOLS_DESKTOP)->trigger();
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_TRUE(QFile::exists(movies + "/Install.exe")) << "the command did its work";
    EXPECT_EQ(Pane(), "Desktop installer written: " + movies + "/Install.exe");
    EXPECT_TRUE(QFile::exists(preview)) << "the preview page is left as it was";
    // Nothing of the desktop's own is left behind (the viewer's preview movie
    // and the sound server's folder are not the command's).
    for (const QString& name : QDir(home.Tmp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        EXPECT_TRUE(name == "Beta.htm" || name.startsWith("tav") || name.startsWith("pulse-")) << name.toStdString();
}

}  // namespace
