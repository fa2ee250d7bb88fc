#pragma once
// The last frames a channel handed to the output, kept for the visual data:
// spectrum, sample data and levels always describe what is being heard now.

#include "platform/win32/Types.h"

#include <vector>

namespace audiolib {

class History {
public:
    // Enough for the largest spectrum (4096 frames) at any rate.
    static constexpr size_t kFrames = 8192;

    void Reset(DWORD channels);
    void Push(const float* frames, size_t count);
    // Where count frames can be written in place without wrapping, or null;
    // Commit(n) then keeps the first n of them, as Push would. Spares a copy.
    float* Room(size_t count);
    void Commit(size_t count);
    // The latest count frames (count ≤ kFrames), oldest first; zeros stand
    // in for what was never heard.
    void Latest(float* out, size_t count) const;
    DWORD Channels() const { return m_channels; }

private:
    std::vector<float> m_ring;
    DWORD m_channels = 0;
    size_t m_next = 0;  // frame index the next push writes
};

}  // namespace audiolib
