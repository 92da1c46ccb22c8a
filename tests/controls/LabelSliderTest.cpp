// Transparent labels and the slider over a ramp bar.

#include "controls/CDialogBarEnh.h"
#include "controls/CInfoLabel.h"
#include "controls/CTransparentSlider.h"
#include "controls/DialogTemplate.h"
#include "tests/support/WidgetSandbox.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

using controls::ControlKind;

// A framed ramp bar over a template of the test's own.
class RampBar : public CDialogBarEnh {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintRamp(painter, size(), 74, 52, true);
    }
};

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::WidgetApp();
        controls::RegisterDialogTemplate({ 9200, QSize(200, 60),
            { { 1, ControlKind::Static, "Static", QRect(10, 10, 150, 16), controls::SS_LEFT },
                { 2, ControlKind::Trackbar, QString(), QRect(10, 30, 150, 20), 0 } } });
    }

    static void Make(RampBar& bar)
    {
        ASSERT_TRUE(bar.Create(nullptr, 9200, CBRS_ALIGN_LEFT, AFX_IDW_DIALOGBAR));
        bar.resize(200, 60);
    }
};

TEST_F(LabelTest, UnsetOrEmptyCaptionShowsTheTemplateText)
{
    RampBar bar;
    Make(bar);
    auto* label = qobject_cast<CInfoLabel*>(controls::GetDlgItem(&bar, 1));
    ASSERT_NE(label, nullptr);
    label->MakeTransparent(true);
    bar.grab();
    EXPECT_EQ(label->caption(), QStringLiteral("Static"));
    label->SetCaption(QStringLiteral("intro.swf"));
    bar.grab();
    EXPECT_EQ(label->caption(), QStringLiteral("intro.swf"));
    label->SetCaption(QString());
    bar.grab();
    EXPECT_EQ(label->caption(), QStringLiteral("Static"));
    EXPECT_EQ(label->text(), QStringLiteral("Static")); // the window's own text never changes
}

TEST_F(LabelTest, ShorterTextLeavesNoTraceOfTheLongerOne)
{
    RampBar changed, fresh;
    Make(changed);
    Make(fresh);
    auto* a = qobject_cast<CInfoLabel*>(controls::GetDlgItem(&changed, 1));
    auto* b = qobject_cast<CInfoLabel*>(controls::GetDlgItem(&fresh, 1));
    a->MakeTransparent(true);
    b->MakeTransparent(true);
    a->SetCaption(QStringLiteral("WWWWWWWWWWWWWWWW"));
    const QImage longText = changed.grab().toImage();
    a->SetCaption(QStringLiteral("1 KB"));
    b->SetCaption(QStringLiteral("1 KB"));
    const QImage after = changed.grab().toImage();
    EXPECT_NE(after, longText);
    EXPECT_EQ(after, fresh.grab().toImage());
}

TEST_F(LabelTest, TransparentLabelShowsTheRampAroundItsLetters)
{
    RampBar bar;
    Make(bar);
    auto* label = qobject_cast<CInfoLabel*>(controls::GetDlgItem(&bar, 1));
    label->SetCaption(QStringLiteral("x"));
    // Far right of the label, beyond the one letter: row 20 of 60.
    const QColor ramp(173 + 74 * 20 / 60, 173 + 74 * 20 / 60, int(197 + 52 * 20 / 60.0));
    const QImage opaque = bar.grab().toImage();
    EXPECT_NE(QColor(opaque.pixel(150, 20)), ramp);
    label->MakeTransparent(true);
    const QImage clear = bar.grab().toImage();
    EXPECT_EQ(QColor(clear.pixel(150, 20)), ramp);
}

struct FlagCase {
    unsigned style;
    const char* caption;
    int flags;
};

class LabelFlagsTest : public ::testing::TestWithParam<FlagCase> { };

TEST_P(LabelFlagsTest, StaticStyleChoosesTheTextFormat)
{
    const FlagCase c = GetParam();
    EXPECT_EQ(CInfoLabel::TextFlags(c.style, QString::fromLatin1(c.caption)), c.flags);
}

using namespace controls;
INSTANTIATE_TEST_SUITE_P(Styles, LabelFlagsTest,
    ::testing::Values(FlagCase { SS_LEFT, "a", Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap },
        FlagCase { SS_LEFT, "a\tb", Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs },
        FlagCase { SS_CENTER, "a", Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap },
        FlagCase { SS_RIGHT, "a", Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap },
        FlagCase { SS_LEFTNOWORDWRAP, "a", Qt::AlignLeft | Qt::AlignTop },
        FlagCase { SS_LEFTNOWORDWRAP, "a\tb", Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs },
        FlagCase {
            SS_LEFT | SS_CENTERIMAGE, "a\tb", Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine },
        FlagCase { SS_RIGHT | SS_CENTERIMAGE, "a\r\nb", Qt::AlignHCenter | Qt::AlignTop }));

TEST_F(LabelTest, TabIsExpandedWhenDrawn)
{
    RampBar withTab, withSpace;
    Make(withTab);
    Make(withSpace);
    auto* a = qobject_cast<CInfoLabel*>(controls::GetDlgItem(&withTab, 1));
    auto* b = qobject_cast<CInfoLabel*>(controls::GetDlgItem(&withSpace, 1));
    a->MakeTransparent(true);
    b->MakeTransparent(true);
    a->SetCaption(QStringLiteral("a\tb"));
    b->SetCaption(QStringLiteral("a b"));
    // The expanded tab puts "b" further right than a single space does.
    EXPECT_NE(withTab.grab().toImage(), withSpace.grab().toImage());
}

TEST_F(LabelTest, TransparentSliderShowsTheRampBehindItsChannel)
{
    RampBar bar;
    Make(bar);
    auto* slider = qobject_cast<CTransparentSlider*>(controls::GetDlgItem(&bar, 2));
    ASSERT_NE(slider, nullptr);
    slider->setRange(0, 100);
    slider->setValue(100); // the thumb far right, out of the way
    // The slider's top-left corner, at bar row 30.
    const QColor ramp(173 + 74 * 30 / 60, 173 + 74 * 30 / 60, 197 + 52 * 30 / 60);
    EXPECT_NE(QColor(bar.grab().toImage().pixel(11, 30)), ramp);
    slider->MakeTransparent(true);
    EXPECT_EQ(QColor(bar.grab().toImage().pixel(11, 30)), ramp);
}

} // namespace
