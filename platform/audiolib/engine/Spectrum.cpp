#include "platform/audiolib/engine/Spectrum.h"

#include <fftw3.h>

#include <cmath>
#include <mutex>
#include <numbers>

namespace audiolib {

namespace {

// FFTW's planner is not thread-safe; executing a plan is.
std::mutex g_planner;

struct FftwFree {
    void operator()(void* memory) const { fftwf_free(memory); }
};

// A plan made and destroyed under the planner's lock.
class Plan {
public:
    template <class Make>
    explicit Plan(Make make)
    {
        std::lock_guard<std::mutex> guard(g_planner);
        m_plan = make();
    }
    ~Plan()
    {
        std::lock_guard<std::mutex> guard(g_planner);
        fftwf_destroy_plan(m_plan);
    }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    void Execute() const { fftwf_execute(m_plan); }

private:
    fftwf_plan m_plan = nullptr;
};

}  // namespace

// The plan and its aligned arrays, made once for the size and reused.
struct Spectrum::Transform {
    explicit Transform(size_t size)
        : input(fftwf_alloc_real(size))
        , output(fftwf_alloc_complex(size / 2 + 1))
        , plan([&] { return fftwf_plan_dft_r2c_1d(static_cast<int>(size), input.get(), output.get(), FFTW_ESTIMATE); })
    {
    }

    std::unique_ptr<float, FftwFree> input;
    std::unique_ptr<fftwf_complex, FftwFree> output;
    Plan plan;
};

// The complex plan and its aligned arrays for two channels at once.
struct Spectrum::PairTransform {
    explicit PairTransform(size_t size)
        : input(fftwf_alloc_complex(size))
        , output(fftwf_alloc_complex(size))
        , plan([&] {
            return fftwf_plan_dft_1d(static_cast<int>(size), input.get(), output.get(), FFTW_FORWARD, FFTW_ESTIMATE);
        })
    {
    }

    std::unique_ptr<fftwf_complex, FftwFree> input;
    std::unique_ptr<fftwf_complex, FftwFree> output;
    Plan plan;
};

Spectrum::Spectrum(size_t size)
    : m_size(size)
    , m_window(size)
    , m_transform(std::make_unique<Transform>(size))
{
    double sum = 0;
    for (size_t n = 0; n < size; ++n) {
        m_window[n] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / size));
        sum += m_window[n];
    }
    m_scale = static_cast<float>(2.0 / sum);
}

Spectrum::~Spectrum() = default;

float* Spectrum::Input()
{
    return m_transform->input.get();
}

// Both loops run on vectors; the square roots can only because this file
// is built with -fno-math-errno, and they are exact either way.
void Spectrum::Compute(float* magnitudes, size_t outStride)
{
    float* input = m_transform->input.get();
    for (size_t n = 0; n < m_size; ++n)
        input[n] *= m_window[n];
    m_transform->plan.Execute();
    // A bin's real and imaginary values are far from overflowing a float
    // when squared: no need of hypot's care, which costs several square roots.
    const fftwf_complex* output = m_transform->output.get();
    for (size_t k = 0; k < m_size / 2; ++k) {
        const float r = output[k][0], i = output[k][1];
        magnitudes[k * outStride] = std::sqrt(r * r + i * i) * m_scale;
    }
}

float* Spectrum::PairInput()
{
    if (!m_pair)
        m_pair = std::make_unique<PairTransform>(m_size);
    return m_pair->input.get()[0];
}

// With z = x + iy transformed to Z, X[k] = (Z[k] + conj Z[N-k]) / 2 and
// Y[k] = (Z[k] - conj Z[N-k]) / 2i: the halves of both go into the scale.
void Spectrum::ComputePair(float* magnitudes)
{
    float* input = PairInput();
    for (size_t n = 0; n < m_size; ++n) {
        input[2 * n] *= m_window[n];
        input[2 * n + 1] *= m_window[n];
    }
    m_pair->plan.Execute();
    const float* z = m_pair->output.get()[0];
    const float scale = m_scale * 0.5f;
    // Bin 0 is its own mirror: the sums of the two channels.
    magnitudes[0] = std::fabs(z[0] + z[0]) * scale;
    magnitudes[1] = std::fabs(z[1] + z[1]) * scale;
    for (size_t k = 1; k < m_size / 2; ++k) {
        const float a = z[2 * k], b = z[2 * k + 1], c = z[2 * (m_size - k)], d = z[2 * (m_size - k) + 1];
        const float xr = a + c, xi = b - d, yr = a - c, yi = b + d;
        magnitudes[2 * k] = std::sqrt(xr * xr + xi * xi) * scale;
        magnitudes[2 * k + 1] = std::sqrt(yr * yr + yi * yi) * scale;
    }
}

}  // namespace audiolib
