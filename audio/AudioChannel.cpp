/*
 * Looks after one BASS handle: frees it according to its kind and reports its state and position.
 * GetPosition brings FLAC and music modules to a byte position as well, which GetPositionSeconds
 * relies on for its conversion.
 */
#include "audio/AudioChannel.h"

GAudioChannel::GAudioChannel(int sourceKind, signed char format)
    : m_nSourceKind(sourceKind)
    , m_nFormat(format)
{
}

GAudioChannel::~GAudioChannel()
{
    if (m_hHandle) {
        BASS_ChannelStop(m_hHandle);
        if (m_nSourceKind == AUDIOSOURCE_MUSIC)
            BASS_MusicFree(m_hHandle);
        else
            BASS_StreamFree(m_hHandle);
    }
    // The stream is gone, so its procedure can no longer reach the decoder.
    m_pFlacDecoder.reset();
}

int GAudioChannel::GetState() const
{
    if (!m_hHandle)
        return BASS_ACTIVE_STOPPED;
    const DWORD state = BASS_ChannelIsActive(m_hHandle);
    // A state above BASS_ACTIVE_PAUSED counts as stopped.
    return state <= BASS_ACTIVE_PAUSED ? static_cast<int>(state) : BASS_ACTIVE_STOPPED;
}

QWORD GAudioChannel::GetPosition() const
{
    if (!m_hHandle)
        return 0;
    if (m_nFormat == AUDIOFORMAT_FLAC && m_pFlacDecoder)
        return m_pFlacDecoder->GetPosition();
    const QWORD position = BASS_ChannelGetPosition(m_hHandle);
    // The -1 of a failed call is passed on as it is; split into words it would look like a real
    // order and row.
    if (m_nFormat != AUDIOFORMAT_MUSIC || m_nOrderCount == 0 || position == static_cast<QWORD>(-1))
        return position;
    // Low word the order, high word the row × 8: 64 rows of 8 make an order.
    const QWORD order = LOWORD(static_cast<DWORD>(position));
    const QWORD scaledRow = HIWORD(static_cast<DWORD>(position));
    const QWORD bytesPerOrder = m_nLengthBytes / m_nOrderCount;
    // With 1,024,000 bytes in 10 orders, order 3 and a scaled row of 256 give 307,200 + 256 *
    // 102,400 / 512 = 358,400.
    return order * m_nLengthBytes / m_nOrderCount + scaledRow * bytesPerOrder / 512;
}

float GAudioChannel::GetPositionSeconds() const
{
    if (!m_hHandle)
        return 0.0f;
    return BASS_ChannelBytes2Seconds(m_hHandle, GetPosition());
}

bool GAudioChannel::CanCrossfadeWith(const GAudioChannel& other) const
{
    // A CD source is refused only when the other one is a CD too.
    return !(m_nSourceKind == AUDIOSOURCE_CD && other.m_nSourceKind == AUDIOSOURCE_CD);
}
