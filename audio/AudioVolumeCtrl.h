#pragma once
// What the audio core asks of the system volume control, which the
// application shell builds over the system mixer.

#include "platform/win32/Types.h"

// Told of a change of the mixer line's volume.
typedef void (*AudioNotifyCallback)(DWORD value);

// Mixer lines of Create.
#define VOLUMECTRL_MODE_SPEAKERS 0
#define VOLUMECTRL_MODE_WAVEOUT 1

class AudioVolumeCtrl {
public:
    virtual ~AudioVolumeCtrl() = default;

    // Opens the mixer line of the mode; false when already created or any step fails.
    virtual bool Create(BYTE mode, AudioNotifyCallback callback) = 0;
    // 0..100, or -1.0 when the mixer is not open or the query fails.
    virtual float GetVolume() = 0;
    // Clamped to 0..100; nothing when the mixer is not open.
    virtual void SetVolume(float volume) = 0;
};
