#include "platform/audiolib/engine/Spectrum.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace audiolib {

Spectrum::Spectrum(size_t size)
    : m_size(size)
    , m_config(kiss_fftr_alloc(static_cast<int>(size), 0, nullptr, nullptr))
    , m_window(size)
    , m_input(size)
    , m_output(size / 2 + 1)
{
    double sum = 0;
    for (size_t n = 0; n < size; ++n) {
        m_window[n] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / size));
        sum += m_window[n];
    }
    m_scale = static_cast<float>(2.0 / sum);
}

Spectrum::~Spectrum()
{
    free(m_config);
}

void Spectrum::Compute(const float* samples, size_t inStride, float* magnitudes, size_t outStride)
{
    for (size_t n = 0; n < m_size; ++n)
        m_input[n] = samples[n * inStride] * m_window[n];
    kiss_fftr(m_config, m_input.data(), m_output.data());
    // The parts of an audio spectrum are far from overflowing a float when
    // squared: no need of hypot's care, which costs several square roots.
    for (size_t k = 0; k < m_size / 2; ++k) {
        const float r = m_output[k].r, i = m_output[k].i;
        magnitudes[k * outStride] = std::sqrt(r * r + i * i) * m_scale;
    }
}

}  // namespace audiolib
