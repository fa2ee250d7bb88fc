/*
 * Passes seek, volume, speed and equalizer requests to the shared audio core, then brings the
 * skin's controls in line with the outcome. The calls that need the core return early when there
 * is none, leaving the skin untouched. Switching the equalizer runs on into ApplyEqualizerBands,
 * which takes the band values from the tool pool.
 */
#include "audio/AudioCore.h"
#include "playlist/player/Player.h"
#include "playlist/PlaylistServices.h"

namespace {

// A forward seek stops one byte short of the end, which the output rounds
// down to a whole frame: a position within one frame of the end is the end.
bool IsInLastFrame()
{
    const QWORD length = g_pAudioCore->GetLengthBytes();
    const int channels = g_pAudioCore->GetChannelCount();
    const int bits = g_pAudioCore->GetBitsPerSample();
    if (length == 0 || channels <= 0 || bits <= 0)
        return false;
    // Bits round up to whole bytes: 2 channels of 12 or 16 bits both give 2 * 2 = 4 bytes a frame.
    const QWORD frame = static_cast<QWORD>(channels) * static_cast<QWORD>((bits + 7) / 8);
    // Adding to the position, not subtracting from the unsigned length, avoids a wrap when the
    // length is below one frame. Of 1000 bytes with 4-byte frames, positions from 996 on count as
    // the end.
    return g_pAudioCore->GetPositionBytes() + frame >= length;
}

}  // namespace

void CPlayer::Seek(int32_t mode, int64_t value)
{
    // While a stream connects, the engine's channel is the song it replaces;
    // a URL stream itself cannot seek.
    if (!g_pAudioCore || m_connect)
        return;
    int result = g_pAudioCore->SetSeek(mode, static_cast<QWORD>(value));
    if (result == SEEK_REFUSED)
        return;
    if (result == SEEK_INSIDE && IsInLastFrame())
        result = SEEK_AT_END;
    PlaylistServices& services = GetPlaylistServices();
    if (result == SEEK_AT_END) {
        SuspendTaskIfAny("FForward");
        services.SkinMgr_SetButtonState(SKINBUTTON_FREWIND, false);
        services.SkinMgr_SetButtonState(SKINBUTTON_FFORWARD, false);
    } else {
        // At the start only the rewind task stops; a seek back from there can still turn into a
        // forward one.
        if (result == SEEK_AT_START)
            SuspendTaskIfAny("FRewind");
        // The lock holds back only the button states; progress and time below refresh regardless.
        if (!services.MainWnd_IsFastSeekLocked()) {
            services.SkinMgr_SetButtonState(SKINBUTTON_FREWIND, true);
            services.SkinMgr_SetButtonState(SKINBUTTON_FFORWARD, true);
        }
    }
    services.SkinMgr_UpdateSeekProgress();
    services.SkinMgr_Infobox_UpdateTime();
}

void CPlayer::SetVolume(int32_t mode, float value)
{
    PlaylistServices& services = GetPlaylistServices();
    if (!g_pAudioCore || services.MainWnd_IsVolumeLocked())
        return;
    g_pAudioCore->SetVolume(mode, value);
    services.SkinMgr_UpdateVolumeProgress();
}

void CPlayer::SetChannelAttribute(int32_t kind, float value)
{
    if (!g_pAudioCore)
        return;
    g_pAudioCore->SetSpeed(kind, value);
    GetPlaylistServices().SkinMgr_Infobox_ShowMessage(2, true);
}

void CPlayer::EnableEqualizer(bool on)
{
    if (!g_pAudioCore)
        return;
    g_pAudioCore->EnableEqualizer(on);
    // Must follow the switch: bands are sent only if the core now reports the equalizer on.
    ApplyEqualizerBands();
}

void CPlayer::ApplyEqualizerBands()
{
    if (!g_pAudioCore || !g_pAudioCore->IsEqualizerEnabled())
        return;
    PlaylistServices& services = GetPlaylistServices();
    // A stored 50 is neutral and the scale is inverted: 0 gives +15, 100 gives -15.
    for (int band = 0; band < kEqualizerBands; ++band)
        g_pAudioCore->SetEqualizerBand(band, (50.0f - services.Toolpool_GetEqualizerBand(band)) * 0.3f);
}

void CPlayer::InvokeCallback()
{
    if (m_pNotifyFunction)
        m_pNotifyFunction(0, 0);
}
