#pragma once
// Sample-rate conversion of interleaved float frames through soxr: a channel
// whose rate differs from the mixing rate, or whose speed was changed.

#include "platform/win32/Types.h"

#include <cstddef>
#include <vector>

struct soxr;

namespace audiolib {

struct SoxrLibrary;

class Resampler {
public:
    Resampler(double inRate, double outRate, DWORD channels);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    bool Valid() const { return m_soxr != nullptr; }
    double InRate() const { return m_inRate; }
    // in null flushes what the converter still holds. Returns frames written;
    // nothing past outFrames is read or written.
    size_t Process(const float* in, size_t inFrames, size_t& used, float* out, size_t outFrames);
    // Output frames still held inside the converter.
    double Delay() const;

private:
    soxr* m_soxr = nullptr;
    double m_inRate;
    DWORD m_channels;
    const SoxrLibrary* m_lib;
    // Where a request too short for what soxr reads of its output lands first.
    std::vector<float> m_shortOut;
};

}  // namespace audiolib
