#pragma once
// The last frames a channel handed to the output, kept for the visual data:
// spectrum, sample data and levels always describe what is being heard now,
// so a read leaves out the newest frames that the device has not played yet.
// The reads run at every frame of the visual effects: they read the ring in
// place and allocate nothing.

#include "platform/win32/Types.h"

#include <array>
#include <vector>

namespace audiolib {

class History {
public:
    // Enough for the largest spectrum (4096 frames) and a device's block not
    // played yet (4096 frames of the mix) at up to three times the mix rate.
    static constexpr size_t kFrames = 16384;

    void Reset(DWORD channels);
    void Push(const float* frames, size_t count);
    // Where count frames can be written in place without wrapping, or null;
    // Commit(n) then keeps the first n of them, as Push would. Spares a copy.
    float* Room(size_t count);
    void Commit(size_t count);
    // The latest count frames (count ≤ kFrames) before the newest unplayed
    // ones, oldest first; zeros stand in for what was never heard. Only as
    // many unplayed frames are left out as the ring holds beside count.
    void Latest(float* out, size_t count, size_t unplayed = 0) const;
    // The same frames' samples of one channel.
    void LatestOf(DWORD channel, float* out, size_t count, size_t unplayed = 0) const;
    // The same frames' mean over the channels.
    void LatestMean(float* out, size_t count, size_t unplayed = 0) const;
    // The peak magnitudes of the first two channels over the same frames; a
    // mono history's one peak twice.
    std::array<float, 2> LatestPeaks(size_t count, size_t unplayed = 0) const;
    DWORD Channels() const { return m_channels; }

private:
    // Calls f(frames, count) for the latest count frames before the
    // unplayed ones where they lie in the ring: the older run up to its end,
    // then the rest from its start.
    template <class F>
    void EachLatestRun(size_t count, size_t unplayed, F f) const;

    std::vector<float> m_ring;
    DWORD m_channels = 0;
    size_t m_next = 0;  // frame index the next push writes
};

}  // namespace audiolib
