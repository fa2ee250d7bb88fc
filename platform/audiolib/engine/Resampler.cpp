#include "platform/audiolib/engine/Resampler.h"

#include "platform/audiolib/engine/SoxrLibrary.h"

namespace audiolib {

Resampler::Resampler(double inRate, double outRate, DWORD channels)
    : m_inRate(inRate), m_lib(GetSoxrLibrary())
{
    if (!m_lib)
        return;
    const soxr_io_spec_t io = m_lib->soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = m_lib->soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    m_soxr = m_lib->soxr_create(inRate, outRate, channels, &error, &io, &quality, nullptr);
    if (error)
        m_soxr = nullptr;
}

Resampler::~Resampler()
{
    if (m_soxr)
        m_lib->soxr_delete(m_soxr);
}

size_t Resampler::Process(const float* in, size_t inFrames, size_t& used, float* out, size_t outFrames)
{
    size_t done = 0;
    used = 0;
    if (m_lib->soxr_process(m_soxr, in, inFrames, &used, out, outFrames, &done))
        return 0;
    return done;
}

double Resampler::Delay() const
{
    return m_lib->soxr_delay(m_soxr);
}

}  // namespace audiolib
