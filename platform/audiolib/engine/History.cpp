#include "platform/audiolib/engine/History.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace audiolib {

namespace {

// Calls f with the channel count as a constant where it is one or two, the
// usual cases, so that the compiler vectorises their loops; else as it is.
template <class F>
void WithChannels(DWORD channels, F f)
{
    if (channels == 1)
        f(std::integral_constant<DWORD, 1> {});
    else if (channels == 2)
        f(std::integral_constant<DWORD, 2> {});
    else
        f(channels);
}

}  // namespace

void History::Reset(DWORD channels)
{
    m_channels = channels;
    m_ring.assign(kFrames * channels, 0.0f);
    m_next = 0;
}

void History::Push(const float* frames, size_t count)
{
    if (count > kFrames) {
        frames += (count - kFrames) * m_channels;
        count = kFrames;
    }
    const size_t first = std::min(count, kFrames - m_next);
    std::copy(frames, frames + first * m_channels, m_ring.begin() + m_next * m_channels);
    std::copy(frames + first * m_channels, frames + count * m_channels, m_ring.begin());
    m_next = (m_next + count) % kFrames;
}

float* History::Room(size_t count)
{
    return count <= kFrames - m_next ? m_ring.data() + m_next * m_channels : nullptr;
}

void History::Commit(size_t count)
{
    m_next = (m_next + count) % kFrames;
}

template <class F>
void History::EachLatestRun(size_t count, size_t unplayed, F f) const
{
    const size_t end = (m_next + kFrames - std::min(unplayed, kFrames - count)) % kFrames;
    const size_t start = (end + kFrames - count) % kFrames;
    const size_t first = std::min(count, kFrames - start);
    f(m_ring.data() + start * m_channels, first);
    if (count > first)
        f(m_ring.data(), count - first);
}

void History::Latest(float* out, size_t count, size_t unplayed) const
{
    EachLatestRun(count, unplayed, [&](const float* frames, size_t n) {
        out = std::copy(frames, frames + n * m_channels, out);
    });
}

void History::LatestOf(DWORD channel, float* out, size_t count, size_t unplayed) const
{
    WithChannels(m_channels, [&](auto channels) {
        EachLatestRun(count, unplayed, [&](const float* frames, size_t n) {
            for (size_t i = 0; i < n; ++i)
                out[i] = frames[i * channels + channel];
            out += n;
        });
    });
}

void History::LatestMean(float* out, size_t count, size_t unplayed) const
{
    WithChannels(m_channels, [&](auto channels) {
        EachLatestRun(count, unplayed, [&](const float* frames, size_t n) {
            for (size_t i = 0; i < n; ++i) {
                float sum = 0;
                for (DWORD c = 0; c < channels; ++c)
                    sum += frames[i * channels + c];
                out[i] = sum / channels;
            }
            out += n;
        });
    });
}

std::array<float, 2> History::LatestPeaks(size_t count, size_t unplayed) const
{
    std::array<float, 2> peaks {0, 0};
    if (m_channels != 1 && m_channels != 2) {
        EachLatestRun(count, unplayed, [&](const float* frames, size_t n) {
            for (size_t i = 0; i < n; ++i)
                for (size_t c = 0; c < std::min<DWORD>(m_channels, 2); ++c)
                    peaks[c] = std::max(peaks[c], std::fabs(frames[i * m_channels + c]));
        });
        return peaks;
    }
    // Four lanes on vectors, two vectors apart so that they run side by
    // side: lane j takes samples j, j + 4, ..., all of channel j % m_channels
    // as each run starts on a frame. maxps(v, peak) keeps peak where v is not
    // a number, as std::max(peak, v) does; and the greatest of a set is the
    // same in any order.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 lanes[2] = {_mm_setzero_ps(), _mm_setzero_ps()};
    EachLatestRun(count, unplayed, [&](const float* frames, size_t n) {
        const size_t samples = n * m_channels;
        size_t i = 0;
        for (; i + 8 <= samples; i += 8) {
            lanes[0] = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(frames + i), magnitude), lanes[0]);
            lanes[1] = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(frames + i + 4), magnitude), lanes[1]);
        }
        for (; i < samples; ++i)
            peaks[i % m_channels] = std::max(peaks[i % m_channels], std::fabs(frames[i]));
    });
    float lane[4];
    _mm_storeu_ps(lane, _mm_max_ps(lanes[0], lanes[1]));
    for (size_t j = 0; j < 4; ++j)
        peaks[j % m_channels] = std::max(peaks[j % m_channels], lane[j]);
    if (m_channels == 1)
        peaks[1] = peaks[0];
    return peaks;
}

}  // namespace audiolib
