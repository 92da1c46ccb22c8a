// What the command line (and a file manager's Open With) hands the program: a
// movie opens its folder with that movie selected and playing in the viewer,
// a folder opens as the list's folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>

#include "app/CKelvaneApp.h"
#include "app/CMainFrame.h"
#include "app/SettingsStore.h"
#include "browse/CFlashListView.h"
#include "tests/support/AppTestSupport.h"
#include "tools/SwfWriter.h"
#include "viewer/CFlashControlBar.h"
#include "viewer/CShockwaveFlash.h"

namespace {

// A square moving across a white stage, one step a frame.
void WriteMovie(const QString& path, int frames)
{
    using namespace swfwriter;
    SwfWriter w(6, Rect{0, 3200, 0, 2400}, 24);
    w.setBackground(Rgba{255, 255, 255, 255});
    ShapeBuilder shape;
    shape.rect(Rect{0, 400, 0, 400}, 1);
    const uint16_t id = w.defineShape(1, Rect{0, 400, 0, 400}, {FillStyle::solid(Rgba{200, 40, 40, 255})}, {}, shape);
    for (int f = 0; f < frames; ++f) {
        TagList::Place p;
        p.depth = 1;
        p.matrix = Matrix::translate(f * 40, 200);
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

class OpenWithTest : public ::testing::Test {
protected:
    apptest::AppGuard guard;
    apptest::PrivateHome home;
    QString movies, other;
    std::unique_ptr<CKelvaneApp> app;

    void SetUp() override
    {
        movies = home.Path("movies");
        other = home.Path("other");
        QDir().mkpath(movies);
        QDir().mkpath(other);
        for (const char* name : {"Alpha.swf", "Beta.swf", "Gamma.swf", "Delta.swf"})
            WriteMovie(movies + "/" + name, 120);
        WriteMovie(other + "/Last.swf", 2);
        // The last folder listed is another one; the first-run questions were answered.
        SettingsStore store;
        store.SetLastDirectory(other.toStdString());
        store.SetShowDemo(0);
        store.SetShowSwfDownload(0);
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
    }

    CMainFrame& Start(const QString& argument)
    {
        app = std::make_unique<CKelvaneApp>();
        app->OpenFromCommandLine(argument);
        EXPECT_TRUE(app->InitInstance());
        return *app->GetMainWnd();
    }
    static int RowOf(CFlashListView& list, const QString& name)
    {
        for (int r = 0; r < list.GetItemCount(); ++r)
            if (list.GetItemText(r, MovieRowList::kNameColumn) == name)
                return r;
        return -1;
    }
};

TEST_F(OpenWithTest, AMovieOpensItsFolderSelectedAndPlaying)
{
    struct Case {
        const char* name;
        QString argument;  // as the command line gives it
    };
    const QString relative = QDir::current().relativeFilePath(movies + "/Gamma.swf");
    const Case cases[] = {
        {"a full path", movies + "/Gamma.swf"},
        {"a path from the current folder", relative},
        {"a path through \"..\"", movies + "/../movies/Gamma.swf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMainFrame& frame = Start(c.argument);
        CFlashListView& list = *frame.GetActiveView();
        ASSERT_EQ(list.GetItemCount(), 4) << "the movie's folder is listed";
        const int row = RowOf(list, "Gamma.swf");
        ASSERT_GE(row, 0);
        EXPECT_EQ(list.currentIndex().row(), row);
        EXPECT_TRUE(list.selectionModel()->isSelected(list.model()->index(row, 0)));
        EXPECT_EQ(list.selectionModel()->selectedIndexes().size(), 1);
        EXPECT_EQ(QFileInfo(list.selectedMoviePath).canonicalFilePath(), QFileInfo(movies + "/Gamma.swf").canonicalFilePath());
        EXPECT_EQ(frame.viewerBar->flashWnd.GetMoviePath(), list.selectedMoviePath);

        // The viewer plays it: its frames go on.
        CShockwaveFlash* player = frame.viewerBar->flashWnd.player;
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->movie(), list.selectedMoviePath);
        QElapsedTimer t;
        t.start();
        while (player->CurrentFrame() < 3 && t.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_GE(player->CurrentFrame(), 3);
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(OpenWithTest, AFolderOpensWithNothingSelected)
{
    CMainFrame& frame = Start(movies);
    CFlashListView& list = *frame.GetActiveView();
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_TRUE(list.selectionModel()->selectedIndexes().isEmpty());
    EXPECT_TRUE(list.selectedMoviePath.isEmpty());
    EXPECT_EQ(frame.viewerBar->flashWnd.GetMoviePath(), frame.viewerBar->previewFile);
}

TEST_F(OpenWithTest, AFileTheListDoesNotShowStillPlaysInTheViewer)
{
    // The list shows names with ".swf" in them only.
    const QString path = movies + "/intro.movie";
    WriteMovie(path, 30);
    CMainFrame& frame = Start(path);
    CFlashListView& list = *frame.GetActiveView();
    EXPECT_EQ(list.GetItemCount(), 4) << "its folder is open";
    EXPECT_TRUE(list.selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(frame.viewerBar->flashWnd.GetMoviePath(), path);
}

}  // namespace
