#pragma once
// Magnitude spectra through FFTW's single-precision transforms, Hann-
// windowed. Scaling: a bin holds |X[k]| × 2 / Σw[n], so a full-scale sine
// centred on a bin reads 1.0 there and a sine of amplitude a reads a; the
// visual effects' thresholds rest on it. Two channels go through one complex
// transform (the first channel's samples as the real values, the second's as
// the imaginary ones) at about the cost of one real transform; the results
// differ from two real transforms only by rounding.

#include <cstddef>
#include <memory>
#include <vector>

namespace audiolib {

class Spectrum {
public:
    explicit Spectrum(size_t size);
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    size_t Size() const { return m_size; }
    // Where the samples go: fill its Size() samples, then Compute.
    float* Input();
    // Windows the input, transforms it and writes Size() / 2 magnitudes
    // (with the given stride).
    void Compute(float* magnitudes, size_t outStride);
    // Where two channels' samples go, as Size() interleaved frames.
    float* PairInput();
    // The same as Compute on each of the two channels, their magnitudes
    // interleaved by channel.
    void ComputePair(float* magnitudes);

private:
    struct Transform;
    struct PairTransform;

    size_t m_size;
    std::vector<float> m_window;
    std::unique_ptr<Transform> m_transform;
    // Made at the first pair: a mono or mixed spectrum never needs it.
    std::unique_ptr<PairTransform> m_pair;
    float m_scale;
};

}  // namespace audiolib
