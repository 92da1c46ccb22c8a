// The window that plays a movie in the stand-alone player, the screen saver
// and the desktop passes the mouse and the keys on to ActionScript 3 movies
// as to the others: the pointer turns into the hand over a button, and Tab
// reaches the movie's tab order instead of moving between the window's widgets.

// The movie writer first: Qt's headers define a macro named like one of its methods.
#include "tests/support/As3TestScript.h"

#include "programs/MovieView.h"
#include "tests/support/WidgetSandbox.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A 100 x 100 stage with a Sprite in button mode over (20, 20)-(60, 60), in the tab order.
std::vector<std::uint8_t> buttonModeMovie()
{
    as3test::Script s;
    const std::string body = R"(
findproperty box
findpropstrict flash.display::Sprite
constructprop flash.display::Sprite, 0
setproperty box
getlex box
getproperty graphics
pushuint 0xFF
callpropvoid beginFill, 1
getlex box
getproperty graphics
pushbyte 20
pushbyte 20
pushbyte 40
pushbyte 40
callpropvoid drawRect, 4
getlex box
pushtrue
setproperty buttonMode
getlocal0
getlex box
callpropvoid addChild, 1
)";
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    o.stage = { 0, 100 * 20, 0, 100 * 20 };
    const swfwriter::Bytes movie = s.movie(body, o);
    return std::vector<std::uint8_t>(movie.begin(), movie.end());
}

int yellowPixels(const QImage& image)
{
    int n = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += rgb.pixel(x, y) == qRgb(255, 255, 0);
    return n;
}

}  // namespace

class MovieViewInput : public ::testing::Test {
protected:
    void SetUp() override { testing_support::WidgetApp(); }
};

TEST_F(MovieViewInput, ThePointerIsTheHandOverAButtonModeSpriteAndTheArrowElsewhere)
{
    MovieView view;
    view.resize(100, 100);
    ASSERT_TRUE(view.LoadMovie(buttonModeMovie()));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    (void)view.grab();  // a first picture fixes where the stage is
    QTest::mouseMove(&view, QPoint(40, 40));
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&view, QPoint(90, 90));
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
    // A window that keeps its own pointer (the full-screen saver's) is left alone.
    view.SetMovieCursor(false);
    QTest::mouseMove(&view, QPoint(40, 40));
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MovieViewInput, TabGoesToTheMovieEvenBesideOtherWidgets)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new MovieView(&window);
    view->setMinimumSize(100, 100);
    layout->addWidget(view);
    layout->addWidget(new QLineEdit(&window));
    ASSERT_TRUE(view->LoadMovie(buttonModeMovie()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    ASSERT_EQ(window.focusWidget(), view);
    const QSize size(100, 100);
    EXPECT_EQ(yellowPixels(view->RenderImage(size)), 0);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), view) << "the keyboard stays with the movie";
    EXPECT_GT(yellowPixels(view->RenderImage(size)), 0) << "the movie outlines the button Tab moved to";
}
