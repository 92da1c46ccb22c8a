// The docking bars' sizes in the framework profile: the section name, the six
// values, the initial sizes and the minimums applied when reading.

#include "controls/CDialogBarEnh.h"
#include "controls/CSizingControlBar.h"
#include "platform/ProfileStore.h"
#include "tests/support/WidgetSandbox.h"

#include <gtest/gtest.h>

#include <QMainWindow>

namespace {

class SizingControlBarTest : public testing_support::WithWidgetApp, public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::WidgetApp();
        frame_.resize(800, 600);
    }

    QMainWindow frame_;
};

TEST_F(SizingControlBarTest, SectionNamesTheProfileAndTheBarId)
{
    CSizingControlBarG bar;
    ASSERT_TRUE(bar.CreateBar(QStringLiteral("Flash Viewer"), &frame_, 59425, CBRS_ALIGN_TOP));
    EXPECT_EQ(bar.SizesSection(QStringLiteral("PreviewBar")), QStringLiteral("PreviewBar-SCBar-59425"));
    EXPECT_EQ(bar.windowTitle(), QStringLiteral("Flash Viewer"));
}

TEST_F(SizingControlBarTest, MissingValuesKeepTheInitialSizes)
{
    CSizingControlBarG bar;
    ASSERT_TRUE(bar.CreateBar(QStringLiteral("Directory Explorer"), &frame_, 59501, CBRS_ALIGN_TOP));
    bar.LoadSizes(QStringLiteral("NeverSaved"));
    EXPECT_EQ(bar.sizeHorz(), QSize(200, 200));
    EXPECT_EQ(bar.sizeVert(), QSize(200, 200));
    EXPECT_EQ(bar.sizeFloat(), QSize(200, 200));
}

TEST_F(SizingControlBarTest, ValuesBelowTheMinimumsAreRaised)
{
    const std::string section = "Small-SCBar-59502";
    for (const char* entry :
        { "sizeHorzCX", "sizeHorzCY", "sizeVertCX", "sizeVertCY", "sizeFloatCX", "sizeFloatCY" })
        ASSERT_TRUE(platform::WriteProfileInt(section, entry, -5));
    CSizingControlBarG bar;
    ASSERT_TRUE(bar.CreateBar(QStringLiteral("Bar"), &frame_, 59502, CBRS_ALIGN_TOP));
    bar.LoadSizes(QStringLiteral("Small"));
    EXPECT_EQ(bar.sizeHorz(), QSize(33, 32));
    EXPECT_EQ(bar.sizeVert(), QSize(33, 32));
    EXPECT_EQ(bar.sizeFloat(), QSize(37, 32));
}

TEST_F(SizingControlBarTest, SavedSizesReadBack)
{
    const std::string section = "Saved-SCBar-59503";
    platform::WriteProfileInt(section, "sizeHorzCX", 320);
    platform::WriteProfileInt(section, "sizeHorzCY", 140);
    platform::WriteProfileInt(section, "sizeVertCX", 250);
    platform::WriteProfileInt(section, "sizeVertCY", 36);
    platform::WriteProfileInt(section, "sizeFloatCX", 480);
    platform::WriteProfileInt(section, "sizeFloatCY", 360);
    CSizingControlBarG first;
    ASSERT_TRUE(first.CreateBar(QStringLiteral("Bar"), &frame_, 59503, CBRS_ALIGN_TOP));
    first.LoadSizes(QStringLiteral("Saved"));
    EXPECT_EQ(first.sizeHorz(), QSize(320, 140));
    EXPECT_EQ(first.sizeVert(), QSize(250, 36));
    EXPECT_EQ(first.sizeFloat(), QSize(480, 360));

    // Saving writes all six, whatever the docking; another bar reads them back.
    first.SaveSizes(QStringLiteral("Copy"));
    CSizingControlBarG second;
    ASSERT_TRUE(second.CreateBar(QStringLiteral("Bar"), &frame_, 59503, CBRS_ALIGN_TOP));
    second.LoadSizes(QStringLiteral("Copy"));
    EXPECT_EQ(second.sizeVert(), QSize(250, 36));
    EXPECT_EQ(second.sizeFloat(), QSize(480, 360));
    EXPECT_EQ(platform::GetProfileInt("Copy-SCBar-59503", "sizeFloatCX", 0), 480);
    EXPECT_EQ(platform::GetProfileInt("Copy-SCBar-59503", "sizeVertCY", 0), 36);
}

TEST_F(SizingControlBarTest, DockedBarSavesItsSizeOfThatDocking)
{
    CSizingControlBarG bar;
    ASSERT_TRUE(bar.CreateBar(QStringLiteral("Bar"), &frame_, 59504, CBRS_ALIGN_LEFT));
    frame_.show();
    frame_.resizeDocks({ &bar }, { 260 }, Qt::Horizontal);
    bar.SaveSizes(QStringLiteral("Docked"));
    EXPECT_EQ(platform::GetProfileInt("Docked-SCBar-59504", "sizeVertCX", 0), bar.width());
    EXPECT_EQ(platform::GetProfileInt("Docked-SCBar-59504", "sizeHorzCX", 0), 200);
}

} // namespace
