/*
 * Runs interleaved float audio through peaking filters in series, one per band. AddBand appends a
 * band that stays idle until Set stores its parameters and has Design turn them into coefficients.
 * Process then applies these, together with the history each band keeps per channel.
 */
#include "platform/audiolib/engine/PeakEq.h"

#include <cmath>
#include <numbers>

namespace audiolib {

void PeakEq::AddBand()
{
    Band band;
    band.params.lBand = static_cast<int>(m_bands.size());
    band.params.fBandwidth = 1.0f;
    band.params.fCenter = 1000.0f;
    m_bands.push_back(band);
}

bool PeakEq::Get(BASS_FX_DSPPEAKEQ& params) const
{
    if (params.lBand < 0 || static_cast<size_t>(params.lBand) >= m_bands.size())
        return false;
    params = m_bands[params.lBand].params;
    return true;
}

bool PeakEq::Set(const BASS_FX_DSPPEAKEQ& params, DWORD rate)
{
    if (params.lBand < 0 || static_cast<size_t>(params.lBand) >= m_bands.size())
        return false;
    Band& band = m_bands[params.lBand];
    band.params = params;
    Design(band, params.lFreq ? params.lFreq : rate);
    return true;
}

void PeakEq::Design(Band& band, DWORD rate)
{
    const BASS_FX_DSPPEAKEQ& p = band.params;
    const double nyquist = rate / 2.0;
    // The centre must lie below half the rate: 22050 Hz at 44100 would bring sinW0, a divisor
    // below, to about zero. A rate of 0 ends here too.
    band.active = p.fGain != 0.0f && p.fCenter > 0.0f && p.fCenter < nyquist
        && (p.fQ > 0.0f || p.fBandwidth > 0.0f);
    if (!band.active)
        return;
    // Square root of the linear gain, since it acts on numerator and denominator alike: +6 dB
    // gives 1.41 here and about 2 at the centre.
    const double a = std::pow(10.0, p.fGain / 40.0);
    const double w0 = 2.0 * std::numbers::pi * p.fCenter / rate;
    const double sinW0 = std::sin(w0);
    // fQ wins when both widths are given.
    const double alpha = p.fQ > 0.0f
        ? sinW0 / (2.0 * p.fQ)
        : sinW0 * std::sinh(std::numbers::ln2 / 2.0 * p.fBandwidth * w0 / sinW0);
    const double a0 = 1.0 + alpha / a;
    band.b0 = (1.0 + alpha * a) / a0;
    band.b1 = -2.0 * std::cos(w0) / a0;
    band.b2 = (1.0 - alpha * a) / a0;
    band.a1 = band.b1;
    band.a2 = (1.0 - alpha / a) / a0;
}

void PeakEq::Process(float* frames, size_t count, DWORD channels)
{
    // Channels past the eighth stay unfiltered, though the stride still counts them.
    const DWORD filtered = channels < kMaxChannels ? channels : kMaxChannels;
    for (Band& band : m_bands) {
        if (!band.active)
            continue;
        for (DWORD c = 0; c < filtered; ++c) {
            // The history outlives the call, so consecutive blocks filter like one continuous
            // signal.
            double z1 = band.z1[c];
            double z2 = band.z2[c];
            for (size_t i = 0; i < count; ++i) {
                float& sample = frames[i * channels + c];
                const double x = sample;
                const double y = band.b0 * x + z1;
                z1 = band.b1 * x - band.a1 * y + z2;
                z2 = band.b2 * x - band.a2 * y;
                sample = static_cast<float>(y);
            }
            band.z1[c] = z1;
            band.z2[c] = z2;
        }
    }
}

}  // namespace audiolib
