/*
 * Exercises the volume popup and its mixer wrapper against a fake device kept in memory. A test
 * fills in a shared state record, hands the popup a fake that holds the same record, drives the
 * slider or the close button, and then reads from the record what was opened, written and closed.
 * Sharing the record keeps it readable after the popup and its device are gone. Tests that look at
 * message boxes create their modal driver before the popup, because the failure is reported while
 * the popup opens. The last test uses the machine's own mixer and is skipped where that one opens.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSlider>

#include <memory>

#include "tests/support/AppTestSupport.h"
#include "viewer/CVolumeDlg.h"
#include "viewer/MixerVolume.h"

namespace {

// What a fake mixer was asked, shared with the test after the popup owns the device.
struct FakeMixerState {
    // The defaults describe a mixer that works, so a test changes just the field it is about.
    uint32_t devices = 1;
    bool openFails = false;
    bool hasControl = true;
    bool readFails = false;
    bool closeFails = false;
    uint32_t minimum = 0;
    uint32_t maximum = 65535;
    uint32_t value = 49152;
    // Set by a successful open and cleared only by a successful close, so it still reads true if a
    // popup leaves its device open.
    bool open = false;
    int opens = 0;
    // Counts attempts to close, the refused ones included.
    int closes = 0;
    // Accepted writes in order; a write with a wrong id or on a closed device leaves no entry.
    std::vector<uint32_t> written;
};

// Looks at the shared record on each call, so a change made after the popup has opened takes
// effect at the next call.
class FakeMixer : public MixerVolume::Device {
public:
    explicit FakeMixer(std::shared_ptr<FakeMixerState> s) : state(std::move(s)) { }
    uint32_t CountDevices() override { return state->devices; }
    bool OpenDevice() override
    {
        if (state->openFails)
            return false;
        state->open = true;
        ++state->opens;
        return true;
    }
    std::string DeviceName() override { return "Fake Mixer"; }
    bool FindVolumeControl(uint32_t& lo, uint32_t& hi, uint32_t& id) override
    {
        if (!state->hasControl)
            return false;
        lo = state->minimum;
        hi = state->maximum;
        // A nonzero id that reads and writes then insist on: a caller has to pass on what the
        // search returned, and the tests can tell it from the 0 left after closing.
        id = 7;
        return true;
    }
    bool GetControlValue(uint32_t id, uint32_t& v) override
    {
        if (state->readFails || id != 7 || !state->open)
            return false;
        v = state->value;
        return true;
    }
    bool SetControlValue(uint32_t id, uint32_t v) override
    {
        if (id != 7 || !state->open)
            return false;
        state->written.push_back(v);
        state->value = v;
        return true;
    }
    bool CloseDevice() override
    {
        // Counted before the failure check, while `open` below changes only on success.
        ++state->closes;
        if (state->closeFails)
            return false;
        state->open = false;
        return true;
    }

private:
    std::shared_ptr<FakeMixerState> state;
};

class VolumeTest : public ::testing::Test {
protected:

    // Opens a popup on a fake mixer the way the main window does.
    QPointer<CVolumeDlg> OpenPopup(const std::shared_ptr<FakeMixerState>& state)
    {
        // The returned QPointer turns null once the popup is deleted, which is how a test sees
        // that the popup freed itself. Tests that do not press the close button delete it by hand.
        auto* dlg = new CVolumeDlg(&owner, std::make_unique<FakeMixer>(state));
        dlg->Create();
        dlg->show();
        return dlg;
    }

    // The order of declaration matters: a QWidget may only live while the application object does,
    // so `owner` comes last and is destroyed first.
    apptest::AppGuard app;
    apptest::PrivateHome home;
    QWidget owner;
};

// The ranges here start at 0, so the expected position is maximum minus value: 65535 - 49152 =
// 16383, and 100 - 25 = 75 on the short range.
TEST_F(VolumeTest, ValueShowsUpsideDownOnTheSlider)
{
    struct Case {
        uint32_t minimum, maximum, value;
        int position;
    };
    for (const Case c : {Case{0, 65535, 49152, 16383}, Case{0, 65535, 65535, 0}, Case{0, 65535, 0, 65535},
                         Case{0, 100, 25, 75}}) {
        auto state = std::make_shared<FakeMixerState>();
        state->minimum = c.minimum;
        state->maximum = c.maximum;
        state->value = c.value;
        apptest::ModalDriver driver;
        auto dlg = OpenPopup(state);
        EXPECT_TRUE(driver.seen.empty());
        EXPECT_EQ(dlg->Slider()->minimum(), int(c.minimum));
        EXPECT_EQ(dlg->Slider()->maximum(), int(c.maximum));
        EXPECT_EQ(dlg->Slider()->value(), c.position) << c.value;
        // Opening writes nothing.
        EXPECT_TRUE(state->written.empty());
        delete dlg.data();
    }
}

TEST_F(VolumeTest, ThumbAtTopIsFullVolumeAndAtBottomSilence)
{
    auto state = std::make_shared<FakeMixerState>();
    auto dlg = OpenPopup(state);
    QSlider* slider = dlg->Slider();
    ASSERT_TRUE(slider->invertedAppearance());  // position 0 drawn at the top

    // triggerAction moves the slider as a user action would. Position 0 has to write 65535 - 0.
    slider->triggerAction(QAbstractSlider::SliderToMinimum);
    ASSERT_FALSE(state->written.empty());
    EXPECT_EQ(state->written.back(), 65535u);

    slider->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(state->written.back(), 0u);

    // Every step of a drag reaches the mixer, not only the release.
    state->written.clear();
    // The slider stands at 65535 here, so each of the three positions is a real change: 65535 -
    // 100 = 65435, and so on. Comparing the whole list also shows that the release adds no fourth
    // write.
    slider->setSliderDown(true);
    for (int p : {100, 200, 300})
        slider->setSliderPosition(p);
    slider->setSliderDown(false);
    EXPECT_EQ(state->written, (std::vector<uint32_t>{65435, 65335, 65235}));
    delete dlg.data();
}

// Opening can fail at three stages: no device is counted, the device refuses to open, or the
// search finds no volume control. Each must end in one message and a popup that stays usable but
// writes nothing.
TEST_F(VolumeTest, MissingMixerShowsFailureAndSliderChangesNothing)
{
    struct Case {
        const char* what;
        uint32_t devices;
        bool openFails, hasControl;
    };
    // The third case gets as far as an open device before it fails, which is what gives the check
    // after the deletion its point.
    for (const Case c : {Case{"no device", 0, false, true}, Case{"device will not open", 1, true, true},
                         Case{"no volume control", 1, false, false}}) {
        auto state = std::make_shared<FakeMixerState>();
        state->devices = c.devices;
        state->openFails = c.openFails;
        state->hasControl = c.hasControl;
        apptest::ModalDriver driver;
        auto dlg = OpenPopup(state);
        ASSERT_EQ(driver.seen.size(), 1u) << c.what;
        EXPECT_EQ(driver.seen[0].text, "Volume control open failed!");
        ASSERT_TRUE(dlg) << "the popup stays open after the failure";
        EXPECT_TRUE(dlg->isVisible());
        dlg->Slider()->triggerAction(QAbstractSlider::SliderToMinimum);
        EXPECT_TRUE(state->written.empty()) << c.what;
        delete dlg.data();
        // A device left open by a failed search is closed with the popup.
        EXPECT_FALSE(state->open) << c.what;
    }
}

// The range is found before the value is read, so the maximum is still the mixer's 65535. A
// successful read of the default 49152 would have put the slider at 16383 instead of 0.
TEST_F(VolumeTest, UnreadableValueLeavesTheSliderAtItsDefault)
{
    auto state = std::make_shared<FakeMixerState>();
    state->readFails = true;
    auto dlg = OpenPopup(state);
    EXPECT_EQ(dlg->Slider()->value(), 0);
    EXPECT_EQ(dlg->Slider()->maximum(), 65535);
    delete dlg.data();
}

TEST_F(VolumeTest, SeveralPopupsEachWithItsOwnConnectionClosedByX)
{
    auto first = std::make_shared<FakeMixerState>();
    auto second = std::make_shared<FakeMixerState>();
    auto a = OpenPopup(first);
    auto b = OpenPopup(second);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(first->opens, 1);
    EXPECT_EQ(second->opens, 1);

    // Losing the focus does not close a popup.
    b->activateWindow();
    owner.show();
    owner.activateWindow();
    apptest::Settle(20);
    EXPECT_TRUE(a->isVisible());

    ASSERT_EQ(a->CloseButton()->text(), "X");
    a->CloseButton()->click();
    apptest::Settle(20);
    // No event loop runs in the test, so the deferred deletion has to be delivered explicitly
    // before the QPointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(a) << "the popup frees itself";
    EXPECT_EQ(first->closes, 1) << "and closes its mixer connection";
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(second->closes, 0);
    b->CloseButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(b);
}

// Goes through the wrapper without a popup: unopened, open, a refused close, a real close, and
// closed again.
TEST_F(VolumeTest, MixerCloseKeepsTheDeviceWhenClosingFails)
{
    auto state = std::make_shared<FakeMixerState>();
    MixerVolume mixer(std::make_unique<FakeMixer>(state));
    uint32_t v = 0;
    EXPECT_FALSE(mixer.GetValue(v)) << "nothing is open yet";
    EXPECT_FALSE(mixer.SetValue(1));
    ASSERT_TRUE(mixer.Open(nullptr));
    EXPECT_EQ(mixer.deviceCount, 1u);
    EXPECT_EQ(mixer.caps, "Fake Mixer");
    EXPECT_EQ(mixer.controlId, 7u);
    // Both start with wrong values, so the call has to set both. The high end is the first
    // argument.
    uint32_t hi = 0, lo = 1;
    mixer.GetRange(hi, lo);
    EXPECT_EQ(hi, 65535u);
    EXPECT_EQ(lo, 0u);

    state->closeFails = true;
    EXPECT_FALSE(mixer.Close());
    // Handle and control id survive the refused close, which is what lets the second attempt
    // succeed.
    EXPECT_NE(mixer.handle, nullptr);
    EXPECT_EQ(mixer.controlId, 7u);
    state->closeFails = false;
    EXPECT_TRUE(mixer.Close());
    EXPECT_EQ(mixer.handle, nullptr);
    EXPECT_EQ(mixer.controlId, 0u);
    EXPECT_TRUE(mixer.Close()) << "closing twice is harmless";
    EXPECT_FALSE(mixer.SetValue(1));
}

TEST_F(VolumeTest, MachineMixerReportsFailureWithoutSoundHardware)
{
    {
        // The block ends the probe's life before the popup opens its own connection.
        MixerVolume probe;
        if (probe.Open(nullptr))
            GTEST_SKIP() << "this machine has a mixer with a speaker volume";
    }
    apptest::ModalDriver driver;
    auto* dlg = new CVolumeDlg(&owner);
    // The raw pointer dangles once the popup has freed itself, so the check after closing goes
    // through this guard.
    QPointer<CVolumeDlg> guard = dlg;
    dlg->Create();
    dlg->show();
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_EQ(driver.seen[0].text, "Volume control open failed!");
    ASSERT_TRUE(guard);
    dlg->Slider()->triggerAction(QAbstractSlider::SliderToMinimum);  // changes nothing, and does not crash
    dlg->CloseButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
}

}  // namespace
