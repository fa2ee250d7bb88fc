#include "audio/PackPcmWithDither.h"

#include "audio/StereoDither.h"

#include <algorithm>
#include <cstring>

namespace {

// One record per channel, so that more than two channels never share one.
PackPcmDitherState g_dither[PACKPCM_MAX_CHANNELS];
// Picks a channel's record; more channels than records share them in turn.
constexpr DWORD kRecordMask = PACKPCM_MAX_CHANNELS - 1;
static_assert((PACKPCM_MAX_CHANNELS & kRecordMask) == 0, "a power of two");

// A stereo source's two channels, frame f at left[f × stride] and right[f × stride].
struct StereoRows {
    const int32_t* left;
    const int32_t* right;
    size_t stride;
};

// Sample (frame, channel) of samples interleaved by channel.
struct Interleaved {
    const int32_t* in;
    DWORD channels;
    int32_t operator()(DWORD frame, DWORD c) const { return in[static_cast<size_t>(frame) * channels + c]; }
    StereoRows Stereo() const { return {in, in + 1, 2}; }
    Interleaved From(DWORD frame) const { return {in + static_cast<size_t>(frame) * channels, channels}; }
    DWORD DitherQuietStereo(uint8_t* out, DWORD frames, PackPcmDitherState* state) const
    {
        return DitherQuietStereo24To16(out, in, frames, state);
    }
};

// Sample (frame, channel) of one array per channel, as the decoder hands them out.
struct Planar {
    const int32_t* const* in;
    DWORD first = 0;
    int32_t operator()(DWORD frame, DWORD c) const { return in[c][first + frame]; }
    StereoRows Stereo() const { return {in[0] + first, in[1] + first, 1}; }
    Planar From(DWORD frame) const { return {in, first + frame}; }
    DWORD DitherQuietStereo(uint8_t* out, DWORD frames, PackPcmDitherState* state) const
    {
        return DitherQuietStereo24To16(out, in[0] + first, in[1] + first, frames, state);
    }
};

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

// Two 16-bit samples in one store: fewer stores for the stereo stream.
inline void WritePair(uint8_t*& out, int32_t left, int32_t right)
{
    const uint32_t pair = static_cast<uint16_t>(left) | static_cast<uint32_t>(static_cast<uint16_t>(right)) << 16;
    std::memcpy(out, &pair, 4);
    out += 4;
}

// The bits dropped and the source's range, known at run time.
struct Range {
    DWORD scale;
    int32_t minimum;
    int32_t maximum;
};

// The same known to the compiler, for the stream's 24 to 16 bits: masks and
// shifts become constants, and the loop's state fits in registers.
template <DWORD SourceBits, DWORD TargetBits>
struct FixedRange {
    static constexpr DWORD scale = SourceBits - TargetBits;
    static constexpr int32_t minimum = -(1 << (SourceBits - 1));
    static constexpr int32_t maximum = (1 << (SourceBits - 1)) - 1;
};

template <class Bounds>
inline int32_t Dither(int32_t x, PackPcmDitherState& state, const Bounds& range)
{
    const int32_t mask = (1 << range.scale) - 1;
    const int32_t bias = 1 << (range.scale - 1);
    int32_t shaped = x + state.error0 - state.error1 + state.error2;
    state.error2 = state.error1;
    state.error1 = state.error0 / 2;
    const uint32_t r = state.random * 1664525u + 1013904223u;
    int32_t out = shaped + bias + static_cast<int32_t>(r & static_cast<uint32_t>(mask))
                  - static_cast<int32_t>(state.random & static_cast<uint32_t>(mask));
    state.random = r;
    if (out > range.maximum) [[unlikely]] {
        out = range.maximum;
        shaped = std::min(shaped, range.maximum);
    } else if (out < range.minimum) [[unlikely]] {
        out = range.minimum;
        shaped = std::max(shaped, range.minimum);
    }
    out &= ~mask;
    state.error0 = shaped - out;
    return out >> range.scale;
}

// The samples as they are, or widened to the target's bits.
template <class Source>
void Copy(uint8_t* out, const Source& in, DWORD frames, DWORD channels, DWORD bytes, DWORD shift)
{
    const auto widen = [shift](int32_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x) << shift); };
    if (bytes == 2 && channels == 2) {
        const StereoRows rows = in.Stereo();
        for (size_t at = 0; at < frames * rows.stride; at += rows.stride)
            WritePair(out, widen(rows.left[at]), widen(rows.right[at]));
        return;
    }
    for (DWORD frame = 0; frame < frames; ++frame)
        for (DWORD c = 0; c < channels; ++c)
            Write(out, widen(in(frame, c)), bytes);
}

// Channels and Bytes are the template's, or any when 0. The records are
// copied into locals so that the compiler keeps them in registers.
template <DWORD Channels, DWORD Bytes, class Source, class Bounds>
void DitherFrames(uint8_t* out, const Source& in, DWORD frames, DWORD channels, DWORD bytes,
                  PackPcmDitherState* state, const Bounds& range)
{
    const DWORD count = Channels ? Channels : channels;
    if constexpr (Bytes > 0)
        bytes = Bytes;
    PackPcmDitherState local[Channels ? Channels : 1] {};
    if constexpr (Channels > 0)
        std::copy(state, state + Channels, local);
    PackPcmDitherState* records = Channels ? local : state;
    for (DWORD frame = 0; frame < frames; ++frame)
        for (DWORD c = 0; c < count; ++c)
            Write(out, Dither(in(frame, c), records[c & kRecordMask], range), bytes);
    if constexpr (Channels > 0)
        std::copy(local, local + Channels, state);
}

// The stream's 24 to 16 bits in stereo: quiet tiles the fast way; a tile
// near full scale, and the last few frames, the plain way, which clips.
template <class Source>
void DitherStereo(uint8_t* out, const Source& in, DWORD frames, PackPcmDitherState* state)
{
    constexpr FixedRange<24, 16> stream;
    constexpr DWORD frameBytes = 4;
    DWORD done = 0;
    while (done < frames) {
        done += in.From(done).DitherQuietStereo(out + frameBytes * done, frames - done, state);
        const DWORD plain = std::min(frames - done, STEREODITHER_TILE_FRAMES);
        DitherFrames<2, 2>(out + frameBytes * done, in.From(done), plain, 2, 2, state, stream);
        done += plain;
    }
}

template <class Source>
DWORD Pack(uint8_t* out, const Source& in, DWORD frames, DWORD channels, DWORD sourceBits, DWORD targetBits)
{
    const DWORD bytes = targetBits / 8;
    if (sourceBits <= targetBits) {
        Copy(out, in, frames, channels, bytes, targetBits - sourceBits);
        return frames * channels * bytes;
    }
    // The source's own range: a wider one would let a full-scale peak wrap around.
    const Range range {sourceBits - targetBits, -(1 << (sourceBits - 1)), (1 << (sourceBits - 1)) - 1};
    const DWORD records = std::min(channels, PACKPCM_MAX_CHANNELS);
    PackPcmDitherState state[PACKPCM_MAX_CHANNELS] {};
    std::copy(g_dither, g_dither + records, state);
    // The stream's 24 to 16 bits, in mono and stereo, with everything known to the compiler.
    constexpr FixedRange<24, 16> stream;
    if (sourceBits != 24 || targetBits != 16)
        DitherFrames<0, 0>(out, in, frames, channels, bytes, state, range);
    else if (channels == 1)
        DitherFrames<1, 2>(out, in, frames, 1, bytes, state, stream);
    else if (channels == 2)
        DitherStereo(out, in, frames, state);
    else
        DitherFrames<0, 2>(out, in, frames, channels, bytes, state, stream);
    std::copy(state, state + records, g_dither);
    return frames * channels * bytes;
}

}  // namespace

PackPcmDitherState* PackPcmDitherRecords()
{
    return g_dither;
}

DWORD PackPcmWithDither(uint8_t* out, const int32_t* in, DWORD frames, DWORD channels, DWORD sourceBits,
                        DWORD targetBits)
{
    return Pack(out, Interleaved {in, channels}, frames, channels, sourceBits, targetBits);
}

DWORD PackPcmWithDither(uint8_t* out, const int32_t* const in[], DWORD frames, DWORD channels, DWORD sourceBits,
                        DWORD targetBits)
{
    return Pack(out, Planar {in}, frames, channels, sourceBits, targetBits);
}
