// Picture buttons: the pictures the program carries, the picture shown for each
// state and its precedence, hover tracking and the tooltip.

#include "controls/ButtonPictures.h"
#include "controls/CHotBitmapButton.h"
#include "controls/DialogTemplate.h"
#include "tests/support/WidgetSandbox.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

namespace {

// Base classes are built before members, so WithWidgetApp has its turn before `bar_`, a QWidget,
// which cannot exist without an application. SetUp would be too late for that.
class ButtonTest : public testing_support::WithWidgetApp, public ::testing::Test {
protected:
    void SetUp() override { testing_support::WidgetApp(); }

    // A bar holding one picture button of the given caption, attached.
    CHotBitmapButton* Attach(const QString& caption)
    {
        // The control measures 50 by 30, unlike any of the program's pictures, so taking over a
        // picture's size is visible.
        controls::DialogTemplate t { 9100, QSize(200, 40),
            { { 1234, controls::ControlKind::OwnerDrawButton, caption, QRect(10, 5, 50, 30), 0 } } };
        controls::CreateTemplateControls(t, &bar_);
        CHotBitmapButton* button = nullptr;
        // The return value and the pointer are kept apart because they can disagree: a control
        // without pictures sets the pointer and still returns false.
        attached_ = CHotBitmapButton::AutoLoad(button, 1234, &bar_);
        bar_.resize(200, 40);
        bar_.show();
        return button;
    }

    static QImage Shown(CHotBitmapButton* button)
    {
        QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Empty render flags leave out the window background and the children, so the image holds
        // only what the button paints itself.
        button->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    }

    static QImage Picture(const QString& name)
    {
        // QImage treats different pixel formats as unequal, so the picture is brought to the
        // format Shown() uses before the two are compared.
        return controls::LoadButtonBitmap(name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    static void Hover(CHotBitmapButton* button)
    {
        // The point (5, 5) lies inside even the smallest picture, 18 by 15.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &move);
        (void)QTest::qWaitFor([&] { return button->hovering(); }, 1000);
    }

    static void Leave(CHotBitmapButton* button)
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
    }

    // Parent and owner of the attached button; pointers from Attach are valid only as long as it
    // lives.
    QWidget bar_;
    bool attached_ = false;
};

struct PictureCase {
    const char* caption;
    // One letter per picture the button has: U normal, D pressed, F hover, X disabled.
    const char* states;
    QSize size;
};

class PictureSetTest : public ButtonTest, public ::testing::WithParamInterface<PictureCase> { };

TEST_P(PictureSetTest, CarriesExactlyTheStatesOfTheButtonAtItsSize)
{
    const PictureCase c = GetParam();
    for (const char* state : { "U", "D", "F", "X" }) {
        const QImage image
            = controls::LoadButtonBitmap(QString::fromLatin1(c.caption) + QLatin1String(state));
        // Checked both ways: a listed state must have a picture, and an unlisted one must not.
        const bool expected = QByteArray(c.states).contains(state);
        EXPECT_EQ(!image.isNull(), expected) << c.caption << state;
        if (expected) {
            EXPECT_EQ(image.size(), c.size) << c.caption << state;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Program, PictureSetTest,
    ::testing::Values(PictureCase { "Help", "UFD", QSize(36, 36) },
        PictureCase { "Delete", "UFD", QSize(36, 36) }, PictureCase { "Search", "UFD", QSize(36, 36) },
        PictureCase { "View", "UFD", QSize(36, 36) }, PictureCase { "Volume", "UFD", QSize(36, 36) },
        PictureCase { "Dravik", "UFD", QSize(156, 29) }, PictureCase { "Restart", "UFD", QSize(18, 15) },
        PictureCase { "Stop", "UFD", QSize(18, 15) }, PictureCase { "Play", "UFD", QSize(18, 15) },
        PictureCase { "ScreenSaver", "UF", QSize(32, 21) }, PictureCase { "Executable", "UF", QSize(32, 21) },
        PictureCase { "Desktop", "UF", QSize(32, 21) }, PictureCase { "Preview", "UF", QSize(32, 21) },
        PictureCase { "Autorun", "UF", QSize(32, 21) }, PictureCase { "DirBack", "UFDX", QSize(25, 21) },
        PictureCase { "DirNext", "UFDX", QSize(25, 21) }, PictureCase { "DirUp", "UFDX", QSize(25, 21) }));

TEST_F(ButtonTest, PictureNamesIgnoreCase)
{
    EXPECT_EQ(controls::LoadButtonBitmap("dirbacku"), controls::LoadButtonBitmap("DIRBACKU"));
    EXPECT_TRUE(controls::LoadButtonBitmap("NoSuchButtonU").isNull());
    // A state letter without a caption names no picture.
    EXPECT_TRUE(controls::LoadButtonBitmap("U").isNull());
    // Nine captions with three pictures, five with two and three with four: 27 + 10 + 12 = 49.
    // Adding a picture means changing this sum and the table above.
    EXPECT_EQ(controls::ButtonBitmapNames().size(), 3 * 9 + 2 * 5 + 4 * 3);
}

TEST_F(ButtonTest, StatesLookDifferent)
{
    for (const QString& caption :
        { QStringLiteral("Help"), QStringLiteral("DirUp"), QStringLiteral("Play") }) {
        const QImage u = controls::LoadButtonBitmap(caption + "U");
        EXPECT_NE(u, controls::LoadButtonBitmap(caption + "F")) << caption.toStdString();
        EXPECT_NE(u, controls::LoadButtonBitmap(caption + "D")) << caption.toStdString();
        EXPECT_NE(controls::LoadButtonBitmap(caption + "F"), controls::LoadButtonBitmap(caption + "D"));
    }
}

TEST_F(ButtonTest, AttachingTakesThePictureSizeWithoutMoving)
{
    CHotBitmapButton* button = Attach("Restart");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(attached_);
    // The position stays at (10, 5) from the template, while 50 by 30 shrinks to the 18 by 15 of
    // the picture.
    EXPECT_EQ(button->geometry(), QRect(10, 5, 18, 15));
}

TEST_F(ButtonTest, AttachingFailsWithoutControlOrNormalPicture)
{
    CHotBitmapButton* button = Attach("Nothing");
    EXPECT_FALSE(attached_);
    // The control was found, so the pointer is set even though attaching failed for want of a
    // normal picture.
    ASSERT_NE(button, nullptr);
    // Without pictures the button draws nothing at all.
    const QImage shown = Shown(button);
    EXPECT_EQ(shown.pixel(3, 3), 0u);
    CHotBitmapButton* missing = nullptr;
    // With no control of that id, the pointer stays null as well.
    EXPECT_FALSE(CHotBitmapButton::AutoLoad(missing, 777, &bar_));
    EXPECT_EQ(missing, nullptr);
}

TEST_F(ButtonTest, NormalPictureWhenIdle)
{
    CHotBitmapButton* button = Attach("Help");
    EXPECT_EQ(Shown(button), Picture("HelpU"));
}

TEST_F(ButtonTest, HoverPictureOnceTheMouseRests)
{
    CHotBitmapButton* button = Attach("Help");
    Hover(button);
    ASSERT_TRUE(button->hovering());
    EXPECT_EQ(Shown(button), Picture("HelpF"));
    Leave(button);
    EXPECT_FALSE(button->hovering());
    EXPECT_EQ(Shown(button), Picture("HelpU"));
}

TEST_F(ButtonTest, PressedPictureWinsOverHover)
{
    CHotBitmapButton* button = Attach("Stop");
    Hover(button);
    // setDown changes the pressed state without a mouse event, so hovering is still on and both
    // pictures compete.
    button->setDown(true);
    EXPECT_EQ(Shown(button), Picture("StopD"));
}

TEST_F(ButtonTest, ToolButtonWithoutPressedPictureShowsHoverWhileClicked)
{
    CHotBitmapButton* button = Attach("Preview");
    Hover(button);
    // Preview has no pressed picture, so a pressed button falls back to hover, and to normal once
    // the mouse has left, although it is still down.
    button->setDown(true);
    EXPECT_EQ(Shown(button), Picture("PreviewF"));
    Leave(button);
    EXPECT_EQ(Shown(button), Picture("PreviewU"));
}

TEST_F(ButtonTest, HoverWinsOverDisabledUntilTheMouseLeaves)
{
    CHotBitmapButton* button = Attach("DirBack");
    Hover(button);
    // Disabled while hovered: the hover picture stays until the leave event, and only then is the
    // disabled one used.
    button->setEnabled(false);
    EXPECT_EQ(Shown(button), Picture("DirBackF"));
    Leave(button);
    EXPECT_EQ(Shown(button), Picture("DirBackX"));
}

TEST_F(ButtonTest, DisabledWithoutDisabledPictureShowsNormal)
{
    CHotBitmapButton* button = Attach("Help");
    button->setEnabled(false);
    // Help has no X picture, so the normal one is used instead.
    EXPECT_EQ(Shown(button), Picture("HelpU"));
}

TEST_F(ButtonTest, TrackingIsAskedOnceUntilTheMouseLeaves)
{
    CHotBitmapButton* button = Attach("Help");
    EXPECT_FALSE(button->tracking());
    Hover(button);
    EXPECT_TRUE(button->tracking());
    // Moving within the button keeps the hover state as it is.
    QMouseEvent move(QEvent::MouseMove, QPointF(9, 9), button->mapToGlobal(QPointF(9, 9)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &move);
    EXPECT_TRUE(button->hovering());
    EXPECT_TRUE(button->tracking());
    Leave(button);
    EXPECT_FALSE(button->tracking());
    // Gives anything still pending from before the leave time to run; it must not switch hovering
    // back on.
    QTest::qWait(20);
    EXPECT_FALSE(button->hovering());
    // After a leave the cycle has to start afresh, or the button would react to the mouse only
    // once.
    Hover(button);
    EXPECT_TRUE(button->tracking());
    EXPECT_TRUE(button->hovering());
}

TEST_F(ButtonTest, SecondTipReplacesTheTextOfTheOneTool)
{
    CHotBitmapButton* button = Attach("Help");
    button->SetTip(QStringLiteral("first"), true);
    button->SetTip(QStringLiteral("second"), true);
    EXPECT_EQ(button->tipWindow().GetToolCount(), 1);
    // The second text takes the place of the first under the same tool number; a count of 2 would
    // mean tools pile up.
    EXPECT_EQ(button->tipWindow().GetText(1), QStringLiteral("second"));
    EXPECT_TRUE(button->tipWindow().isActive());
}

TEST_F(ButtonTest, TipFromTheStringTable)
{
    CHotBitmapButton* button = Attach("DirUp");
    // The number is looked up in the string table, and the text found there becomes the tip.
    button->SetTip(61467, true);
    EXPECT_EQ(button->tipWindow().GetText(1), QStringLiteral("Up one directory"));
}

TEST_F(ButtonTest, EmptyOrNullTipSetsNothing)
{
    CHotBitmapButton* button = Attach("Help");
    button->SetTip(1, true); // no such string
    button->SetTip(QString(), true);
    // Neither call registers a tool or activates the tip, so a failed lookup behaves like a null
    // text.
    EXPECT_EQ(button->tipWindow().GetToolCount(), 0);
    EXPECT_FALSE(button->tipWindow().isActive());
}

TEST_F(ButtonTest, FirstMessageMakesAnInactiveTipThatNeverShows)
{
    CHotBitmapButton* button = Attach("Stop");
    // An event of no special meaning is enough to create the tip window, but only SetTip makes it
    // active.
    QEvent any(QEvent::User);
    QCoreApplication::sendEvent(button, &any);
    EXPECT_TRUE(button->tipWindow().exists());
    EXPECT_FALSE(button->tipWindow().isActive());
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
    // The help event asks for the tip directly, without the delay of a resting mouse.
    QCoreApplication::sendEvent(button, &help);
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(ButtonTest, ActiveTipShowsItsText)
{
    CHotBitmapButton* button = Attach("Search");
    button->SetTip(61448, true);
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(button, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Search for Flash Movies"));
    // QToolTip is shared by the whole application, so a tip left open could upset a later
    // isVisible() check such as the one above.
    QToolTip::hideText();
}

} // namespace
