#include "platform/audiolib/engine/History.h"

#include <algorithm>

namespace audiolib {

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

void History::Latest(float* out, size_t count) const
{
    const size_t start = (m_next + kFrames - count) % kFrames;
    const size_t first = std::min(count, kFrames - start);
    std::copy(m_ring.begin() + start * m_channels, m_ring.begin() + (start + first) * m_channels, out);
    std::copy(m_ring.begin(), m_ring.begin() + (count - first) * m_channels, out + first * m_channels);
}

}  // namespace audiolib
