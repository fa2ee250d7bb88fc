/*
 * Keeps ten band gains and applies them to the current channel as peak filters. The gains outlive
 * the channel: they are stored even while the equalizer is off, and InstallEqualizer puts them on
 * each channel that starts with it on.
 */
#include "audio/AudioCore.h"

#include "runtime/locks/ReadLockGuard.h"
#include "runtime/locks/WriteLockGuard.h"

#include <algorithm>

namespace {

constexpr float kBandCentres[kEqualizerBands] = {80, 170, 310, 600, 1000, 3000, 6000, 12000, 14000, 16000};
constexpr float kBandwidth = 0.8f;
constexpr float kMaxGain = 15.0f;

}  // namespace

// Takes no lock itself; EnableEqualizer and Start call it with the channel lock held for writing.
void GAudioCore::InstallEqualizer(DWORD handle)
{
    DWORD frequency = 0;
    BASS_ChannelGetAttributes(handle, &frequency, nullptr, nullptr);
    for (int i = 0; i < kEqualizerBands; ++i)
        BASS_FX_DSP_Set(handle, BASS_FX_DSPFX_PEAKEQ, 0);
    for (int i = 0; i < kEqualizerBands; ++i) {
        const BASS_FX_DSPPEAKEQ band {i, frequency, kBandwidth, 0.0f, kBandCentres[i], m_fBandGains[i]};
        BASS_FX_DSP_SetParameters(handle, BASS_FX_DSPFX_PEAKEQ, &band);
    }
}

void GAudioCore::EnableEqualizer(bool on)
{
    CWriteLockGuard guard(m_ChannelLock);
    // An unchanged switch ends here, so the filters are not installed twice.
    if (on == m_bEqualizer)
        return;
    m_bEqualizer = on;
    if (!m_pChannel || m_pChannel->GetState() == BASS_ACTIVE_STOPPED)
        return;
    if (on)
        InstallEqualizer(m_pChannel->m_hHandle);
    else
        BASS_FX_DSP_Remove(m_pChannel->m_hHandle, BASS_FX_DSPFX_PEAKEQ);
}

void GAudioCore::SetEqualizerBand(int band, float gain)
{
    if (band < 0 || band >= kEqualizerBands)
        return;
    CReadLockGuard guard(m_ChannelLock);
    // A gain of 20 is stored as 15, one of -18 as -15.
    m_fBandGains[band] = std::clamp(gain, -kMaxGain, kMaxGain);
    if (!m_bEqualizer || !m_pChannel || m_pChannel->GetState() == BASS_ACTIVE_STOPPED)
        return;
    // lBand selects the band to read; its other parameters then go back unchanged with the new
    // gain.
    BASS_FX_DSPPEAKEQ parameters {};
    parameters.lBand = band;
    BASS_FX_DSP_GetParameters(m_pChannel->m_hHandle, BASS_FX_DSPFX_PEAKEQ, &parameters);
    parameters.fGain = m_fBandGains[band];
    BASS_FX_DSP_SetParameters(m_pChannel->m_hHandle, BASS_FX_DSPFX_PEAKEQ, &parameters);
}
