/*
 * Reads and sets one ALSA playback volume through a device interface that hides ALSA's signed
 * ranges. Open counts the cards, opens the mixer and searches for a usable element, in that order;
 * controlId becomes nonzero once all three succeed. handle points at the owned device while it is
 * open, and GetValue and SetValue fail without it. Inside AlsaMixerDevice, offset converts between
 * ALSA's values and the unsigned ones that callers see.
 */
#include "viewer/MixerVolume.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace {

// ALSA prints its own complaints (a missing card, an unknown device) on stderr;
// the popup reports a failed open itself, so those lines are dropped.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) { }

// The speaker volume of the default card: the simple mixer element "Master",
// else "Speaker", else "PCM", playback volume of all channels.
class AlsaMixerDevice final : public MixerVolume::Device {
public:
    // Releases the mixer even if Close was never called; after an earlier close this does nothing.
    ~AlsaMixerDevice() override { CloseDevice(); }

    uint32_t CountDevices() override
    {
        InstallQuietErrors();
        uint32_t count = 0;
        int card = -1;
        // Starting from -1 asks for the first card, and the card number turns -1 again after the
        // last. Two cards give 0, 1, -1 and a count of 2.
        while (snd_card_next(&card) == 0 && card >= 0)
            ++count;
        return count;
    }

    bool OpenDevice() override
    {
        InstallQuietErrors();
        if (mixer)
            return true;
        // The new mixer stays in a local until attach, register and load have all succeeded, so a
        // nonnull member means a loaded mixer.
        snd_mixer_t* opened = nullptr;
        if (snd_mixer_open(&opened, 0) < 0)
            return false;
        if (snd_mixer_attach(opened, "default") < 0 || snd_mixer_selem_register(opened, nullptr, nullptr) < 0
            || snd_mixer_load(opened) < 0) {
            snd_mixer_close(opened);
            return false;
        }
        mixer = opened;
        return true;
    }

    std::string DeviceName() override
    {
        // Uses a control connection of its own, apart from the mixer. Each release sits inside the
        // success branch of its acquisition, and a failure at any step leaves the name empty.
        snd_ctl_card_info_t* info = nullptr;
        snd_ctl_t* ctl = nullptr;
        std::string name;
        if (snd_ctl_open(&ctl, "default", 0) == 0) {
            if (snd_ctl_card_info_malloc(&info) == 0) {
                if (snd_ctl_card_info(ctl, info) == 0)
                    name = snd_ctl_card_info_get_name(info);
                snd_ctl_card_info_free(info);
            }
            snd_ctl_close(ctl);
        }
        return name;
    }

    bool FindVolumeControl(uint32_t& minimum, uint32_t& maximum, uint32_t& controlId) override
    {
        if (!mixer)
            return false;
        // Tried in order of preference; an element that is absent, has no playback volume or
        // reports a bad range gives way to the next.
        static constexpr std::array<const char*, 3> names = {"Master", "Speaker", "PCM"};
        for (size_t i = 0; i < names.size(); ++i) {
            snd_mixer_selem_id_t* id = nullptr;
            snd_mixer_selem_id_alloca(&id);
            snd_mixer_selem_id_set_index(id, 0);
            snd_mixer_selem_id_set_name(id, names[i]);
            snd_mixer_elem_t* found = snd_mixer_find_selem(mixer, id);
            if (!found || !snd_mixer_selem_has_playback_volume(found))
                continue;
            long low = 0, high = 0;
            if (snd_mixer_selem_get_playback_volume_range(found, &low, &high) < 0 || high < low)
                continue;
            // The control's bounds are unsigned: a range that starts below 0 is
            // shifted so that it starts at 0.
            offset = low < 0 ? -low : 0;
            // A range of -50 to 10 gets offset 50 and becomes 0 to 60. A range too wide for the
            // unsigned bounds is passed over.
            if (high + offset > long(UINT32_MAX))
                continue;
            element = found;
            minimum = uint32_t(low + offset);
            maximum = uint32_t(high + offset);
            // Ids start at 1 because 0 means that no control was found.
            controlId = uint32_t(i + 1);
            return true;
        }
        return false;
    }

    bool GetControlValue(uint32_t controlId, uint32_t& value) override
    {
        if (!mixer || !element || controlId == 0)
            return false;
        // Takes in pending changes, such as another program moving the volume, before the value is
        // read.
        snd_mixer_handle_events(mixer);
        long v = 0;
        // Channel 0 is front-left, or the only channel of a mono control.
        if (snd_mixer_selem_get_playback_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &v) < 0)
            return false;
        // With offset 50, an ALSA value of -20 is returned as 30; SetControlValue turns 30 back
        // into -20.
        value = uint32_t(std::max(0L, v + offset));
        return true;
    }

    bool SetControlValue(uint32_t controlId, uint32_t value) override
    {
        if (!mixer || !element || controlId == 0)
            return false;
        return snd_mixer_selem_set_playback_volume_all(element, long(value) - offset) == 0;
    }

    bool CloseDevice() override
    {
        if (!mixer)
            return true;
        // The element belongs to the mixer and goes with it, so both pointers are cleared, even
        // when closing reports an error.
        const bool closed = snd_mixer_close(mixer) == 0;
        mixer = nullptr;
        element = nullptr;
        return closed;
    }

private:
    static void InstallQuietErrors()
    {
        // The static's initialiser runs once per process. Both CountDevices and OpenDevice ask for
        // it, since either may make the first ALSA call.
        static const bool installed = [] {
            snd_lib_error_set_handler(QuietAlsaErrors);
            return true;
        }();
        (void)installed;
    }

    snd_mixer_t* mixer = nullptr;
    snd_mixer_elem_t* element = nullptr;
    long offset = 0;
};

}  // namespace

MixerVolume::MixerVolume() : MixerVolume(std::make_unique<AlsaMixerDevice>()) { }

MixerVolume::MixerVolume(std::unique_ptr<Device> device_) : device(std::move(device_)) { }

MixerVolume::~MixerVolume()
{
    // This runs before the device member is destroyed, so handle still points at a live object.
    if (handle || controlId != 0)
        Close();
}

bool MixerVolume::Open(QWidget* window)
{
    (void)window;  // notifications are not followed; the slider shows the value read at opening
    // A null device counts as no devices, which ends Open before the pointer is used.
    deviceCount = device ? device->CountDevices() : 0;
    handle = nullptr;
    controlId = 0;
    caps.clear();
    if (deviceCount == 0)
        return false;
    if (!device->OpenDevice())
        return false;
    // Set before the search, so that Close can still release the device when no volume control is
    // found.
    handle = device.get();
    caps = device->DeviceName();
    uint32_t low = 0, high = 0, id = 0;
    if (!device->FindVolumeControl(low, high, id))
        return false;  // the device stays open until Close or destruction
    minimum = low;
    maximum = high;
    controlId = id;
    return true;
}

void MixerVolume::GetRange(uint32_t& maximumOut, uint32_t& minimumOut) const
{
    // A failed Open leaves the bounds as they were: 0 and 0 at first, or those of the last
    // successful Open.
    maximumOut = maximum;
    minimumOut = minimum;
}

bool MixerVolume::GetValue(uint32_t& value)
{
    if (!handle)
        return false;
    // After a failed search controlId is 0, which AlsaMixerDevice refuses.
    return handle->GetControlValue(controlId, value);
}

bool MixerVolume::SetValue(uint32_t value)
{
    if (!handle)
        return false;
    return handle->SetControlValue(controlId, value);
}

bool MixerVolume::Close()
{
    if (!handle)
        return true;
    // On failure handle is kept, so Close can be called again; AlsaMixerDevice has dropped its
    // mixer by then and reports success.
    if (!handle->CloseDevice())
        return false;
    handle = nullptr;
    controlId = 0;
    return true;
}
