/*
 * Transport, seeking, volume and speed for the channel held in m_pChannel. Queries on the channel
 * take m_ChannelLock for reading, while calls that drive, replace or drop it take the lock for
 * writing, so it is not reset under a reader. Without a channel the queries fall back to stopped,
 * 0 or -1, but volume and speed changes are still remembered in members. Volume goes to the system
 * mixer or to the channel itself, as ActiveMixer() decides anew on each call.
 */
#include "audio/AudioCore.h"

#include "platform/win32/kernel/Thread.h"
#include "runtime/log/DumpContext.h"
#include "runtime/locks/ReadLockGuard.h"
#include "runtime/locks/WriteLockGuard.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kVolumeStep = 2.5f;
constexpr float kSpeedStep = 0.025f;
constexpr float kMinSpeed = 0.025f;
constexpr float kMaxSpeed = 2.0f;
constexpr DWORD kExitFadeMs = 500;

}  // namespace

void GAudioCore::Close()
{
    CWriteLockGuard guard(m_ChannelLock);
    if (m_pChannel && m_pChannel->m_hHandle)
        m_pChannel.reset();
}

void GAudioCore::Pause(bool pause)
{
    CWriteLockGuard guard(m_ChannelLock);
    if (!m_pChannel || !m_pChannel->m_hHandle)
        return;
    // FALSE resumes from the paused position instead of restarting.
    if (pause)
        BASS_ChannelPause(m_pChannel->m_hHandle);
    else
        BASS_ChannelPlay(m_pChannel->m_hHandle, FALSE);
}

void GAudioCore::FadeOutAndClose()
{
    CWriteLockGuard guard(m_ChannelLock);
    // A paused or stopped channel returns here and stays open.
    if (!m_pChannel || !m_pChannel->m_hHandle || m_pChannel->GetState() != BASS_ACTIVE_PLAYING)
        return;
    // With less than a second left there is no fade: at 0.4 seconds the channel is dropped at
    // once.
    if (m_pChannel->m_fLengthSeconds - m_pChannel->GetPositionSeconds() >= 1.0f) {
        BASS_ChannelSlideAttributes(m_pChannel->m_hHandle, -1, -2, -101, kExitFadeMs);
        // The slide runs in the background, so dropping the channel without this wait would cut
        // the fade off. The write lock stays held, and other calls that need it wait as well.
        Sleep(kExitFadeMs);
    }
    m_pChannel.reset();
}

bool GAudioCore::IsPlaying()
{
    return GetState() == BASS_ACTIVE_PLAYING;
}

bool GAudioCore::IsPaused()
{
    return GetState() == BASS_ACTIVE_PAUSED;
}

bool GAudioCore::IsStopped()
{
    return GetState() == BASS_ACTIVE_STOPPED;
}

bool GAudioCore::IsSeekable()
{
    CReadLockGuard guard(m_ChannelLock);
    // No channel counts as seekable.
    return !m_pChannel || m_pChannel->IsLocal();
}

bool GAudioCore::HasFileFormat()
{
    return IsSeekable();
}

int GAudioCore::GetState()
{
    CReadLockGuard guard(m_ChannelLock);
    return m_pChannel ? m_pChannel->GetState() : BASS_ACTIVE_STOPPED;
}

int GAudioCore::GetBitsPerSample()
{
    CReadLockGuard guard(m_ChannelLock);
    return m_pChannel ? static_cast<int>(m_pChannel->m_nBitsPerSample) : -1;
}

int GAudioCore::GetChannelCount()
{
    CReadLockGuard guard(m_ChannelLock);
    return m_pChannel ? static_cast<int>(m_pChannel->m_nChannels) : -1;
}

QWORD GAudioCore::GetPositionBytes()
{
    CReadLockGuard guard(m_ChannelLock);
    return m_pChannel ? m_pChannel->GetPosition() : 0;
}

QWORD GAudioCore::GetLengthBytes()
{
    CReadLockGuard guard(m_ChannelLock);
    return m_pChannel ? m_pChannel->m_nLengthBytes : 0;
}

float GAudioCore::GetPositionSeconds()
{
    CReadLockGuard guard(m_ChannelLock);
    return m_pChannel ? m_pChannel->GetPositionSeconds() : 0.0f;
}

int GAudioCore::GetCurrentFrequency()
{
    CReadLockGuard guard(m_ChannelLock);
    if (!m_pChannel || BASS_ChannelIsActive(m_pChannel->m_hHandle) == BASS_ACTIVE_STOPPED)
        return -1;
    // This is the rate in force now, including the factor SetSpeed applied, not the rate of the
    // source.
    DWORD frequency = 0;
    BASS_ChannelGetAttributes(m_pChannel->m_hHandle, &frequency, nullptr, nullptr);
    return static_cast<int>(frequency);
}

// Modes 0 to 3 step forward and 4 to 7 backward, by 1%, 5%, one second or value seconds. Mode 8
// takes a byte position, 9 a percentage, and 10 returns to the start.
int GAudioCore::SetSeek(int mode, QWORD value)
{
    CWriteLockGuard guard(m_ChannelLock);
    if (!m_pChannel)
        return SEEK_REFUSED;
    GAudioChannel& channel = *m_pChannel;
    if (!channel.IsLocal()) {
        DumpContext::Log(GDumpContext, "SetSeek failed - seek is not editable");
        return SEEK_REFUSED;
    }
    // Refusing lengths under one second also keeps the division for bytesPerSecond away from zero.
    if (channel.m_fLengthSeconds < 1.0f || mode < 0 || mode > 10)
        return SEEK_REFUSED;
    const QWORD length = channel.m_nLengthBytes;
    QWORD position = 0;
    if (mode <= 7) {
        position = channel.GetPosition();
        // The library reports a failed position query as -1, which as a QWORD would be a huge
        // offset.
        if (position == static_cast<QWORD>(-1))
            return SEEK_REFUSED;
    }
    // For example, 1,764,000 bytes over 10 seconds give 176,400 bytes per second.
    const QWORD bytesPerSecond = static_cast<QWORD>(static_cast<double>(length) / channel.m_fLengthSeconds);
    // Forward steps stop at the last byte, backward ones at the start.
    auto forward = [&](QWORD step) { return std::min(position + step, length - 1); };
    // The comparison comes first because QWORD is unsigned: position 1,000 less step 5,000 would
    // wrap instead of stopping at 0.
    auto backward = [&](QWORD step) { return step > position ? 0 : position - step; };
    // value seconds in bytes, no more than the whole length.
    const QWORD valueBytes = bytesPerSecond && value > length / bytesPerSecond ? length : value * bytesPerSecond;
    QWORD target = 0;
    switch (mode) {
    case 0: target = forward(length / 100); break;
    case 1: target = forward(length / 20); break;
    case 2: target = forward(bytesPerSecond); break;
    case 3: target = forward(valueBytes); break;
    case 4: target = backward(length / 100); break;
    case 5: target = backward(length / 20); break;
    case 6: target = backward(bytesPerSecond); break;
    case 7: target = backward(valueBytes); break;
    case 8: target = std::min(value, length - 1); break;
    // With 1,000,000 bytes, value 50 gives 500,000, and 100 or more gives 999,999.
    case 9: target = std::min(length * std::min<QWORD>(value, 100) / 100, length - 1); break;
    default: target = 0; break;
    }
    switch (channel.m_nFormat) {
    // FLAC samples come from the decoder, so the decoder must move.
    case AUDIOFORMAT_FLAC:
        if (channel.m_pFlacDecoder)
            channel.m_pFlacDecoder->Seek(target);
        break;
    case AUDIOFORMAT_MUSIC: {
        if (length == 0)
            break;
        // Modules are positioned by order and row, so the byte target is scaled evenly over the
        // orders, with 64 rows to each. Halfway through 25 orders is 12.5, giving order 12 and row
        // 32.
        const double orderPosition =
            static_cast<double>(target) * static_cast<double>(channel.m_nOrderCount) / static_cast<double>(length);
        const double order = std::floor(orderPosition);
        const DWORD row = static_cast<DWORD>((orderPosition - order) * 64.0);
        // The low word carries the order, the high word the row.
        BASS_ChannelSetPosition(channel.m_hHandle, MAKELONG(static_cast<WORD>(order), static_cast<WORD>(row)));
        break;
    }
    default: BASS_ChannelSetPosition(channel.m_hHandle, target); break;
    }
    if (target == 0)
        return SEEK_AT_START;
    return target >= length ? SEEK_AT_END : SEEK_INSIDE;
}

AudioVolumeCtrl* GAudioCore::ActiveMixer() const
{
    if (m_nVolumeControlType == VOLUMECONTROL_INTERNAL || !m_pVolumeCtrl)
        return nullptr;
    // A negative volume means the mixer cannot answer, so callers fall back to the internal
    // volume. The pointer stays owned by m_pVolumeCtrl.
    return m_pVolumeCtrl->GetVolume() >= 0.0f ? m_pVolumeCtrl.get() : nullptr;
}

float GAudioCore::GetVolume()
{
    if (AudioVolumeCtrl* mixer = ActiveMixer())
        return mixer->GetVolume();
    return m_fInternalVolume;
}

void GAudioCore::SetVolume(int mode, float value)
{
    const float current = GetVolume();
    float volume = 0.0f;
    switch (mode) {
    case 0: volume = std::min(current + kVolumeStep, 100.0f); break;
    case 1: volume = std::max(current - kVolumeStep, 0.0f); break;
    case 2: volume = std::clamp(value, 0.0f, 100.0f); break;
    default: return;
    }
    if (AudioVolumeCtrl* mixer = ActiveMixer()) {
        mixer->SetVolume(volume);
        return;
    }
    // Stored before the channel is looked at, so the setting holds with nothing playing.
    m_fInternalVolume = volume;
    CWriteLockGuard guard(m_ChannelLock);
    // The library takes whole numbers: 52.5 is sent as 52, while the member keeps the fraction for
    // the next step. -1 and -101 leave frequency and pan unchanged.
    if (m_pChannel && m_pChannel->GetState() != BASS_ACTIVE_STOPPED)
        BASS_ChannelSetAttributes(m_pChannel->m_hHandle, -1, static_cast<int>(volume), -101);
}

void GAudioCore::SetSpeed(int kind, float value)
{
    CWriteLockGuard guard(m_ChannelLock);
    float factor = m_fSpeed;
    switch (kind) {
    case 0: factor += kSpeedStep; break;
    case 1: factor -= kSpeedStep; break;
    case 2: factor = 1.0f; break;
    case 3: factor = value; break;
    default: break;
    }
    // A value that is not a number keeps the factor as it was.
    if (std::isnan(factor))
        factor = m_fSpeed;
    // NaN has to be gone by here, since clamp would let it through.
    factor = std::clamp(factor, kMinSpeed, kMaxSpeed);
    if (factor == m_fSpeed)
        return;
    // The factor is kept even when no channel can take it now.
    m_fSpeed = factor;
    if (!m_pChannel || BASS_ChannelIsActive(m_pChannel->m_hHandle) == BASS_ACTIVE_STOPPED || !m_pChannel->IsLocal())
        return;
    BASS_CHANNELINFO info {};
    BASS_ChannelGetInfo(m_pChannel->m_hHandle, &info);
    // Scaling starts from the channel's own rate, not the current one, so repeated changes do not
    // compound: 44,100 at factor 1.5 is always 66,150.
    BASS_ChannelSetAttributes(m_pChannel->m_hHandle, static_cast<int>(static_cast<float>(info.freq) * factor), -1,
                              -101);
}
