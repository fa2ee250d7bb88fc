#pragma once
// Where the mix goes: a sound device, or nowhere at real-time pace. The
// output pulls interleaved stereo float frames of the mixing rate from the
// engine on a thread of its own, a block at a time.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace audiolib {

class Output {
public:
    // Frames pulled in one go, so that the device wakes about ten times a
    // second while music plays, as the player's update period for songs
    // (100 ms) asks.
    static constexpr size_t kBlockFrames = 4096;
    // Visual data may describe a moment at most this far behind what is
    // heard (93 ms at 44.1 kHz): an output that mixes behind its clock by
    // more catches up first.
    static constexpr uint64_t kHeardLagFrames = 4096;

    struct Mixed {
        bool playing;  // false: nothing plays
        // Frames that can be mixed before something must happen on time
        // (a stream's known end, the end of a slide).
        uint64_t calm;
    };
    // Writes all frames stereo frames (silence when nothing plays).
    using MixFunction = std::function<Mixed(float* out, size_t frames)>;

    virtual ~Output() = default;
    // A channel started or changed: an output that idles or sleeps until its
    // next block looks again at once.
    virtual void Wake() {}
    // Mixes up to the device's present moment before a change takes effect;
    // returns once done. Only an output that mixes behind its clock needs it.
    virtual void CatchUp() {}
    // Frames the device's clock has gone past the last mixed one.
    virtual uint64_t Behind(uint64_t) const { return 0; }
    // Frames of the last mix that the device has not played yet.
    virtual uint64_t Unplayed() const { return 0; }
    // Visual data is being read: an output that mixes behind its clock keeps
    // within kHeardLagFrames of it for a while, so that the reads seldom
    // have to wait for a catch-up.
    virtual void Watched() {}
};

}  // namespace audiolib
