// The full-screen player: the viewer's player, movie and all, moves into a
// window covering the screen, and Escape (or F11) brings it back.

#include "tests/support/ViewerMovies.h"
#include "tests/support/WidgetSandbox.h"
#include "viewer/CFlashWnd.h"
#include "viewer/CFullScreenWnd.h"
#include "viewer/CShockwaveFlash.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

namespace {

class FullScreenTest : public testing_support::WithWidgetApp, public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = testing_support::SandboxFolder();
        movie_ = viewer_movies::Write(folder_, "long.swf", viewer_movies::MovingSquare(600, 30));
        host_.resize(500, 400);
        ASSERT_TRUE(wnd_->Create(&host_, QRect(10, 20, 460, 340)));
        wnd_->forwardClicks = false;
        host_.show();
        wnd_->show();
        wnd_->Load(movie_);
    }

    std::string folder_;
    QString movie_;
    QWidget host_;
    CFlashWnd* wnd_ = new CFlashWnd(&host_);
};

TEST_F(FullScreenTest, ThePlayerMovesToTheFullScreenWindowAndBackWithItsMovie)
{
    const QPointer<CShockwaveFlash> player = wnd_->player;
    const QRect home = player->geometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->CurrentFrame() > 3; }, 3000));

    ASSERT_TRUE(wnd_->ShowFullScreen());
    CFullScreenWnd* screen = wnd_->FullScreenWindow();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(wnd_->IsFullScreen());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(screen->isWindow());
    EXPECT_EQ(player->window(), screen);
    EXPECT_EQ(wnd_->player, player.data()) << "the same player: the movie is not loaded again";
    EXPECT_EQ(player->movie(), movie_);
    EXPECT_EQ(player->geometry(), screen->rect());
    EXPECT_FALSE(wnd_->ShowFullScreen()) << "shown once only";

    // It plays on in full screen, at the full screen's size.
    const long before = player->CurrentFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->CurrentFrame() > before + 3; }, 3000));
    EXPECT_GT(player->width(), home.width());

    // Escape reaches the window first, whatever has the focus.
    player->setFocus();
    QTest::keyClick(player, Qt::Key_Escape);
    EXPECT_FALSE(wnd_->IsFullScreen());
    EXPECT_FALSE(screen->isVisible());
    ASSERT_FALSE(player.isNull());
    EXPECT_EQ(player->parentWidget(), wnd_);
    EXPECT_EQ(player->geometry(), wnd_->BorderSpaceRect());
    EXPECT_TRUE(player->isVisible());
    const long back = player->CurrentFrame();
    EXPECT_GE(back, before) << "it did not start again";
}

TEST_F(FullScreenTest, F11AndClosingTheWindowAlsoReturn)
{
    const QPointer<CShockwaveFlash> player = wnd_->player;
    ASSERT_TRUE(wnd_->ShowFullScreen());
    ASSERT_TRUE(QTest::qWaitForWindowActive(wnd_->FullScreenWindow()));
    QTest::keyClick(wnd_->FullScreenWindow(), Qt::Key_F11);
    EXPECT_FALSE(wnd_->IsFullScreen());
    EXPECT_EQ(player->parentWidget(), wnd_);

    ASSERT_TRUE(wnd_->ShowFullScreen());
    wnd_->FullScreenWindow()->close();
    EXPECT_FALSE(wnd_->IsFullScreen());
    EXPECT_EQ(player->parentWidget(), wnd_);
}

TEST_F(FullScreenTest, ANewMovieEndsTheFullScreen)
{
    ASSERT_TRUE(wnd_->ShowFullScreen());
    const QPointer<CShockwaveFlash> first = wnd_->player;
    wnd_->Load(movie_);
    EXPECT_FALSE(wnd_->IsFullScreen());
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(wnd_->player, nullptr);
    EXPECT_EQ(wnd_->player->parentWidget(), wnd_);
    EXPECT_EQ(wnd_->player->geometry(), wnd_->BorderSpaceRect());
}

TEST_F(FullScreenTest, TheViewerGoingWhileFullScreenTakesEverythingAlong)
{
    ASSERT_TRUE(wnd_->ShowFullScreen());
    const QPointer<CFullScreenWnd> screen = wnd_->FullScreenWindow();
    const QPointer<CShockwaveFlash> player = wnd_->player;
    delete wnd_;
    wnd_ = nullptr;
    EXPECT_TRUE(player.isNull());
    EXPECT_TRUE(screen.isNull());
}

TEST_F(FullScreenTest, NothingToShowWithoutAPlayer)
{
    CFlashWnd bare;
    EXPECT_FALSE(bare.ShowFullScreen());
    EXPECT_FALSE(bare.IsFullScreen());
    bare.EndFullScreen();
}

} // namespace
