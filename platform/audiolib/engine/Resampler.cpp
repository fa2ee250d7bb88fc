#include "platform/audiolib/engine/Resampler.h"

#include "platform/audiolib/engine/SoxrLibrary.h"

#include <algorithm>

namespace audiolib {

namespace {

// soxr reads one pointer per channel from the start of the output even for
// interleaved frames (it uses them for split ones only): what it is handed
// must span that much.
constexpr size_t kFramesSoxrReads = (sizeof(void*) + sizeof(float) - 1) / sizeof(float);

}  // namespace

Resampler::Resampler(double inRate, double outRate, DWORD channels)
    : m_inRate(inRate), m_channels(channels), m_lib(GetSoxrLibrary()), m_shortOut(kFramesSoxrReads * channels)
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
    float* target = outFrames < kFramesSoxrReads ? m_shortOut.data() : out;
    size_t done = 0;
    used = 0;
    if (m_lib->soxr_process(m_soxr, in, inFrames, &used, target, outFrames, &done))
        return 0;
    if (target != out)
        std::copy_n(target, done * m_channels, out);
    return done;
}

double Resampler::Delay() const
{
    return m_lib->soxr_delay(m_soxr);
}

}  // namespace audiolib
