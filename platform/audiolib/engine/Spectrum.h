#pragma once
// Magnitude spectra through FFTW's single-precision real transform, Hann-
// windowed. Scaling: a bin holds |X[k]| × 2 / Σw[n], so a full-scale sine
// centred on a bin reads 1.0 there and a sine of amplitude a reads a; the
// visual effects' thresholds rest on it.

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

private:
    struct Transform;

    size_t m_size;
    std::vector<float> m_window;
    std::unique_ptr<Transform> m_transform;
    float m_scale;
};

}  // namespace audiolib
