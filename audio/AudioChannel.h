#pragma once
// One channel of the audio library with what the audio core keeps of it:
// its source kind and format, its length, the end sync, the FLAC decoder
// that feeds it, and the last stream title of a radio stream.

#include "audio/AudioLibrary.h"
#include "audio/FlacDecoder.h"
#include "platform/mfc/Afx.h"

#include <memory>

// Source kinds.
#define AUDIOSOURCE_FILE 0
#define AUDIOSOURCE_MUSIC 1
#define AUDIOSOURCE_CD 2
#define AUDIOSOURCE_URL 3

// Channel format codes.
#define AUDIOFORMAT_MPEG 0
#define AUDIOFORMAT_OGG 1
#define AUDIOFORMAT_WAV 2
#define AUDIOFORMAT_FLAC 3
#define AUDIOFORMAT_WMA 4
#define AUDIOFORMAT_MUSIC 5
#define AUDIOFORMAT_CDTRACK 6
#define AUDIOFORMAT_RADIO 7
#define AUDIOFORMAT_URL 8

class GAudioChannel {
public:
    GAudioChannel(int sourceKind, signed char format);
    // Stops and frees the library's channel, then the decoder that fed it.
    virtual ~GAudioChannel();

    GAudioChannel(const GAudioChannel&) = delete;
    GAudioChannel& operator=(const GAudioChannel&) = delete;

    // 0 stopped (or no handle), 1 playing, 2 stalled, 3 paused.
    int GetState() const;
    // Bytes of the channel's own format.
    QWORD GetPosition() const;
    float GetPositionSeconds() const;
    bool IsLocal() const { return m_nFormat >= AUDIOFORMAT_MPEG && m_nFormat <= AUDIOFORMAT_CDTRACK; }
    bool CanCrossfadeWith(const GAudioChannel& other) const;

    int m_nSourceKind;
    signed char m_nFormat;
    DWORD m_hHandle = 0;
    HSYNC m_hEndSync = 0;
    DWORD m_nChannels = 1;
    DWORD m_nBitsPerSample = 16;
    float m_fLengthSeconds = 0.0f;
    QWORD m_nLengthBytes = 0;
    std::unique_ptr<FlacDecoder> m_pFlacDecoder;
    QWORD m_nOrderCount = 0;
    CString m_strStreamTitle;
    SYNCPROC* m_pMetaCallback = nullptr;
};
