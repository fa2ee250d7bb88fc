/*
 * Passes the audio core's calls on to a CVolumeCtrl and its change notices back, with the fraction
 * cut off: 49.9 percent arrives as 49.
 */
#include "app/window/AudioCoreVolumeCtrl.h"

bool AudioCoreVolumeCtrl::Create(BYTE mode, AudioNotifyCallback callback)
{
    CVolumeCtrl::ChangeCallback notify;
    if (callback)
        notify = [callback](float percent) { callback(static_cast<DWORD>(percent)); };
    return m_control.Create(static_cast<signed char>(mode), notify);
}

float AudioCoreVolumeCtrl::GetVolume()
{
    return m_control.GetVolume();
}

void AudioCoreVolumeCtrl::SetVolume(float volume)
{
    m_control.SetVolume(volume);
}
