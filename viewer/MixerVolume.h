#pragma once
// The speaker volume of the machine's first sound mixer, as one control with
// unsigned bounds and one value shared by all channels.

#include <cstdint>
#include <memory>
#include <string>

class QWidget;

class MixerVolume {
public:
    /// The platform mixer behind a MixerVolume: device 0 and its speaker volume
    /// control. The ALSA simple mixer is the real one; tests put a fake in its place.
    class Device {
    public:
        virtual ~Device() = default;
        /// Number of mixer devices on the machine.
        virtual uint32_t CountDevices() = 0;
        /// Opens device 0; false when it cannot be opened.
        virtual bool OpenDevice() = 0;
        /// Name of the opened device (its capabilities record).
        virtual std::string DeviceName() = 0;
        /// Finds the speaker volume control of the open device: its bounds and id.
        virtual bool FindVolumeControl(uint32_t& minimum, uint32_t& maximum, uint32_t& controlId) = 0;
        /// Reads or writes the control's value, one value for all channels.
        virtual bool GetControlValue(uint32_t controlId, uint32_t& value) = 0;
        virtual bool SetControlValue(uint32_t controlId, uint32_t value) = 0;
        /// Closes the open device; false when closing fails.
        virtual bool CloseDevice() = 0;
    };

    /// The machine's own mixer (ALSA, default card).
    MixerVolume();
    /// A mixer on the given device (tests).
    explicit MixerVolume(std::unique_ptr<Device> device);
    virtual ~MixerVolume();
    MixerVolume(const MixerVolume&) = delete;
    MixerVolume& operator=(const MixerVolume&) = delete;

    /// Connects to mixer device 0 and finds its speaker volume control. Mixer
    /// notifications would be addressed to `window`; none are followed.
    bool Open(QWidget* window);
    /// The control's bounds, upper bound first.
    void GetRange(uint32_t& maximumOut, uint32_t& minimumOut) const;
    bool GetValue(uint32_t& value);
    bool SetValue(uint32_t value);
    /// Closes an open device; only a successful close forgets it.
    bool Close();

    uint32_t deviceCount = 0;
    Device* handle = nullptr;  // the open device, or none
    std::string caps;          // the opened device's name; read, not otherwise used
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    uint32_t controlId = 0;

private:
    std::unique_ptr<Device> device;
};
