#include "audio/PackPcmWithDither.h"

#include <algorithm>
#include <cstring>

// SSE2 is part of every x86-64 processor, the program's only target.
#include <emmintrin.h>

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
};

// Sample (frame, channel) of one array per channel, as the decoder hands them out.
struct Planar {
    const int32_t* const* in;
    int32_t operator()(DWORD frame, DWORD c) const { return in[c][frame]; }
    StereoRows Stereo() const { return {in[0], in[1], 1}; }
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

// The stream's case, 24-bit stereo to 16 bits, with both channels side by
// side in one register: the left in lane 0, the right in lane 2, so that one
// unsigned 32-bit multiply steps both random generators. Lanes 1
// and 3 carry junk that never reaches lanes 0 and 2. Same arithmetic as Dither.
template <class Source>
void DitherStereo24To16(uint8_t* out, const Source& in, DWORD frames, PackPcmDitherState* state)
{
    using Stream = FixedRange<24, 16>;
    const __m128i mask = _mm_set1_epi32((1 << Stream::scale) - 1);
    const __m128i bias = _mm_set1_epi32(1 << (Stream::scale - 1));
    const __m128i minimum = _mm_set1_epi32(Stream::minimum);
    const __m128i maximum = _mm_set1_epi32(Stream::maximum);
    // The generator's step, and two steps at once: r2 = a² r + (a + 1) c.
    constexpr uint32_t a = 1664525u, c = 1013904223u;
    const __m128i multiplier = _mm_set1_epi32(static_cast<int32_t>(a));
    const __m128i increment = _mm_set1_epi32(static_cast<int32_t>(c));
    const __m128i multiplier2 = _mm_set1_epi32(static_cast<int32_t>(a * a));
    const __m128i increment2 = _mm_set1_epi32(static_cast<int32_t>((a + 1) * c));
    const auto pair = [](int32_t left, int32_t right) { return _mm_set_epi32(0, right, 0, left); };
    const auto select = [](__m128i when, __m128i yes, __m128i no) {
        return _mm_or_si128(_mm_and_si128(when, yes), _mm_andnot_si128(when, no));
    };
    __m128i error0 = pair(state[0].error0, state[1].error0);
    __m128i error1 = pair(state[0].error1, state[1].error1);
    __m128i error2 = pair(state[0].error2, state[1].error2);
    __m128i random = pair(static_cast<int32_t>(state[0].random), static_cast<int32_t>(state[1].random));
    __m128i randomLow = _mm_and_si128(random, mask);
    // Local pointers: the output's stores cannot change them, so they stay in registers.
    const StereoRows rows = in.Stereo();
    // One frame, given bias + (new random AND mask) - (old random AND mask).
    const auto step = [&](DWORD frame, __m128i offset) {
        const size_t at = frame * rows.stride;
        const __m128i x = pair(rows.left[at], rows.right[at]);
        const __m128i rest = _mm_add_epi32(_mm_sub_epi32(x, error1), error2);
        error2 = error1;
        error1 = _mm_srai_epi32(_mm_add_epi32(error0, _mm_srli_epi32(error0, 31)), 1);
        // value = shaped + offset with shaped = error0 + rest; unclipped, the
        // new error, shaped - (value AND NOT mask), is (value AND mask) - offset:
        // the last error waits on three operations instead of five.
        __m128i value = _mm_add_epi32(error0, _mm_add_epi32(rest, offset));
        const __m128i over = _mm_cmpgt_epi32(value, maximum);
        const __m128i under = _mm_cmplt_epi32(value, minimum);
        if (_mm_movemask_epi8(_mm_or_si128(over, under)) & 0x0F0F) [[unlikely]] {
            __m128i shaped = _mm_add_epi32(error0, rest);
            value = select(over, maximum, select(under, minimum, value));
            const __m128i high = select(_mm_cmpgt_epi32(shaped, maximum), maximum, shaped);
            const __m128i low = select(_mm_cmplt_epi32(shaped, minimum), minimum, shaped);
            shaped = select(over, high, select(under, low, shaped));
            error0 = _mm_sub_epi32(shaped, _mm_andnot_si128(mask, value));
        } else {
            error0 = _mm_sub_epi32(_mm_and_si128(value, mask), offset);
        }
        // Lanes 0 and 2 side by side, then to 16 bits: the clip keeps them in
        // range. The shift drops the masked bits by itself.
        const __m128i samples = _mm_shuffle_epi32(_mm_srai_epi32(value, Stream::scale), _MM_SHUFFLE(3, 1, 2, 0));
        const int32_t packed = _mm_cvtsi128_si32(_mm_packs_epi32(samples, samples));
        std::memcpy(out, &packed, 4);
        out += 4;
    };
    const auto offset = [&](__m128i newLow, __m128i oldLow) {
        return _mm_sub_epi32(_mm_add_epi32(bias, newLow), oldLow);
    };
    DWORD frame = 0;
    // Both steps come from the same value, so the multiply's latency is
    // paid once per two frames.
    for (; frame + 2 <= frames; frame += 2) {
        const __m128i low1 = _mm_and_si128(_mm_add_epi32(_mm_mul_epu32(random, multiplier), increment), mask);
        random = _mm_add_epi32(_mm_mul_epu32(random, multiplier2), increment2);
        const __m128i low2 = _mm_and_si128(random, mask);
        step(frame, offset(low1, randomLow));
        step(frame + 1, offset(low2, low1));
        randomLow = low2;
    }
    if (frame < frames) {
        random = _mm_add_epi32(_mm_mul_epu32(random, multiplier), increment);
        step(frame, offset(_mm_and_si128(random, mask), randomLow));
    }
    const auto lane = [](__m128i v, DWORD c) { return _mm_cvtsi128_si32(c ? _mm_srli_si128(v, 8) : v); };
    for (DWORD c = 0; c < 2; ++c)
        state[c] = {lane(error0, c), lane(error1, c), lane(error2, c), static_cast<uint32_t>(lane(random, c))};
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
        DitherStereo24To16(out, in, frames, state);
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
