#pragma once
// The program's one audio engine over the audio library: start-up and
// settings, one current channel (and one fading out after a crossfade),
// seeking, volume, speed, the equalizer, probes and the CD check.

#include "audio/AudioChannel.h"
#include "audio/AudioLibrary.h"
#include "audio/AudioVolumeCtrl.h"
#include "audio/UrlConnects.h"
#include "platform/mfc/Afx.h"
#include "runtime/locks/ReadWriteLock.h"
#include "runtime/tasks/Task.h"

#include <functional>
#include <memory>

// Volume control types.
#define VOLUMECONTROL_INTERNAL 0
#define VOLUMECONTROL_SPEAKERS 1
#define VOLUMECONTROL_WAVEOUT 2

// Results of SetSeek.
#define SEEK_REFUSED (-1)
#define SEEK_AT_START 0
#define SEEK_INSIDE 1
#define SEEK_AT_END 2

inline constexpr int kEqualizerBands = 10;

class GAudioCore_FFTAccessor;
class GAudioCore_PCMAccessor;
class GAudioCore_LVLAccessor;

class GAudioCore {
public:
    GAudioCore();
    virtual ~GAudioCore();

    GAudioCore(const GAudioCore&) = delete;
    GAudioCore& operator=(const GAudioCore&) = delete;

    // Start-up and settings. With OutputStart::Later the sound card opens at
    // StartOutput: a program shows its window first and opens it afterwards
    // (the card's libraries and set-up take a while); nothing sounds till then.
    enum class OutputStart { Now, Later };
    bool InitSystem(CString& error, OutputStart start = OutputStart::Now);
    // Opens the sound card put off at InitSystem, with the retries of a start;
    // false with the reason when it stays busy, which ends the program as a
    // failed start does.
    bool StartOutput(CString& error);
    void ExitSystem();
    void ApplyConfig();
    void SetNotifyCallback(AudioNotifyCallback callback);
    CString GetTaskStatusText() const;

    // Opening; result (may be null) receives 0 or the failure's code. The
    // meta callback is called as a sync procedure whose user value points
    // to the channel's new stream title (a CString).
    bool OpenFile(const CString& path, int format, SYNCPROC* endSync, int32_t* result);
    bool OpenMusic(const CString& path, int format, SYNCPROC* endSync, int32_t* result);
    bool OpenCDTrack(DWORD drive, DWORD track, const CString& cdIdentity, DWORD expectedLength, SYNCPROC* endSync,
                     SYNCPROC* cdErrorSync, int32_t* result);
    // Connects and opens in one go: the caller waits for the network.
    bool OpenURL(const CString& url, int format, SYNCPROC* endSync, SYNCPROC* metaCallback, SYNCPROC* stallSync,
                 DOWNLOADPROC* downloadProc, CStringArray* icyHeaders, int32_t* result);
    // The same in two steps, for a caller that must not wait: BeginConnectURL
    // returns at once and hands what the connect made to done, on the
    // connect's thread (the download procedure gets downloadUser with each
    // block, which names the stream); OpenConnectedURL then opens it (or the caller drops
    // it, which frees the stream). From the start of the connect, the song
    // playing no longer advances the playlist at its end: the stream
    // replaces it, or it is stopped should the stream fail.
    void BeginConnectURL(const CString& url, int format, DOWNLOADPROC* downloadProc, void* downloadUser,
                         UrlConnects::Done done);
    bool OpenConnectedURL(ConnectedStream& connected, int format, SYNCPROC* endSync, SYNCPROC* metaCallback,
                          SYNCPROC* stallSync, CStringArray* icyHeaders, int32_t* result);

    void Close();
    void Pause(bool pause);
    void FadeOutAndClose();

    bool IsPlaying();
    bool IsPaused();
    bool IsStopped();
    bool IsSeekable();
    bool HasFileFormat();
    int GetState();
    int GetBitsPerSample();
    int GetChannelCount();
    QWORD GetPositionBytes();
    QWORD GetLengthBytes();
    float GetPositionSeconds();
    int GetCurrentFrequency();
    float GetSpeed() const { return m_fSpeed; }
    DWORD GetChannelHandle() const;

    int SetSeek(int mode, QWORD value);
    void SetVolume(int mode, float value);
    float GetVolume();
    void SetSpeed(int kind, float value);

    bool ProbeFile(const CString& path, int format, bool open, int32_t* result);
    bool ProbeMusic(const CString& path, int format, bool open, int32_t* result);
    bool CheckCDTrack(DWORD drive, DWORD track, const CString& cdIdentity, DWORD expectedLength, int32_t* result);

    static const char* GetBassErrorText(int code);

    // Equalizer.
    void EnableEqualizer(bool on);
    void SetEqualizerBand(int band, float gain);
    bool IsEqualizerEnabled() const { return m_bEqualizer; }
    float GetEqualizerBand(int band) const { return m_fBandGains[band]; }

    // Volume control state, for the options and the tests.
    int GetVolumeControlType() const { return m_nVolumeControlType; }
    float GetInternalVolume() const { return m_fInternalVolume; }
    bool IsCrossfadeEnabled() const { return m_bCrossfade; }
    int GetCrossfadeDuration() const { return m_nCrossfadeDuration; }
    AudioVolumeCtrl* GetVolumeCtrl() const { return m_pVolumeCtrl.get(); }

private:
    friend class GAudioCore_FFTAccessor;
    friend class GAudioCore_PCMAccessor;
    friend class GAudioCore_LVLAccessor;

    bool Init(CString& error, OutputStart start);
    // The text for a failed set-up's code; true (and no text) for BASS_OK.
    static bool DescribeInitError(int code, CString& error);
    void Free();
    // The mixer that sets the volume, or null when the internal volume does:
    // the setting asks for it, or no mixer answers (no sound card).
    AudioVolumeCtrl* ActiveMixer() const;
    void ReadConfig();
    void RebuildVolumeCtrl();

    // Creates the library's stream of a file channel (codes 0..4); 0 with
    // result set on failure.
    DWORD CreateFileStream(GAudioChannel& channel, const CString& path, int32_t* result);
    // The playing song's end is no longer wanted: a URL stream replaces it.
    void DropEndSync();
    bool Fail(std::unique_ptr<GAudioChannel> channel, int32_t* result, int32_t code);
    bool Start(std::unique_ptr<GAudioChannel> channel, int32_t* result);
    void InstallEqualizer(DWORD handle);

    static void CALLBACK AudioCore_Sync__SlideDone(HSYNC sync, DWORD channel, DWORD data, void* user);
    static void CALLBACK AudioCore_Sync__URL_UpdateMeta(HSYNC sync, DWORD channel, DWORD data, void* user);

    bool m_bInitialized = false;
    CTask m_Task;
    CReadWriteLock m_ChannelLock;
    CReadWriteLock m_FadeLock;
    UrlConnects m_Connects;
    std::unique_ptr<GAudioChannel> m_pChannel;
    std::unique_ptr<GAudioChannel> m_pFadingChannel;
    float m_fSpeed = 1.0f;
    bool m_bEqualizer = false;
    float m_fBandGains[kEqualizerBands] = {};
    bool m_bCrossfade = true;
    int m_nCrossfadeDuration = 750;
    signed char m_nVolumeControlType = VOLUMECONTROL_WAVEOUT;
    std::unique_ptr<AudioVolumeCtrl> m_pVolumeCtrl;
    float m_fInternalVolume = 100.0f;
    AudioNotifyCallback m_pNotifyCallback;
};

// The program's audio core, set by the start-up; null before and after.
extern GAudioCore* g_pAudioCore;
