#pragma once
// The peaking equalizer: a chain of biquad bands, each boosting or cutting
// around its centre by its gain (the usual audio-cookbook peaking filter).

#include "platform/audiolib/engine/BassFx.h"

#include <vector>

namespace audiolib {

class PeakEq {
public:
    static constexpr DWORD kMaxChannels = 8;

    void AddBand();
    void Clear() { m_bands.clear(); }
    bool Empty() const { return m_bands.empty(); }
    bool Get(BASS_FX_DSPPEAKEQ& params) const;
    // rate is the channel's sample rate, used when the parameters give none.
    bool Set(const BASS_FX_DSPPEAKEQ& params, DWORD rate);
    // Filters interleaved frames in place.
    void Process(float* frames, size_t count, DWORD channels);

private:
    struct Band {
        BASS_FX_DSPPEAKEQ params {};
        bool active = false;  // off at 0 dB or with the centre beyond half the rate
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1[kMaxChannels] {};
        double z2[kMaxChannels] {};
    };
    static void Design(Band& band, DWORD rate);

    std::vector<Band> m_bands;
};

}  // namespace audiolib
