#pragma once
// The system's volume controls beneath the mixer functions: one device with the
// volume of the speakers ("Master") and of the wave output ("PCM"). ALSA's simple
// mixer on the default card serves them unless a test installs its own.

#include <memory>
#include <vector>

namespace quorix::win {

enum class MixerLine { Speakers, WaveOut };

class MixerDevice {
public:
    virtual ~MixerDevice() = default;
    // The bounds of the line's volume; false when the device has no such control.
    virtual bool VolumeRange(MixerLine line, long& minimum, long& maximum) = 0;
    virtual bool GetVolume(MixerLine line, long& value) = 0;
    // Sets every channel of the line.
    virtual bool SetVolume(MixerLine line, long value) = 0;
    // The lines whose volume someone changed since the last call; never waits.
    virtual std::vector<MixerLine> TakeChanges() = 0;
};

class MixerSystem {
public:
    virtual ~MixerSystem() = default;
    virtual unsigned DeviceCount() = 0;
    // Null when the device cannot be opened.
    virtual std::unique_ptr<MixerDevice> Open(unsigned device) = 0;
};

// Null restores ALSA. The system must outlive its installation.
void InstallMixerSystem(MixerSystem* system);
MixerSystem& InstalledMixerSystem();

// ALSA's simple mixer: device 0 is the "default" card, present when it has a mixer.
MixerSystem& AlsaMixerSystem();

}  // namespace quorix::win
