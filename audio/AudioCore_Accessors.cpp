/*
 * Lets the visual effects read spectrum, samples and levels of the current channel. Each Update
 * follows one path: take the core, hold its channel lock for reading, get the handle of a playing
 * channel, ask the library and store the answer in the accessor. The lock is held until the
 * library has answered, because Start replaces the channel under the write lock and would
 * otherwise free it during the read. A failed Update leaves the last delivered values in place.
 */
#include "audio/AudioCore.h"
#include "audio/AudioCore_FFTAccessor.h"
#include "audio/AudioCore_LVLAccessor.h"
#include "audio/AudioCore_PCMAccessor.h"
#include "runtime/log/DumpContext.h"
#include "runtime/log/LogFiles.h"
#include "runtime/locks/ReadLockGuard.h"

#include <algorithm>

namespace {

// The playing channel's handle, or 0 when none plays; the caller holds the read lock.
DWORD PlayingHandle(const std::unique_ptr<GAudioChannel>& channel)
{
    return channel && channel->GetState() == BASS_ACTIVE_PLAYING ? channel->m_hHandle : 0;
}

void ReportFailedRead(const char* accessor, DWORD count)
{
    DumpContext::Log(GDumpContext, "%s -> ERROR: BASS_ChannelGetData(..., %d) returned -1", accessor,
                     static_cast<int>(count));
    const int code = BASS_ErrorGetCode();
    WriteErrorLog("%s -> ERROR: BASS_ChannelGetData(..., %d) returned -1 | ErrorCode = %d | ErrorMsg = %s", accessor,
                  static_cast<int>(count), code, GAudioCore::GetBassErrorText(code));
}

}  // namespace

// Without a core or a channel no buffer is made here; the first Update that finds a playing
// channel allocates it.
GAudioCore_FFTAccessor::GAudioCore_FFTAccessor(int mode)
    : m_nMode(mode)
{
    GAudioCore* core = g_pAudioCore;
    if (!core)
        return;
    CReadLockGuard guard(core->m_ChannelLock);
    if (core->m_pChannel)
        Allocate(core->m_pChannel->m_nChannels);
}

DWORD GAudioCore_FFTAccessor::ValueCount(DWORD channels) const
{
    // An unknown mode still gets one value, so there is a buffer to pass to the library.
    if (m_nMode < 0 || m_nMode > 7)
        return 1;
    // The low two bits choose the size and modes from 4 up multiply it by the channels: mode 2
    // gives 1024 values, mode 6 on a stereo channel 2048.
    const DWORD values = 256u << (m_nMode & 3);
    return m_nMode >= 4 ? values * channels : values;
}

DWORD GAudioCore_FFTAccessor::Flags() const
{
    if (m_nMode < 0 || m_nMode > 7)
        return 0;
    // Relies on the library numbering its FFT sizes consecutively from 512 samples up. A transform
    // yields half as many values as it takes samples, which matches the 256 of ValueCount.
    const DWORD flags = BASS_DATA_FFT512 + static_cast<DWORD>(m_nMode & 3);
    return m_nMode >= 4 ? flags | BASS_DATA_FFT_INDIVIDUAL : flags;
}

void GAudioCore_FFTAccessor::Allocate(DWORD channels)
{
    m_nChannels = channels;
    m_nCount = ValueCount(channels);
    m_pValues = std::make_unique<float[]>(m_nCount);
}

bool GAudioCore_FFTAccessor::Update()
{
    GAudioCore* core = g_pAudioCore;
    if (!core)
        return false;
    CReadLockGuard guard(core->m_ChannelLock);
    const DWORD handle = PlayingHandle(core->m_pChannel);
    if (!handle)
        return false;
    // Also when nothing played at construction: a first mono song needs its buffer too.
    const DWORD channels = core->m_pChannel->m_nChannels;
    // The last test notices a changed m_nMode, which is public. In mode 4 a change from mono to
    // stereo grows the buffer from 256 to 512 values.
    if (!m_pValues || channels != m_nChannels || m_nCount != ValueCount(channels))
        Allocate(channels);
    // Modes without a spectrum ask for no data; the library gets a buffer all the same.
    const int read = static_cast<int>(BASS_ChannelGetData(handle, m_pValues.get(), Flags()));
    if (read < 0) {
        ReportFailedRead("GAudioCore_FFTAccessor", m_nCount);
        return false;
    }
    // Capped at the size of the array, so an index below m_nReturned stays inside m_pValues.
    m_nReturned = std::min(read, static_cast<int>(m_nCount));
    return true;
}

// A negative length counts as 0, in the buffer and in the request alike.
GAudioCore_PCMAccessor::GAudioCore_PCMAccessor(int length)
    : m_pSamples(std::make_unique<int16_t[]>(static_cast<size_t>(std::max(length, 0))))
    , m_nLength(static_cast<DWORD>(std::max(length, 0)))
{
}

bool GAudioCore_PCMAccessor::Update()
{
    GAudioCore* core = g_pAudioCore;
    if (!core)
        return false;
    CReadLockGuard guard(core->m_ChannelLock);
    const DWORD handle = PlayingHandle(core->m_pChannel);
    if (!handle)
        return false;
    // n bytes out of a buffer of n 16-bit values: always inside it.
    const int read = static_cast<int>(BASS_ChannelGetData(handle, m_pSamples.get(), m_nLength));
    if (read < 0) {
        ReportFailedRead("GAudioCore_PCMAccessor", m_nLength);
        return false;
    }
    m_nReturned = std::min(read, static_cast<int>(m_nLength));
    return true;
}

bool GAudioCore_LVLAccessor::Update()
{
    GAudioCore* core = g_pAudioCore;
    if (!core)
        return false;
    CReadLockGuard guard(core->m_ChannelLock);
    const DWORD handle = PlayingHandle(core->m_pChannel);
    if (!handle)
        return false;
    const DWORD level = BASS_ChannelGetLevel(handle);
    // Tested before the split, which would turn the error value into 65535 on both sides.
    if (level == static_cast<DWORD>(-1)) {
        DumpContext::Log(GDumpContext, "GAudioCore_LVLAccessor -> ERROR: BASS_ChannelGetLevel(...) returned -1");
        const int code = BASS_ErrorGetCode();
        WriteErrorLog("GAudioCore_LVLAccessor -> ERROR: BASS_ChannelGetLevel(...) returned -1 | ErrorCode = %d | "
                      "ErrorMsg = %s",
                      code, GAudioCore::GetBassErrorText(code));
        return false;
    }
    // One value carries both sides: 0x40008000 gives 32768 on the left and 16384 on the right.
    m_nLeft = LOWORD(level);
    m_nRight = HIWORD(level);
    return true;
}
