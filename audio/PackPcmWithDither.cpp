#include "audio/PackPcmWithDither.h"

#include <algorithm>
#include <cstring>

namespace {

struct DitherState {
    int32_t error0 = 0;
    int32_t error1 = 0;
    int32_t error2 = 0;
    uint32_t random = 0;
};

// One record per channel, so that more than two channels never share one.
DitherState g_dither[PACKPCM_MAX_CHANNELS];
// Picks a channel's record; more channels than records share them in turn.
constexpr DWORD kRecordMask = PACKPCM_MAX_CHANNELS - 1;
static_assert((PACKPCM_MAX_CHANNELS & kRecordMask) == 0, "a power of two");

inline void Write(uint8_t*& out, int32_t sample, DWORD bytes)
{
    if (bytes == 2) {
        const int16_t value = static_cast<int16_t>(sample);
        std::memcpy(out, &value, 2);
        out += 2;
        return;
    }
    if (bytes == 1) {
        *out++ = static_cast<uint8_t>(sample ^ 0x80);
        return;
    }
    for (DWORD i = 0; i < bytes; ++i)
        *out++ = static_cast<uint8_t>(static_cast<uint32_t>(sample) >> (8 * i));
}

inline int32_t Dither(int32_t x, DitherState& state, DWORD scale, int32_t minimum, int32_t maximum)
{
    const int32_t mask = (1 << scale) - 1;
    const int32_t bias = 1 << (scale - 1);
    int32_t shaped = x + state.error0 - state.error1 + state.error2;
    state.error2 = state.error1;
    state.error1 = state.error0 / 2;
    const uint32_t r = state.random * 1664525u + 1013904223u;
    int32_t out = shaped + bias + static_cast<int32_t>(r & static_cast<uint32_t>(mask))
                  - static_cast<int32_t>(state.random & static_cast<uint32_t>(mask));
    state.random = r;
    if (out > maximum) {
        out = maximum;
        if (shaped > maximum)
            shaped = maximum;
    } else if (out < minimum) {
        out = minimum;
        if (shaped < minimum)
            shaped = minimum;
    }
    out &= ~mask;
    state.error0 = shaped - out;
    return out >> scale;
}

struct Range {
    DWORD scale;
    int32_t minimum;
    int32_t maximum;
};

// Channels and Bytes are the template's, or any when 0.
template <DWORD Channels, DWORD Bytes>
void DitherFrames(uint8_t* out, const int32_t* in, DWORD frames, DWORD channels, DWORD bytes, DitherState* state,
                  const Range& range)
{
    const DWORD count = Channels ? Channels : channels;
    if constexpr (Bytes > 0)
        bytes = Bytes;
    DitherState local[Channels ? Channels : 1];
    if constexpr (Channels > 0)
        std::copy(state, state + Channels, local);
    DitherState* records = Channels ? local : state;
    for (DWORD frame = 0; frame < frames; ++frame)
        for (DWORD c = 0; c < count; ++c)
            Write(out, Dither(*in++, records[c & kRecordMask], range.scale, range.minimum, range.maximum), bytes);
    if constexpr (Channels > 0)
        std::copy(local, local + Channels, state);
}

}  // namespace

DWORD PackPcmWithDither(uint8_t* out, const int32_t* in, DWORD frames, DWORD channels, DWORD sourceBits,
                        DWORD targetBits)
{
    const DWORD bytes = targetBits / 8;
    const DWORD samples = frames * channels;
    if (sourceBits == targetBits) {
        for (DWORD i = 0; i < samples; ++i)
            Write(out, in[i], bytes);
    } else if (sourceBits < targetBits) {
        const DWORD shift = targetBits - sourceBits;
        for (DWORD i = 0; i < samples; ++i)
            Write(out, static_cast<int32_t>(static_cast<uint32_t>(in[i]) << shift), bytes);
    } else {
        const DWORD scale = sourceBits - targetBits;
        // The source's own range: a wider one would let a full-scale peak wrap around.
        const int32_t minimum = -(1 << (sourceBits - 1));
        const int32_t maximum = (1 << (sourceBits - 1)) - 1;
        const DWORD records = std::min(channels, PACKPCM_MAX_CHANNELS);
        DitherState state[PACKPCM_MAX_CHANNELS];
        std::copy(g_dither, g_dither + records, state);
        const Range range {scale, minimum, maximum};
        // The stream's 16 bits, in mono and stereo, with the counts known to
        // the compiler, so that it keeps the state records in registers.
        if (bytes != 2)
            DitherFrames<0, 0>(out, in, frames, channels, bytes, state, range);
        else if (channels == 1)
            DitherFrames<1, 2>(out, in, frames, 1, bytes, state, range);
        else if (channels == 2)
            DitherFrames<2, 2>(out, in, frames, 2, bytes, state, range);
        else
            DitherFrames<0, 2>(out, in, frames, channels, bytes, state, range);
        std::copy(state, state + records, g_dither);
    }
    return samples * bytes;
}
