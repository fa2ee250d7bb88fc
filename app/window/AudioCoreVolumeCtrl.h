#pragma once
// The system volume control as the audio core drives it when the volume
// control type asks for the system mixer: a CVolumeCtrl of its own, whose
// change notices reach the core's notification callback.

#include "app/window/VolumeCtrl.h"
#include "audio/AudioVolumeCtrl.h"

class AudioCoreVolumeCtrl final : public AudioVolumeCtrl {
public:
    bool Create(BYTE mode, AudioNotifyCallback callback) override;
    float GetVolume() override;
    void SetVolume(float volume) override;

private:
    CVolumeCtrl m_control;
};
