// The dialog bars: the colour ramp and 3D frame to the pixel, the main bar's
// buttons following the right edge, the transport slider's stretch.

#include "controls/CDialogBarEnh.h"
#include "controls/CHotBitmapButton.h"
#include "controls/CMainDialogBar.h"
#include "controls/DialogTemplate.h"
#include "tests/support/WidgetSandbox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Bars are widgets and need the application object, so it is requested before every test.
class BarsTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::WidgetApp(); }
};

QImage Ramp(int width, int height, int gainRG, int gainB, bool frame)
{
    // A QImage without width or height is null and cannot be painted on, so the picture is at
    // least 1 by 1 while PaintRamp still gets the size asked for. The fill colour marks pixels
    // that were never painted.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    QPainter painter(&image);
    CDialogBarEnh::PaintRamp(painter, QSize(width, height), gainRG, gainB, frame);
    return image;
}

// One row of a ramp and its colour: gainRG is the rise of red and green over the full height,
// gainB that of blue. `row` must be below `height`.
struct RowCase {
    int gainRG, gainB, height, row;
    QColor expected;
};

class RampRowTest : public BarsTest, public ::testing::WithParamInterface<RowCase> { };

TEST_P(RampRowTest, RowHasItsColourAcrossTheWholeWidth)
{
    const RowCase c = GetParam();
    const QImage image = Ramp(50, c.height, c.gainRG, c.gainB, false);
    // Checks every column, and stops at the first wrong one to avoid fifty messages for one bad
    // row.
    for (int x = 0; x < 50; ++x)
        ASSERT_EQ(QColor(image.pixel(x, c.row)), c.expected) << "x " << x;
}

// Each channel is start + gain * row / height, cut to a whole number, starting from (173, 173,
// 197). Row 18 of 36 with gains 70 and 49 gives 173 + 35 = 208 and 197 + 24.5, cut to 221. A ramp
// one row high shows just the start colour.
INSTANTIATE_TEST_SUITE_P(Bars, RampRowTest,
    ::testing::Values(RowCase { 70, 49, 36, 0, QColor(173, 173, 197) },
        RowCase { 74, 52, 36, 0, QColor(173, 173, 197) }, RowCase { 70, 49, 36, 18, QColor(208, 208, 221) },
        RowCase { 74, 52, 36, 18, QColor(210, 210, 223) }, RowCase { 70, 49, 22, 21, QColor(239, 239, 243) },
        RowCase { 70, 49, 1, 0, QColor(173, 173, 197) }, RowCase { 74, 52, 1, 0, QColor(173, 173, 197) },
        // 173 + 74 * 99/100 = 246.26 and 197 + 52 * 0.99 = 248.48, truncated.
        RowCase { 74, 52, 100, 99, QColor(246, 246, 248) }));

TEST_F(BarsTest, RampNeverFallsBackOrRunsPastTheEndColour)
{
    const QImage image = Ramp(4, 300, 74, 52, false);
    int previous = 0;
    for (int y = 0; y < 300; ++y) {
        const QColor c(image.pixel(1, y));
        EXPECT_GE(c.red(), previous);
        // The end colour would be 173 + 74 = 247 and 197 + 52 = 249, but the last row is only
        // 299/300 of the way: 246.75 and 248.83, cut to 246 and 248.
        EXPECT_LT(c.red(), 247);
        EXPECT_LT(c.blue(), 249);
        EXPECT_EQ(c.red(), c.green());
        previous = c.red();
    }
}

TEST_F(BarsTest, ZeroHeightPaintsNothing)
{
    // The picture is still one pixel high, so a ramp or frame line drawn in spite of the zero
    // height would show in it.
    const QImage image = Ramp(10, 0, 70, 49, true);
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(1, 2, 3));
}

TEST_F(BarsTest, FrameLiesOnTopOfTheRamp)
{
    const int w = 40, h = 24;
    const QImage image = Ramp(w, h, 74, 52, true);
    const QColor light(163, 163, 239), pale(247, 247, 249);
    // The loops for the top and left lines stop one pixel early because the right and bottom lines
    // own the shared corners: (39, 0) and (0, 23) are pale.
    for (int x = 0; x < w - 1; ++x)
        EXPECT_EQ(QColor(image.pixel(x, 0)), light) << "top " << x;
    for (int y = 0; y < h - 1; ++y)
        EXPECT_EQ(QColor(image.pixel(0, y)), light) << "left " << y;
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(QColor(image.pixel(w - 1, y)), pale) << "right " << y;
    for (int x = 0; x < w; ++x)
        EXPECT_EQ(QColor(image.pixel(x, h - 1)), pale) << "bottom " << x;
    // Inside the frame the ramp is untouched: row 12 of 24 is 173 + 37, 197 + 26.
    EXPECT_EQ(QColor(image.pixel(5, 12)), QColor(210, 210, 223));
}

TEST_F(BarsTest, MainBarPaintsItsRampWithoutFrame)
{
    QWidget frame;
    CMainDialogBar bar;
    ASSERT_TRUE(bar.Create(&frame, 128, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR));
    bar.resize(600, 40);
    const QImage image = bar.grab().toImage();
    // Column 300 lies between the logo and the buttons.
    EXPECT_EQ(QColor(image.pixel(300, 0)), QColor(173, 173, 197));
    // Row 20 of 40: 173 + 35, 197 + 24.5.
    EXPECT_EQ(QColor(image.pixel(300, 20)), QColor(208, 208, 221));
    // The leftmost column shows the plain ramp, where a frame would have put its light line.
    EXPECT_EQ(QColor(image.pixel(0, 20)), QColor(208, 208, 221));
}

TEST_F(BarsTest, MissingTemplateFailsWithoutInitialising)
{
    QWidget frame;
    struct Probe : CDialogBarEnh {
        bool initialised = false;
        // Records the call and reports success, so a false from Create can only come from the
        // missing template.
        bool OnInitBar() override { return initialised = true; }
    } bar;
    EXPECT_FALSE(bar.Create(&frame, 4242, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR));
    EXPECT_FALSE(bar.initialised);
}

TEST_F(BarsTest, FailingInitialisationFailsTheCreation)
{
    QWidget frame;
    struct Refusing : CDialogBarEnh {
        bool OnInitBar() override { return false; }
    } bar;
    // Template 132 exists, as the slider test creates a bar from it, so the failure here comes
    // from OnInitBar.
    EXPECT_FALSE(bar.Create(&frame, 132, CBRS_ALIGN_BOTTOM, AFX_IDW_DIALOGBAR));
}

TEST_F(BarsTest, MainBarButtonsFollowTheRightEdgeAtFortyPixelSteps)
{
    QWidget frame;
    CMainDialogBar bar;
    ASSERT_TRUE(bar.Create(&frame, 128, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR));
    // A visible widget gets its resize event during resize(), a hidden one only before it is
    // shown. The positions read in the loop depend on that.
    frame.show();
    // Positions are not held back when space runs out: at 250 the view button sits at 50, over the
    // logo that spans 4 to 160.
    for (int width : { 640, 400, 250 }) {
        bar.resize(width, 40);
        EXPECT_EQ(bar.helpButton->x(), width - 40) << width;
        EXPECT_EQ(bar.deleteButton->x(), width - 80) << width;
        EXPECT_EQ(bar.searchButton->x(), width - 120) << width;
        EXPECT_EQ(bar.volumeButton->x(), width - 160) << width;
        EXPECT_EQ(bar.viewButton->x(), width - 200) << width;
        EXPECT_EQ(bar.logoButton->x(), 4) << width;
        // The vertical place stays the template's.
        EXPECT_EQ(bar.helpButton->y(), 2);
    }
    // 36-pixel buttons at a pitch of 40: 4 pixels apart, 4 from the edge.
    EXPECT_EQ(bar.helpButton->width(), 36);
    EXPECT_EQ(bar.width() - (bar.helpButton->x() + bar.helpButton->width()), 4);
}

TEST_F(BarsTest, MainBarButtonsTakeTheirPictureSizesAndTips)
{
    QWidget frame;
    CMainDialogBar bar;
    ASSERT_TRUE(bar.Create(&frame, 128, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR));
    EXPECT_EQ(bar.logoButton->size(), QSize(156, 29));
    const struct {
        CHotBitmapButton* button;
        const char* tip;
    } cases[] = { { bar.helpButton, "Help" }, { bar.deleteButton, "Delete Flash Movie" },
        { bar.searchButton, "Search for Flash Movies" }, { bar.viewButton, "Cycle Through Views" },
        { bar.volumeButton, "Volume Control" }, { bar.logoButton, "Dravik Online" } };
    for (const auto& c : cases) {
        ASSERT_NE(c.button, nullptr);
        EXPECT_TRUE(c.button->tipWindow().isActive()) << c.tip;
        // Each button has a tip window of its own with a single tool, whose text is read under
        // number 1.
        EXPECT_EQ(c.button->tipWindow().GetToolCount(), 1) << c.tip;
        EXPECT_EQ(c.button->tipWindow().GetText(1), QString::fromLatin1(c.tip));
    }
}

TEST_F(BarsTest, ButtonClicksReachTheOwnerAsCommands)
{
    QWidget frame;
    CMainDialogBar bar;
    ASSERT_TRUE(bar.Create(&frame, 128, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR));
    std::vector<int> commands;
    QObject::connect(&bar, &CDialogBarEnh::command, [&](int id) { commands.push_back(id); });
    bar.searchButton->click();
    bar.logoButton->click();
    // The signal carries the control's id: 1015 for the search button, then 1020 for the logo.
    EXPECT_EQ(commands, (std::vector<int> { 1015, 1020 }));
}

// A bar that stretches its slider and right-aligns a few buttons, over a
// template of the test's own.
class LayoutBar : public CDialogBarEnh {
public:
    // Control ids from the right edge inwards. Fill it before Create, so that every later resize
    // finds it.
    std::vector<int> order;
    // Distance between the left edges of neighbouring buttons, not the gap between them.
    int pitch = 35;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        // The base class handles the resize first, so the placement below has the last word.
        CDialogBarEnh::resizeEvent(e);
        LayoutRightAligned(order.data(), int(order.size()), pitch);
        StretchSlider();
    }
};

TEST_F(BarsTest, MissingButtonDoesNotUseUpAPosition)
{
    // Of the five ids in `order`, only 1024 and 1023 are in this template; 1052 is in the template
    // but not in `order`.
    controls::DialogTemplate t { 9001, QSize(300, 27),
        { { 1024, controls::ControlKind::OwnerDrawButton, "Preview", QRect(10, 3, 32, 21), 0 },
            { 1023, controls::ControlKind::OwnerDrawButton, "Desktop", QRect(50, 3, 32, 21), 0 },
            { 1052, controls::ControlKind::PushButton, ">", QRect(4, 3, 21, 21), 0 } } };
    controls::RegisterDialogTemplate(t);
    QWidget frame;
    LayoutBar bar;
    bar.order = { 1024, 1025, 1023, 1022, 1021 };
    ASSERT_TRUE(bar.Create(&frame, 9001, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR + 1));
    frame.show();
    bar.resize(300, 27);
    // 300 - 35 = 265 for the first button and 300 - 70 = 230 for the next one found. If the
    // missing 1025 kept its place, 1023 would land at 195.
    EXPECT_EQ(controls::GetDlgItem(&bar, 1024)->x(), 265);
    EXPECT_EQ(controls::GetDlgItem(&bar, 1023)->x(), 230); // 1025 is missing
    // Not listed in `order`, so it keeps its place from the template.
    EXPECT_EQ(controls::GetDlgItem(&bar, 1052)->x(), 4);
}

TEST_F(BarsTest, SliderEndsFivePixelsShortOfTheRightEdge)
{
    QWidget frame;
    LayoutBar bar;
    ASSERT_TRUE(bar.Create(&frame, 132, CBRS_ALIGN_BOTTOM, AFX_IDW_DIALOGBAR));
    frame.show();
    QWidget* slider = controls::GetDlgItem(&bar, 1003);
    ASSERT_NE(slider, nullptr);
    for (int width : { 300, 520, 120 }) {
        bar.resize(width, 24);
        EXPECT_EQ(slider->x(), 66);
        // QRect::right() is the last pixel inside, x + width - 1, hence the + 1. At width 120 the
        // slider runs from 66 to 115 and is 49 pixels wide.
        EXPECT_EQ(slider->geometry().right() + 1, width - 5) << width;
        EXPECT_EQ(slider->height(), 20);
    }
}

TEST_F(BarsTest, BarWithoutSliderIsLeftAlone)
{
    QWidget frame;
    LayoutBar bar;
    ASSERT_TRUE(bar.Create(&frame, 181, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR));
    // `order` is empty and this bar has no slider, so neither layout call has anything to move.
    bar.resize(400, 25);
    EXPECT_EQ(controls::GetDlgItem(&bar, 1057)->x(), 2);
}

} // namespace
