#pragma once
// Where the mix goes: a sound device, or nowhere at real-time pace. The
// output pulls interleaved stereo float frames of the mixing rate from the
// engine on a thread of its own.

#include <cstddef>
#include <functional>

namespace audiolib {

class Output {
public:
    // Writes all frames stereo frames (silence when nothing plays); false when nothing plays.
    using MixFunction = std::function<bool(float* out, size_t frames)>;

    virtual ~Output() = default;
    // A channel started: an output that idles may pull again at once.
    virtual void Wake() {}
};

}  // namespace audiolib
