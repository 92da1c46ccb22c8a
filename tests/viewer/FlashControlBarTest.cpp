// The viewer's docking bar: the preview movie's temporary file from creation to
// destruction, opening movies at quality "Best", and the smallest viewer.

#include "controls/CTransparentSlider.h"
#include "platform/TempFiles.h"
#include "player/Player.h"
#include "tests/support/ViewerMovies.h"
#include "tests/support/WidgetSandbox.h"
#include "viewer/CFlashControlBar.h"
#include "viewer/CShockwaveFlash.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTest>

namespace {

class FlashControlBarTest : public testing_support::WithWidgetApp, public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::WidgetApp();
        folder_ = testing_support::SandboxFolder();
        frame_.resize(800, 600);
    }

    std::string folder_;
    QMainWindow frame_;
};

TEST_F(FlashControlBarTest, PreviewMovieIsCarriedByTheProgram)
{
    const QByteArray bytes = CFlashControlBar::PreviewMovieBytes();
    ASSERT_GT(bytes.size(), 8);
    player::Player p;
    EXPECT_TRUE(p.loadBytes(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    EXPECT_GT(p.totalFrames(), 0);
}

TEST_F(FlashControlBarTest, PreviewFileLivesAsLongAsTheBar)
{
    QString file;
    {
        CFlashControlBar bar;
        ASSERT_TRUE(bar.CreateBar(QStringLiteral("Flash Viewer"), &frame_, 59425, CBRS_ALIGN_TOP));
        file = bar.previewFile;
        ASSERT_FALSE(file.isEmpty());
        const QFileInfo info(file);
        EXPECT_EQ(info.absolutePath() + "/", QString::fromStdString(platform::GetTempPath()));
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("tav")));
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".tmp")));
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), CFlashControlBar::PreviewMovieBytes());
        // The viewer plays it at once.
        EXPECT_EQ(bar.flashWnd.GetMoviePath(), file);
        EXPECT_GT(bar.flashWnd.player->GetTotalFrames(), 0);
        EXPECT_FALSE(bar.flashWnd.forwardClicks);
    }
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(FlashControlBarTest, OpenedMovieAndPreviewAgain)
{
    const QString movie = viewer_movies::Write(folder_, "opened.swf", viewer_movies::MovingSquare(40));
    CFlashControlBar bar;
    ASSERT_TRUE(bar.CreateBar(QStringLiteral("Flash Viewer"), &frame_, 59425, CBRS_ALIGN_TOP));
    bar.LoadMovie(movie);
    EXPECT_EQ(bar.flashWnd.GetMoviePath(), movie);
    EXPECT_EQ(bar.flashWnd.player->GetQuality2(), QStringLiteral("Best"));
    EXPECT_EQ(bar.flashWnd.transportBar.slider->maximum(), 39);
    // After the movie shown is deleted, the preview comes back.
    QFile::remove(movie);
    bar.LoadPreview();
    EXPECT_EQ(bar.flashWnd.GetMoviePath(), bar.previewFile);
}

TEST_F(FlashControlBarTest, ViewerIsNeverSmallerThanAHundredPixels)
{
    CFlashControlBar bar;
    ASSERT_TRUE(bar.CreateBar(QStringLiteral("Flash Viewer"), &frame_, 59425, CBRS_ALIGN_LEFT));
    frame_.show();
    bar.clientArea()->resize(60, 40);
    EXPECT_EQ(bar.flashWnd.size(), QSize(100, 100));
    bar.clientArea()->resize(300, 250);
    EXPECT_EQ(bar.flashWnd.geometry(), QRect(0, 0, 300, 250));
}

} // namespace
