/*
 * Brings the sound library up and down and keeps the settings and the volume mixer that go with
 * it. InitSystem runs Init, reads the settings and then builds the mixer; ExitSystem writes two
 * settings back and frees the library. StartOutput shares its retries and error texts with Init.
 * ApplyConfig repeats the settings part while the program runs and carries the loudness over when
 * control passes from the internal volume to a mixer.
 */
#include "audio/AudioCore.h"

#include "audio/AudioServices.h"
#include "config/ConfigStores.h"
#include "platform/win32/kernel/Thread.h"
#include "runtime/locks/WriteLockGuard.h"

#include <algorithm>

GAudioCore* g_pAudioCore = nullptr;

namespace {

constexpr const char* kEqualizerPath = "quorix_cfg/playback:equalizer";
constexpr const char* kCrossfadeEnabledPath = "quorix_cfg/playback/crossfade:enabled";
constexpr const char* kCrossfadeDurationPath = "quorix_cfg/playback/crossfade:duration";
constexpr const char* kVolumeControlTypePath = "quorix_cfg/playback:volume_control_type";
constexpr const char* kInternalVolumePath = "quorix_cfg/playback:internal_volume";

constexpr int kInitAttempts = 6;
constexpr DWORD kInitRetryDelay = 100;

void EmptyNotifyCallback(DWORD) {}

const CConfigVariant& Setting(const char* path)
{
    return g_ConfigSettings.GetValue(path).GetVariant(0);
}

}  // namespace

GAudioCore::GAudioCore()
    : m_pNotifyCallback(EmptyNotifyCallback)
{
}

GAudioCore::~GAudioCore()
{
    if (m_bInitialized)
        ExitSystem();
    m_pChannel.reset();
    m_pFadingChannel.reset();
    m_pVolumeCtrl.reset();
}

bool GAudioCore::InitSystem(CString& error, OutputStart start)
{
    if (!Init(error, start))
        return false;
    // The equalizer switch and the internal volume are read here and not in ReadConfig, so that
    // ApplyConfig leaves their running values alone.
    m_bEqualizer = Setting(kEqualizerPath).GetBool();
    ReadConfig();
    m_fInternalVolume = static_cast<float>(std::clamp(Setting(kInternalVolumePath).GetInt(), 0, 100));
    // Needs the control type that ReadConfig has just set.
    RebuildVolumeCtrl();
    // Set last: the destructor calls ExitSystem, and so writes settings back, only after a
    // complete start.
    m_bInitialized = true;
    return true;
}

void GAudioCore::ExitSystem()
{
    // Cleared first, so the destructor does not shut down a second time.
    m_bInitialized = false;
    g_ConfigSettings.GetValue(kEqualizerPath).SetFirstBool(m_bEqualizer);
    g_ConfigSettings.GetValue(kInternalVolumePath).SetFirstFloat(m_fInternalVolume);
    Free();
}

bool GAudioCore::Init(CString& error, OutputStart start)
{
    if (BASS_GetVersion() != BASSVERSION) {
        error = "FATAL: Incorrect 'bass.dll'. BASS version 2.1 is requiered! Reinstall Quorix to fix this problem.";
        return false;
    }
    if (BASS_FX_GetVersion() != BASS_FX_VERSION) {
        error = "FATAL: Incorrect 'bass_fx.dll'. BASS_FX version 2.1 is requiered! Reinstall Quorix to fix this "
                "problem.";
        return false;
    }
    const DWORD flags = start == OutputStart::Later ? BASS_DEVICE_LATER : 0;
    bool started = false;
    // Up to six tries with five pauses of 100 ms between them, so a start that fails has waited
    // half a second.
    for (int attempt = 0; attempt < kInitAttempts && !started; ++attempt) {
        if (attempt > 0)
            Sleep(kInitRetryDelay);
        started = BASS_Init(1, 44100, flags, 0, nullptr) != FALSE;
    }
    // The code is read right after the last try, before another library call can replace it.
    if (!started && !DescribeInitError(BASS_ErrorGetCode(), error))
        return false;
    BASS_INFO info {};
    info.size = 60;
    BASS_GetInfo(&info);
    if (info.dsver < 8) {
        error = "FATAL: DirectX 8.0 is required!";
        return false;
    }
    BASS_SetConfig(BASS_CONFIG_MAXVOL, 100);
    BASS_SetConfig(BASS_CONFIG_CURVE_VOL, 0);
    BASS_SetConfig(BASS_CONFIG_CURVE_PAN, 0);
    BASS_SetConfig(BASS_CONFIG_NET_BUFFER, 3000);
    return true;
}

bool GAudioCore::StartOutput(CString& error)
{
    for (int attempt = 0; attempt < kInitAttempts; ++attempt) {
        if (attempt > 0)
            Sleep(kInitRetryDelay);
        if (BASS_Start())
            return true;
    }
    return DescribeInitError(BASS_ErrorGetCode(), error);
}

bool GAudioCore::DescribeInitError(int code, CString& error)
{
    if (code == BASS_ERROR_INIT) {
        error = "FATAL: Quorix was unable to initiate BASS Sound API.\nPerhaps the soundsystem is blocked by "
                "another program or something else.";
        return false;
    }
    if (code != BASS_OK) {
        error.Format("FATAL: An error occured while initiate BASS Sound API:\n%s", GetBassErrorText(code));
        return false;
    }
    return true;
}

void GAudioCore::Free()
{
    BASS_Stop();
    // Connects still running give up once the library is gone.
    BASS_Free();
    m_Connects.JoinAll();
}

void GAudioCore::ReadConfig()
{
    // Settings out of range are pulled to the nearest limit: a type of 7 becomes
    // VOLUMECONTROL_WAVEOUT (2), a crossfade duration of 8000 becomes 5000 ms.
    m_nVolumeControlType =
        static_cast<signed char>(std::clamp(Setting(kVolumeControlTypePath).GetInt(), 0, VOLUMECONTROL_WAVEOUT));
    m_bCrossfade = Setting(kCrossfadeEnabledPath).GetBool();
    m_nCrossfadeDuration = std::clamp(Setting(kCrossfadeDurationPath).GetInt(), 0, 5000);
}

void GAudioCore::RebuildVolumeCtrl()
{
    // The old mixer goes before a new one is made; with the internal volume none follows and the
    // pointer stays null.
    m_pVolumeCtrl.reset();
    if (m_nVolumeControlType == VOLUMECONTROL_INTERNAL)
        return;
    m_pVolumeCtrl = GetAudioServices().VolumeCtrl_New();
    if (m_pVolumeCtrl) {
        const BYTE mode =
            m_nVolumeControlType == VOLUMECONTROL_SPEAKERS ? VOLUMECTRL_MODE_SPEAKERS : VOLUMECTRL_MODE_WAVEOUT;
        m_pVolumeCtrl->Create(mode, m_pNotifyCallback);
    }
}

void GAudioCore::ApplyConfig()
{
    // Taken before ReadConfig overwrites it: only a change away from the internal volume needs the
    // hand-over below.
    const int oldType = m_nVolumeControlType;
    ReadConfig();
    RebuildVolumeCtrl();
    if (!m_pVolumeCtrl || oldType != VOLUMECONTROL_INTERNAL)
        return;
    // From the internal volume to a mixer: the mixer takes over what the
    // channel's own volume did. Without a mixer that answers (no sound card)
    // the internal volume goes on serving.
    const float mixerVolume = m_pVolumeCtrl->GetVolume();
    if (mixerVolume < 0.0f)
        return;
    // With the mixer at 80 and the internal volume at 50, the mixer goes to 40. The internal
    // volume then becomes 100, so the sound is not lowered twice.
    m_pVolumeCtrl->SetVolume(mixerVolume * m_fInternalVolume * 0.01f);
    m_fInternalVolume = 100.0f;
    CWriteLockGuard guard(m_ChannelLock);
    if (m_pChannel && m_pChannel->GetState() != BASS_ACTIVE_STOPPED)
        BASS_ChannelSetAttributes(m_pChannel->m_hHandle, -1, 100, -101);
}

void GAudioCore::SetNotifyCallback(AudioNotifyCallback callback)
{
    // A null callback is ignored, so the pointer stays callable. ApplyConfig then rebuilds the
    // mixer, because a mixer is handed its callback in Create.
    if (!callback)
        return;
    m_pNotifyCallback = callback;
    ApplyConfig();
}

CString GAudioCore::GetTaskStatusText() const
{
    return m_Task.GetStatusText();
}

DWORD GAudioCore::GetChannelHandle() const
{
    const GAudioChannel* channel = m_pChannel.get();
    return channel ? channel->m_hHandle : 0;
}
