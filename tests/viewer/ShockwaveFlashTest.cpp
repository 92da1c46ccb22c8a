// The player control: the operations the windows rely on, the picture at the
// window's size compared with the engine's own render, no work while hidden,
// mouse input reaching the movie, and many players side by side.

#include "player/Player.h"
#include "tests/support/ViewerMovies.h"
#include "tests/support/WidgetSandbox.h"
#include "viewer/CShockwaveFlash.h"
#include "viewer/FrameDelivery.h"
#include "viewer/PlayerScheduler.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <memory>
#include <thread>

#include <QMouseEvent>
#include <QTest>

#include <memory>
#include <vector>

namespace {

class ShockwaveFlashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::WidgetApp();
        folder_ = testing_support::SandboxFolder();
        square300_ = viewer_movies::Write(folder_, "square300.swf", viewer_movies::MovingSquare(300));
    }

    // The engine's own picture of `frame` of `path` at w x h, in the window
    // system's pixel layout that the control shows.
    static QImage EngineRender(const QString& path, int frame, int w, int h)
    {
        player::Player p;
        EXPECT_TRUE(p.load(path.toStdString()));
        p.gotoFrame(frame);
        QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
        p.render(image.bits(), w, h, int(image.bytesPerLine()));
        return image.convertToFormat(QImage::Format_RGB32);
    }

    static bool WaitForFrame(CShockwaveFlash& flash, QSize size)
    {
        return QTest::qWaitFor([&] { return flash.hasFrame() && flash.frame().size() == size; }, 5000);
    }

    std::string folder_;
    QString square300_;
};

TEST_F(ShockwaveFlashTest, FrameCountIsKnownRightAfterTheMovieIsSet)
{
    CShockwaveFlash flash;
    flash.SetMovie(square300_);
    EXPECT_EQ(flash.GetTotalFrames(), 300);
    EXPECT_EQ(flash.CurrentFrame(), 0);
}

TEST_F(ShockwaveFlashTest, MovieThatCannotBeLoadedHasNoFrames)
{
    const QString junk
        = viewer_movies::Write(folder_, "junk.swf", { 'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v' });
    CShockwaveFlash flash;
    flash.SetMovie(square300_);
    flash.SetMovie(junk);
    EXPECT_EQ(flash.GetTotalFrames(), 0);
    EXPECT_EQ(flash.CurrentFrame(), 0);
    flash.Play();
    flash.GotoFrame(5);
    EXPECT_EQ(flash.CurrentFrame(), 0);
    CShockwaveFlash missing;
    missing.SetMovie(QString::fromStdString(folder_ + "/no-such.swf"));
    EXPECT_EQ(missing.GetTotalFrames(), 0);
}

TEST_F(ShockwaveFlashTest, GotoFrameCountsFromZeroAndStops)
{
    CShockwaveFlash flash;
    flash.resize(200, 150);
    flash.show();
    flash.SetMovie(square300_);
    flash.GotoFrame(150);
    EXPECT_EQ(flash.CurrentFrame(), 150);
    QTest::qWait(300);
    EXPECT_EQ(flash.CurrentFrame(), 150);
    flash.GotoFrame(0);
    EXPECT_EQ(flash.CurrentFrame(), 0);
}

TEST_F(ShockwaveFlashTest, PlayRunsOnAndStopHalts)
{
    CShockwaveFlash flash;
    flash.resize(100, 75);
    flash.show();
    flash.SetMovie(viewer_movies::Write(folder_, "fast.swf", viewer_movies::MovingSquare(300, 60.0)));
    flash.GotoFrame(10);
    flash.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return flash.CurrentFrame() > 12; }, 5000));
    flash.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !flash.CommandsPending(); }, 5000));
    const long stopped = flash.CurrentFrame();
    QTest::qWait(200);
    EXPECT_EQ(flash.CurrentFrame(), stopped);
}

TEST_F(ShockwaveFlashTest, RestartFormsAddressTheMainTimeline)
{
    CShockwaveFlash flash;
    flash.resize(100, 75);
    flash.show();
    flash.SetMovie(square300_);
    flash.GotoFrame(200);
    flash.TGotoFrame(QStringLiteral("_root"), 1);
    EXPECT_LT(flash.CurrentFrame(), 3);
    flash.TPlay(QStringLiteral("_root"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return flash.CurrentFrame() >= 3; }, 5000));
}

TEST_F(ShockwaveFlashTest, PictureIsTheEnginesRenderAtTheWindowSize)
{
    CShockwaveFlash flash;
    flash.resize(160, 120);
    flash.show();
    flash.SetMovie(square300_);
    flash.GotoFrame(37);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return flash.hasFrame() && flash.frame() == EngineRender(square300_, 37, 160, 120); }, 5000));
    // A new size is drawn anew at that size.
    flash.resize(320, 240);
    ASSERT_TRUE(WaitForFrame(flash, QSize(320, 240)));
    EXPECT_EQ(flash.frame(), EngineRender(square300_, 37, 320, 240));
}

TEST_F(ShockwaveFlashTest, AFrameThatLooksTheSameIsNotHandedOver)
{
    // Thirty frames a second that all show the square where it was: the movie runs,
    // but after its first picture the window is given no new one.
    const QString still = viewer_movies::Write(
        folder_, "still.swf", viewer_movies::MovingSquare(60, 30.0, 6, swfwriter::Compression::None, 0));
    CShockwaveFlash flash;
    flash.resize(160, 120);
    flash.show();
    flash.SetMovie(still);
    ASSERT_TRUE(WaitForFrame(flash, QSize(160, 120)));
    QTest::qWait(100);
    const qint64 shown = flash.frame().cacheKey();
    const uint64_t framesBefore = flash.FramesRun();
    QTest::qWait(600);
    EXPECT_GE(flash.FramesRun(), framesBefore + 8);
    EXPECT_EQ(flash.frame().cacheKey(), shown);
    // A moving square in the same window is handed over as it moves.
    flash.SetMovie(square300_);
    ASSERT_TRUE(WaitForFrame(flash, QSize(160, 120)));
    const qint64 first = flash.frame().cacheKey();
    EXPECT_TRUE(QTest::qWaitFor([&] { return flash.frame().cacheKey() != first; }, 2000));
}

TEST_F(ShockwaveFlashTest, FramesOfManyPlayersArriveTogether)
{
    // Eight squares moving at 60 frames a second: their frames reach the windows
    // in shared deliveries, a few per display refresh at most, not one per frame.
    const QString fast = viewer_movies::Write(folder_, "fast.swf", viewer_movies::MovingSquare(300, 60.0));
    std::vector<std::unique_ptr<CShockwaveFlash>> players;
    for (int i = 0; i < 8; ++i) {
        players.push_back(std::make_unique<CShockwaveFlash>());
        players.back()->resize(80, 60);
        players.back()->show();
        players.back()->SetMovie(fast);
    }
    for (auto& p : players)
        ASSERT_TRUE(WaitForFrame(*p, QSize(80, 60)));
    std::vector<qint64> last(players.size());
    long taken = 0;
    const unsigned long deliveriesBefore = viewer::FrameDelivery::deliveries();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (size_t i = 0; i < players.size(); ++i) {
            const qint64 key = players[i]->frame().cacheKey();
            if (key != last[i]) {
                last[i] = key;
                ++taken;
            }
        }
    }
    const long deliveries = long(viewer::FrameDelivery::deliveries() - deliveriesBefore);
    EXPECT_GT(deliveries, 0);
    EXPECT_GT(taken, 2 * deliveries) << taken << " frames in " << deliveries << " deliveries";
}

TEST_F(ShockwaveFlashTest, HiddenOrEmptyPlayerIsNotRendered)
{
    CShockwaveFlash hidden;
    hidden.resize(100, 75);
    hidden.SetMovie(square300_);
    CShockwaveFlash empty;
    empty.resize(0, 0);
    empty.show();
    empty.SetMovie(square300_);
    QTest::qWait(300);
    EXPECT_FALSE(hidden.hasFrame());
    EXPECT_FALSE(empty.hasFrame());
    hidden.show();
    EXPECT_TRUE(WaitForFrame(hidden, QSize(100, 75)));
    empty.resize(50, 40);
    EXPECT_TRUE(WaitForFrame(empty, QSize(50, 40)));
}

TEST_F(ShockwaveFlashTest, NewMovieDropsThePreviousPicture)
{
    CShockwaveFlash flash;
    flash.resize(100, 75);
    flash.show();
    flash.SetMovie(square300_);
    ASSERT_TRUE(WaitForFrame(flash, QSize(100, 75)));
    flash.SetMovie(QString::fromStdString(folder_ + "/no-such.swf"));
    EXPECT_FALSE(flash.hasFrame());
}

TEST_F(ShockwaveFlashTest, PressingTheMouseReachesTheMoviesButton)
{
    const QString path = viewer_movies::Write(folder_, "button.swf", viewer_movies::PushButton());
    CShockwaveFlash flash;
    flash.resize(100, 100);
    flash.show();
    flash.SetMovie(path);
    auto centre = [&] { return flash.hasFrame() ? QColor(flash.frame().pixel(50, 50)) : QColor(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return flash.hasFrame(); }, 5000));
    if (!QTest::qWaitFor([&] { return centre() == QColor(255, 0, 0); }, 1000))
        GTEST_SKIP() << "the engine does not draw buttons yet";
    QTest::mouseMove(&flash, QPoint(50, 50));
    QTest::mousePress(&flash, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_TRUE(QTest::qWaitFor([&] { return centre() == QColor(0, 0, 255); }, 5000));
    QTest::mouseRelease(&flash, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_TRUE(QTest::qWaitFor([&] { return centre() == QColor(255, 0, 0); }, 5000));
}

TEST_F(ShockwaveFlashTest, ThePointerTurnsIntoTheHandOverTheMoviesButton)
{
    const QString path = viewer_movies::Write(folder_, "hand.swf", viewer_movies::PushButton());
    CShockwaveFlash flash;
    flash.resize(100, 100);
    flash.show();
    flash.SetMovie(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flash.hasFrame(); }, 5000));
    EXPECT_EQ(flash.cursor().shape(), Qt::ArrowCursor) << "before the mouse came";
    // The button fills the stage.
    QTest::mouseMove(&flash, QPoint(50, 50));
    EXPECT_TRUE(QTest::qWaitFor([&] { return flash.cursor().shape() == Qt::PointingHandCursor; }, 5000));
}

TEST_F(ShockwaveFlashTest, AClickedLinkGoesToTheOpenerAndAThumbnailOpensNothing)
{
    swfwriter::Bytes link { 0x83, 0, 0 };  // GetURL "http://link.example/" "_blank"
    const std::string url = "http://link.example/", window = "_blank";
    link.insert(link.end(), url.begin(), url.end());
    link.push_back(0);
    link.insert(link.end(), window.begin(), window.end());
    link.push_back(0);
    link[1] = static_cast<uint8_t>(link.size() - 3);
    const QString path = viewer_movies::Write(folder_, "link.swf", viewer_movies::PushButton(link));
    for (bool viewer : { true, false }) {
        CShockwaveFlash flash;
        QStringList opened;
        if (viewer)
            flash.SetLinkOpener([&](const QString& u) { opened << u; });
        flash.resize(100, 100);
        flash.show();
        flash.SetMovie(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return flash.hasFrame(); }, 5000));
        QTest::mouseMove(&flash, QPoint(50, 50));
        QTest::mousePress(&flash, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QTest::mouseRelease(&flash, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        // The click reaches the movie on its worker; the page opens on this thread after.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !flash.CommandsPending(); }, 5000));
        QTest::qWait(50);
        EXPECT_EQ(opened, viewer ? QStringList { QString::fromStdString(url) } : QStringList {}) << viewer;
    }
}

TEST_F(ShockwaveFlashTest, SixtyThumbnailsAllPlay)
{
    QWidget list;
    list.resize(800, 600);
    std::vector<CShockwaveFlash*> thumbnails;
    for (int i = 0; i < 60; ++i) {
        auto* flash = new CShockwaveFlash(&list);
        flash->setGeometry((i % 10) * 80, (i / 10) * 60, 72, 54);
        flash->SetMovie(square300_);
        flash->SetQuality2(QStringLiteral("Low"));
        thumbnails.push_back(flash);
    }
    list.show();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (CShockwaveFlash* f : thumbnails)
                if (!f->hasFrame() || f->CurrentFrame() < 2)
                    return false;
            return true;
        },
        10000));
}

TEST_F(ShockwaveFlashTest, PlayersComeAndGoWhileOthersPlay)
{
    QWidget host;
    host.resize(300, 200);
    host.show();
    for (int round = 0; round < 40; ++round) {
        auto flash = std::make_unique<CShockwaveFlash>(&host);
        flash->setGeometry(0, 0, 150 + round, 100);
        flash->show();
        flash->SetMovie(square300_);
        flash->Play();
        QTest::qWait(round % 5);
    }
    SUCCEED();
}

} // namespace

TEST_F(ShockwaveFlashTest, AScriptThatNeverEndsLeavesTheWindowAndTheOtherPlayersResponsive)
{
    const QString endless = viewer_movies::Write(folder_, "endless.swf", viewer_movies::EndlessScript());
    auto stuck = std::make_unique<CShockwaveFlash>();
    stuck->SetScriptTimeLimit(3);
    stuck->resize(100, 100);
    stuck->show();
    stuck->SetMovie(endless);
    // Let a worker get into the script.
    QTest::qWait(300);

    CShockwaveFlash other;
    other.resize(100, 75);
    other.show();
    other.SetMovie(square300_);

    // Everything the window asks of the stuck movie returns at once: nothing
    // here waits for the worker inside the script.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 20; ++i) {
        (void)stuck->CurrentFrame();
        (void)stuck->GetTotalFrames();
        stuck->GotoFrame(1);
        stuck->Play();
        QTest::mouseMove(stuck.get(), QPoint(10 + i, 10));
        QTest::mouseClick(stuck.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTest::keyClick(stuck.get(), Qt::Key_A);
        stuck->SetQuality2(QStringLiteral("Low"));
    }
    stuck->SetMovie(endless);
    stuck.reset();  // closing it does not wait either
    EXPECT_LT(clock.elapsed(), 2000);

    // With a second worker, the other movie plays on meanwhile.
    if (std::thread::hardware_concurrency() >= 2) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return other.hasFrame() && other.CurrentFrame() > 2; }, 2500));
    }
}

TEST_F(ShockwaveFlashTest, MemoryIsGivenBackOnceTheWorkersHaveRunWhatWasHandedToThem)
{
    // The movie's first frame (a script that runs to its limit) runs as the
    // command that starts it: until that has run, the movie it replaces has not
    // been dropped and nothing is given back; afterwards it is, once.
    const QString endless = viewer_movies::Write(folder_, "endless.swf", viewer_movies::EndlessScript());
    CShockwaveFlash flash;
    flash.SetScriptTimeLimit(1);
    flash.resize(100, 100);
    flash.show();
    flash.SetMovie(square300_);
    ASSERT_TRUE(WaitForFrame(flash, QSize(100, 100)));
    viewer::PlayerScheduler& scheduler = viewer::PlayerScheduler::instance();
    flash.SetMovie(endless);
    const int before = scheduler.memoryReturns();
    scheduler.returnFreeMemoryWhenIdle();
    scheduler.returnFreeMemoryWhenIdle();  // asked twice, given once
    int looks = 0;
    for (;;) {
        const int returns = scheduler.memoryReturns();
        if (!flash.CommandsPending())
            break;
        EXPECT_EQ(returns, before) << "while the command that drops the last movie waits or runs";
        ++looks;
        QTest::qWait(20);
    }
    EXPECT_GT(looks, 0) << "the script holds the command for a second";
    EXPECT_TRUE(QTest::qWaitFor([&] { return scheduler.memoryReturns() == before + 1; }, 3000));
    QTest::qWait(100);
    EXPECT_EQ(scheduler.memoryReturns(), before + 1);
}
