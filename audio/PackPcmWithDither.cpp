#include "audio/PackPcmWithDither.h"

namespace {

struct DitherState {
    int32_t error0 = 0;
    int32_t error1 = 0;
    int32_t error2 = 0;
    uint32_t random = 0;
};

// One record per channel, so that more than two channels never share one.
DitherState g_dither[PACKPCM_MAX_CHANNELS];

void Write(uint8_t*& out, int32_t sample, DWORD bytes)
{
    if (bytes == 1) {
        *out++ = static_cast<uint8_t>(sample ^ 0x80);
        return;
    }
    for (DWORD i = 0; i < bytes; ++i)
        *out++ = static_cast<uint8_t>(static_cast<uint32_t>(sample) >> (8 * i));
}

int32_t Dither(int32_t x, DitherState& state, DWORD scale, int32_t minimum, int32_t maximum)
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
        DWORD channel = 0;
        for (DWORD i = 0; i < samples; ++i) {
            Write(out, Dither(in[i], g_dither[channel % PACKPCM_MAX_CHANNELS], scale, minimum, maximum), bytes);
            if (++channel == channels)
                channel = 0;
        }
    }
    return samples * bytes;
}
