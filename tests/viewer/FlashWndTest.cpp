// The movie viewer window: the slider's range and following, the seeking
// rules, the info panel's texts, the info button, hover and leave, the
// transport and tools buttons and the click passed on to the parent.

#include "controls/CHotBitmapButton.h"
#include "controls/CInfoLabel.h"
#include "controls/CTransparentSlider.h"
#include "controls/DialogTemplate.h"
#include "tests/support/ViewerMovies.h"
#include "tests/support/WidgetSandbox.h"
#include "viewer/CFlashWnd.h"
#include "viewer/CShockwaveFlash.h"
#include "viewer/ToolMessages.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

namespace {

class FlashWndTest : public testing_support::WithWidgetApp, public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::WidgetApp();
        folder_ = testing_support::SandboxFolder();
        square300_ = viewer_movies::Write(folder_, "square300.swf", viewer_movies::MovingSquare(300));
        host_.resize(500, 400);
        ASSERT_TRUE(wnd_->Create(&host_, QRect(10, 20, 460, 340)));
        host_.show();
    }

    CTransparentSlider* Slider() { return wnd_->transportBar.slider; }

    QStringList Values()
    {
        const CMovieInfoBar& bar = wnd_->infoBar;
        QStringList texts;
        for (CInfoLabel* label : { bar.nameValue, bar.sizeValue, bar.versionValue, bar.widthValue,
                 bar.heightValue, bar.fpsValue, bar.framesValue })
            texts << label->caption();
        return texts;
    }

    QPushButton* InfoButton()
    {
        return qobject_cast<QPushButton*>(controls::GetDlgItem(&wnd_->toolsBar, 1052));
    }

    std::string folder_;
    QString square300_;
    QWidget host_;
    CFlashWnd* wnd_ = new CFlashWnd(&host_);
};

TEST_F(FlashWndTest, SliderRangeIsZeroToFramesLessOne)
{
    EXPECT_EQ(wnd_->Load(square300_), 1);
    EXPECT_EQ(Slider()->minimum(), 0);
    EXPECT_EQ(Slider()->maximum(), 299);
    EXPECT_EQ(wnd_->GetMoviePath(), square300_);
}

TEST_F(FlashWndTest, MovieWithoutFramesLeavesTheSliderAtZero)
{
    wnd_->Load(square300_);
    wnd_->Load(viewer_movies::Write(folder_, "bad.swf", { 'F', 'W', 'S', 6, 1, 0 }));
    EXPECT_EQ(Slider()->minimum(), 0);
    EXPECT_EQ(Slider()->maximum(), 0);
    EXPECT_NE(wnd_->timerId, -1); // the load went on all the same
}

TEST_F(FlashWndTest, DraggingTheThumbShowsThatFrame)
{
    wnd_->Load(square300_);
    Slider()->setSliderDown(true);
    Slider()->setSliderPosition(150);
    EXPECT_EQ(wnd_->player->CurrentFrame(), 150);
    Slider()->setSliderPosition(151);
    Slider()->setSliderDown(false);
    EXPECT_EQ(wnd_->player->CurrentFrame(), 151);
    // The timer keeps the thumb on the frame shown.
    QTest::qWait(300);
    EXPECT_EQ(Slider()->value(), 151);
}

TEST_F(FlashWndTest, PagingMovesTheThumbButNotTheMovie)
{
    wnd_->Load(square300_);
    wnd_->player->GotoFrame(40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Slider()->value() == 40; }, 2000));
    Slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_NE(Slider()->value(), 40);
    EXPECT_EQ(wnd_->player->CurrentFrame(), 40);
    // Back on the playing frame within a tick of the position timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Slider()->value() == 40; }, 400));
}

TEST_F(FlashWndTest, SliderFollowsThePlayingFrame)
{
    wnd_->Load(viewer_movies::Write(folder_, "fast.swf", viewer_movies::MovingSquare(300, 60.0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Slider()->value() > 5; }, 5000));
    wnd_->StopMovie();
    const long frame = wnd_->player->CurrentFrame();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Slider()->value() == frame; }, 1000));
}

struct SizeCase {
    uint32_t bytes;
    const char* text;
};

class SizeTextTest : public ::testing::TestWithParam<SizeCase> { };

TEST_P(SizeTextTest, SizeTextOfTheHeaderLength)
{
    EXPECT_EQ(CFlashWnd::SizeText(GetParam().bytes), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Lengths, SizeTextTest,
    ::testing::Values(SizeCase { 0, "1 KB" }, SizeCase { 1024, "1 KB" }, SizeCase { 1025, "1 KB" },
        SizeCase { 1536, "2 KB" }, SizeCase { 1048576, "1024 KB" }, SizeCase { 1048577, "1.0 MB" },
        SizeCase { 1572864, "1.5 MB" }, SizeCase { 4294967295u, "4096.0 MB" }));

TEST_F(FlashWndTest, InfoPanelShowsTheHeaderFacts)
{
    QDir().mkpath(QString::fromStdString(folder_ + "/Movies"));
    const swfwriter::Bytes bytes = viewer_movies::MovingSquare(300, 12.5, 5);
    const QString path = viewer_movies::Write(folder_ + "/Movies", "intro.swf", bytes);
    wnd_->Load(path);
    EXPECT_EQ(Values(),
        (QStringList {
            "intro.swf", CFlashWnd::SizeText(uint32_t(bytes.size())), "5", "200", "150", "12", "300" }));
}

TEST_F(FlashWndTest, CompressedMovieShowsTheFactsOfItsUnpackedHeader)
{
    const swfwriter::Bytes plain = viewer_movies::MovingSquare(120, 24.0, 8);
    const swfwriter::Bytes packed = viewer_movies::MovingSquare(120, 24.0, 8, swfwriter::Compression::Zlib);
    wnd_->Load(viewer_movies::Write(folder_, "packed.swf", packed));
    EXPECT_EQ(Values(),
        (QStringList {
            "packed.swf", CFlashWnd::SizeText(uint32_t(plain.size())), "8", "200", "150", "24", "120" }));
}

TEST_F(FlashWndTest, DamagedMovieShowsEmptyValuesNotThePreviousOnes)
{
    wnd_->Load(square300_);
    ASSERT_EQ(Values().at(6), QStringLiteral("300"));
    wnd_->Load(viewer_movies::Write(folder_, "damaged.swf", { 'C', 'W', 'S', 6, 0x40, 0, 0, 0, 1, 2, 3 }));
    EXPECT_EQ(Values(), (QStringList { "damaged.swf", "", "", "", "", "", "" }));
}

TEST_F(FlashWndTest, EmptyInfoValuesShowNothingBeforeTheFirstMovie)
{
    for (const QString& text : Values())
        EXPECT_TRUE(text.isEmpty());
}

TEST_F(FlashWndTest, InfoButtonHidesAndShowsThePanel)
{
    wnd_->Load(square300_);
    ASSERT_EQ(InfoButton()->text(), QStringLiteral("<"));
    const int narrowLeft = wnd_->player->x();
    EXPECT_GT(narrowLeft, 0);
    InfoButton()->click();
    EXPECT_FALSE(wnd_->infoShown);
    EXPECT_FALSE(wnd_->infoBar.isVisible());
    EXPECT_EQ(InfoButton()->text(), QStringLiteral(">"));
    EXPECT_EQ(wnd_->player->x(), wnd_->contentsRect().left());
    InfoButton()->click();
    EXPECT_TRUE(wnd_->infoShown);
    EXPECT_TRUE(wnd_->infoBar.isVisible());
    EXPECT_EQ(InfoButton()->text(), QStringLiteral("<"));
    EXPECT_EQ(wnd_->player->x(), narrowLeft);
}

TEST_F(FlashWndTest, PlayerFillsWhatTheVisibleBarsLeave)
{
    wnd_->Load(square300_);
    const QRect all = wnd_->contentsRect();
    EXPECT_EQ(wnd_->player->geometry(),
        QRect(all.left() + wnd_->infoBar.width(), all.top() + wnd_->toolsBar.height(),
            all.width() - wnd_->infoBar.width(),
            all.height() - wnd_->toolsBar.height() - wnd_->transportBar.height()));
    // A thumbnail hides every bar before loading: the player then fills it all.
    wnd_->ShowTransportBar(false);
    wnd_->ShowToolsBar(false);
    wnd_->ShowInfoPanel(false);
    wnd_->Load(square300_);
    EXPECT_EQ(wnd_->player->geometry(), all);
}

TEST_F(FlashWndTest, HoverShowsTheTransportBarAndLeavingHidesIt)
{
    wnd_->ShowTransportBar(false);
    ASSERT_FALSE(wnd_->transportShown);
    // Leaving before any move over the window changes nothing.
    QEvent early(QEvent::Leave);
    QCoreApplication::sendEvent(wnd_, &early);
    EXPECT_FALSE(wnd_->transportBar.isVisible());

    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), wnd_->mapToGlobal(QPointF(1, 1)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(wnd_, &move);
    EXPECT_TRUE(wnd_->tracking);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wnd_->hovering; }, 1000));
    EXPECT_TRUE(wnd_->transportShown);
    EXPECT_TRUE(wnd_->transportBar.isVisible());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(wnd_, &leave);
    EXPECT_FALSE(wnd_->tracking);
    EXPECT_FALSE(wnd_->hovering);
    EXPECT_FALSE(wnd_->transportShown);
    EXPECT_FALSE(wnd_->transportBar.isVisible());
}

TEST_F(FlashWndTest, TransportButtonsDriveThePlayer)
{
    wnd_->Load(viewer_movies::Write(folder_, "fast.swf", viewer_movies::MovingSquare(300, 60.0)));
    wnd_->transportBar.stopButton->click();
    // Commands reach the movie on its worker, before its next frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wnd_->player->CommandsPending(); }, 5000));
    const long stopped = wnd_->player->CurrentFrame();
    QTest::qWait(150);
    EXPECT_EQ(wnd_->player->CurrentFrame(), stopped);
    wnd_->player->GotoFrame(250);
    wnd_->transportBar.restartButton->click();
    EXPECT_LT(wnd_->player->CurrentFrame(), 250);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wnd_->player->CurrentFrame() > 3; }, 5000));
    wnd_->transportBar.stopButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wnd_->player->CommandsPending(); }, 5000));
    const long again = wnd_->player->CurrentFrame();
    wnd_->transportBar.playButton->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wnd_->player->CurrentFrame() > again; }, 5000));
}

// A main window that records the tool messages it receives.
class RecordingMainWindow : public QMainWindow {
public:
    std::vector<int> messages;

protected:
    bool event(QEvent* e) override
    {
        const int type = int(e->type());
        if (type >= 1025 && type <= 1029) {
            messages.push_back(type);
            return true;
        }
        return QMainWindow::event(e);
    }
};

TEST_F(FlashWndTest, ToolButtonsSendTheirMessagesToTheMainWindow)
{
    RecordingMainWindow main;
    viewer::SetMainWindow(&main);
    const CToolsBar& bar = wnd_->toolsBar;
    for (CHotBitmapButton* button : { bar.previewButton, bar.screenSaverButton, bar.desktopButton,
             bar.executableButton, bar.autorunButton })
        button->click();
    viewer::SetMainWindow(nullptr);
    EXPECT_EQ(main.messages, (std::vector<int> { 1025, 1026, 1027, 1028, 1029 }));
}

TEST_F(FlashWndTest, ToolButtonsCarryTheirTips)
{
    const CToolsBar& bar = wnd_->toolsBar;
    EXPECT_EQ(bar.screenSaverButton->tipWindow().GetText(1), QStringLiteral("Create a Screen Saver"));
    EXPECT_EQ(bar.executableButton->tipWindow().GetText(1), QStringLiteral("Create a Stand Alone Player"));
    EXPECT_EQ(bar.desktopButton->tipWindow().GetText(1), QStringLiteral("Create a Desktop"));
    EXPECT_EQ(bar.previewButton->tipWindow().GetText(1), QStringLiteral("Preview in Browser"));
    EXPECT_EQ(bar.autorunButton->tipWindow().GetText(1), QStringLiteral("Create Autorun Files"));
    EXPECT_EQ(wnd_->transportBar.playButton->tipWindow().GetToolCount(), 0);
}

TEST_F(FlashWndTest, ToolButtonsStandAtTheRightEdge)
{
    const CToolsBar& bar = wnd_->toolsBar;
    const int w = bar.width();
    EXPECT_EQ(bar.previewButton->x(), w - 35);
    EXPECT_EQ(bar.autorunButton->x(), w - 70);
    EXPECT_EQ(bar.desktopButton->x(), w - 105);
    EXPECT_EQ(bar.executableButton->x(), w - 140);
    EXPECT_EQ(bar.screenSaverButton->x(), w - 175);
}

// A parent that records the left button presses and wheel turns that reach it.
class ClickRecorder : public QWidget {
public:
    std::vector<QPoint> presses;
    std::vector<quint64> pressTimes;
    std::vector<Qt::MouseButton> pressButtons;
    int doubleClicks = 0;
    int wheels = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        presses.push_back(e->position().toPoint());
        pressTimes.push_back(e->timestamp());
        pressButtons.push_back(e->button());
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
    void wheelEvent(QWheelEvent*) override { ++wheels; }
};

// A bare thumbnail window at (30, 40) in `list`, playing `movie`, shown.
static CFlashWnd* ShowThumbnail(ClickRecorder& list, const QString& movie)
{
    list.resize(400, 300);
    auto* thumb = new CFlashWnd(&list);
    if (!thumb->Create(&list, QRect(30, 40, 200, 150)))
        return nullptr;
    thumb->ShowTransportBar(false);
    thumb->ShowToolsBar(false);
    thumb->ShowInfoPanel(false);
    thumb->Load(movie);
    list.show();
    return thumb;
}

TEST_F(FlashWndTest, ClickOnThePlayerIsPassedToTheParent)
{
    ClickRecorder list;
    CFlashWnd* thumb = ShowThumbnail(list, square300_);
    ASSERT_NE(thumb, nullptr);
    QTest::mouseClick(thumb->player, Qt::LeftButton, Qt::NoModifier, QPoint(15, 25));
    ASSERT_EQ(list.presses.size(), 1u);
    EXPECT_EQ(list.presses[0], QPoint(30 + thumb->player->x() + 15, 40 + thumb->player->y() + 25));
    thumb->forwardClicks = false;
    QTest::mouseClick(thumb->player, Qt::LeftButton, Qt::NoModifier, QPoint(15, 25));
    EXPECT_EQ(list.presses.size(), 1u);
}

TEST_F(FlashWndTest, PassedOnClicksKeepTheirTimeAndRightAndDoubleClicksFollow)
{
    ClickRecorder list;
    CFlashWnd* thumb = ShowThumbnail(list, square300_);
    ASSERT_NE(thumb, nullptr);
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, quint64 time) {
        const QPointF at(15, 25);
        QMouseEvent e(type, at, thumb->player->mapToGlobal(at), button,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : button, {});
        e.setTimestamp(time);
        QApplication::sendEvent(thumb->player, &e);
    };
    // The window system tells a double click by the time since the last
    // press: the press the list hears of has the press's own time.
    send(QEvent::MouseButtonPress, Qt::LeftButton, 4242);
    ASSERT_EQ(list.pressTimes.size(), 1u);
    EXPECT_EQ(list.pressTimes[0], 4242u);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, 4250);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, 4300);
    EXPECT_EQ(list.doubleClicks, 0) << "passed on once the player is done with it";
    QTest::qWait(20);
    EXPECT_EQ(list.doubleClicks, 1);
    // The right button goes to the list alone, after the player's handling too.
    send(QEvent::MouseButtonPress, Qt::RightButton, 5000);
    send(QEvent::MouseButtonRelease, Qt::RightButton, 5010);
    QTest::qWait(20);
    ASSERT_EQ(list.pressButtons.size(), 2u);
    EXPECT_EQ(list.pressButtons[1], Qt::RightButton);
    EXPECT_EQ(list.pressTimes[1], 5000u);
    // The viewer's own movie keeps its clicks.
    thumb->forwardClicks = false;
    send(QEvent::MouseButtonPress, Qt::RightButton, 6000);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, 6100);
    QTest::qWait(20);
    EXPECT_EQ(list.pressButtons.size(), 2u);
    EXPECT_EQ(list.doubleClicks, 1);
}

TEST_F(FlashWndTest, WheelOverAThumbnailScrollsTheListAndOverTheViewerGoesToTheMovie)
{
    ClickRecorder list;
    CFlashWnd* thumb = ShowThumbnail(list, square300_);
    ASSERT_NE(thumb, nullptr);
    const auto turn = [&] {
        QWheelEvent wheel(QPointF(15, 25), thumb->player->mapToGlobal(QPointF(15, 25)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(thumb->player, &wheel);
    };
    turn();
    EXPECT_EQ(list.wheels, 1);
    thumb->forwardClicks = false;
    turn();
    EXPECT_EQ(list.wheels, 1) << "the viewer's movie takes the wheel";
}

TEST_F(FlashWndTest, StopAndPlayWithoutPlayerDoNothing)
{
    CFlashWnd bare;
    bare.StopMovie();
    bare.PlayMovie();
    bare.SetQuality(QStringLiteral("Best"));
    EXPECT_EQ(bare.player, nullptr);
}

TEST_F(FlashWndTest, EveryLoadMakesAFreshPlayer)
{
    wnd_->Load(square300_);
    QPointer<CShockwaveFlash> first = wnd_->player;
    wnd_->Load(square300_);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(wnd_->player, nullptr);
    EXPECT_EQ(controls::ControlId(wnd_->player), 2000);
}

} // namespace

TEST_F(FlashWndTest, TheViewerSaysWhenAMoviesScriptsWereStopped)
{
    wnd_->SetShowsNotices(true);
    wnd_->SetScriptTimeLimit(0.3);
    wnd_->Load(viewer_movies::Write(folder_, "endless.swf", viewer_movies::EndlessScript()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wnd_->NoticeText().isEmpty(); }, 5000));
    EXPECT_EQ(wnd_->NoticeText().toStdString(), "a script ran longer than 0.3 seconds: the movie's scripts were stopped");
    // A movie that behaves shows no line.
    wnd_->Load(viewer_movies::Write(folder_, "fine.swf", viewer_movies::MovingSquare(30)));
    EXPECT_TRUE(wnd_->NoticeText().isEmpty());
    QTest::qWait(300);
    EXPECT_TRUE(wnd_->NoticeText().isEmpty());
}
