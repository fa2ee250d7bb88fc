#include "audio/StereoDither.h"

#include <algorithm>
#include <cstdlib>

// SSE2 is part of every x86-64 processor, the program's only target.
#include <emmintrin.h>

// A tile goes in three passes. The first adds each frame's random offset
// to its samples, for many frames at once; the second runs the shaping's
// feedback frame by frame, the left channel in lane 0 and the right in
// lane 1, and does nothing else; the third shifts and packs.
//
// The offset depends only on the generator's low byte, and the low byte of
// this generator (a = 1 mod 4, c odd) runs through all 256 values in one
// fixed cycle: each channel's offsets are a run of a table, starting where
// its low byte stands in the cycle.
//
// The shaping keeps its errors small: after a step |error0| <= 383 and
// |error1|, |error2| <= 191, so a value never strays more than 1913 from
// its sample while the records stay within twice those bounds. A tile
// whose samples all keep 2048 from full scale never clips.

namespace {

constexpr int kScale = 8;
constexpr uint32_t kA = 1664525u;
constexpr uint32_t kC = 1013904223u;

struct Tables {
    // Where each low byte stands in the cycle.
    uint8_t place[256];
    // The offset, 128 + next low byte - this low byte, of the step from
    // each place; twice round the cycle, so that a tile's run never wraps.
    alignas(16) int32_t offset[512];
    // n steps of the generator at once: r_n = times[n] r + plus[n].
    uint32_t times[STEREODITHER_TILE_FRAMES + 1];
    uint32_t plus[STEREODITHER_TILE_FRAMES + 1];
};

const Tables& GetTables()
{
    static const Tables tables = [] {
        Tables t {};
        int32_t low[256];
        uint32_t r = 0;
        for (int i = 0; i < 256; ++i) {
            low[i] = static_cast<int32_t>(r & 255);
            t.place[r & 255] = static_cast<uint8_t>(i);
            r = r * kA + kC;
        }
        for (int i = 0; i < 512; ++i)
            t.offset[i] = 128 + low[(i + 1) % 256] - low[i % 256];
        t.times[0] = 1;
        t.plus[0] = 0;
        for (DWORD n = 1; n <= STEREODITHER_TILE_FRAMES; ++n) {
            t.times[n] = t.times[n - 1] * kA;
            t.plus[n] = t.plus[n - 1] * kA + kC;
        }
        return t;
    }();
    return tables;
}

// Frames k to k + 3 as two pairs of frames, left and right side by side.
struct InterleavedFrames {
    const int32_t* in;
    void Load(DWORD k, __m128i& first, __m128i& second) const
    {
        first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * static_cast<size_t>(k)));
        second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * static_cast<size_t>(k) + 4));
    }
    InterleavedFrames From(DWORD k) const { return {in + 2 * static_cast<size_t>(k)}; }
};

struct PlanarFrames {
    const int32_t* left;
    const int32_t* right;
    void Load(DWORD k, __m128i& first, __m128i& second) const
    {
        const __m128i lefts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + k));
        const __m128i rights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + k));
        first = _mm_unpacklo_epi32(lefts, rights);
        second = _mm_unpackhi_epi32(lefts, rights);
    }
    PlanarFrames From(DWORD k) const { return {left + k, right + k}; }
};

// Pass one: values[f] = sample + offset and offsets[f], per frame and
// channel side by side. False when a sample comes within 2048 of full scale.
template <class Frames>
bool AddOffsets(const Frames& frames, DWORD count, const int32_t* leftOffsets, const int32_t* rightOffsets,
                int32_t* values, int32_t* offsets)
{
    // The samples in steps of 2048, as 16-bit numbers (-4096 to 4095 for any
    // 24-bit sample): outside -4095 to 4094 a sample is within 2048 of full scale.
    __m128i highest = _mm_set1_epi16(-32768);
    __m128i lowest = _mm_set1_epi16(32767);
    for (DWORD k = 0; k < count; k += 4) {
        __m128i first, second;
        frames.Load(k, first, second);
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(leftOffsets + k));
        const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rightOffsets + k));
        const __m128i offsetFirst = _mm_unpacklo_epi32(left, right);
        const __m128i offsetSecond = _mm_unpackhi_epi32(left, right);
        __m128i* value = reinterpret_cast<__m128i*>(values + 2 * k);
        __m128i* offset = reinterpret_cast<__m128i*>(offsets + 2 * k);
        _mm_store_si128(value, _mm_add_epi32(first, offsetFirst));
        _mm_store_si128(value + 1, _mm_add_epi32(second, offsetSecond));
        _mm_store_si128(offset, offsetFirst);
        _mm_store_si128(offset + 1, offsetSecond);
        const __m128i coarse = _mm_packs_epi32(_mm_srai_epi32(first, 11), _mm_srai_epi32(second, 11));
        highest = _mm_max_epi16(highest, coarse);
        lowest = _mm_min_epi16(lowest, coarse);
    }
    const __m128i loud = _mm_or_si128(_mm_cmpgt_epi16(highest, _mm_set1_epi16(4094)),
                                      _mm_cmplt_epi16(lowest, _mm_set1_epi16(-4095)));
    return _mm_movemask_epi8(loud) == 0;
}

// The shaping's records for both channels, in lanes 0 and 1.
struct Errors {
    __m128i error0;
    __m128i error1;
    __m128i error2;
    // error0 / 2, rounded toward zero: the next error1.
    __m128i half;
};

// Pass two: each frame's value, sample + offset + error0 - error1 + error2,
// replaces the sample + offset. The new error0 is (value AND 255) - offset.
void Shape(int32_t* values, const int32_t* offsets, DWORD count, Errors& e)
{
    const __m128i mask = _mm_set1_epi32(255);
    for (DWORD f = 0; f < count; ++f) {
        __m128i* at = reinterpret_cast<__m128i*>(values + 2 * f);
        const __m128i offset = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(offsets + 2 * f));
        // The sum in the order its terms become known: error0 the frame
        // before made, error1 the one before that. Reordered, as the
        // compiler would, the chain from one frame to the next grows.
        __m128i known = _mm_add_epi32(_mm_loadl_epi64(at), e.error2);
        asm("" : "+x"(known));
        known = _mm_sub_epi32(known, e.error1);
        asm("" : "+x"(known));
        const __m128i value = _mm_add_epi32(known, e.error0);
        _mm_storel_epi64(at, value);
        e.error2 = e.error1;
        e.error1 = e.half;
        const __m128i low = _mm_and_si128(value, mask);
        // error0 < 0 exactly when low < offset: then error0 + 1 halves toward zero.
        e.error0 = _mm_sub_epi32(low, offset);
        e.half = _mm_srai_epi32(_mm_sub_epi32(e.error0, _mm_cmpgt_epi32(offset, low)), 1);
    }
}

// Pass three: the values' top 16 bits, little-endian, left then right.
void Pack(uint8_t* out, const int32_t* values, DWORD count)
{
    for (DWORD k = 0; k < count; k += 4) {
        const __m128i* at = reinterpret_cast<const __m128i*>(values + 2 * k);
        const __m128i first = _mm_srai_epi32(_mm_load_si128(at), kScale);
        const __m128i second = _mm_srai_epi32(_mm_load_si128(at + 1), kScale);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * static_cast<size_t>(k)),
                         _mm_packs_epi32(first, second));
    }
}

__m128i Pair(int32_t left, int32_t right)
{
    return _mm_set_epi32(0, 0, right, left);
}

int32_t Lane(__m128i v, DWORD c)
{
    return _mm_cvtsi128_si32(c ? _mm_srli_si128(v, 4) : v);
}

template <class Frames>
DWORD DitherQuiet(uint8_t* out, const Frames& frames, DWORD count, PackPcmDitherState* state)
{
    // Records another format left may hold larger errors than the bounds allow.
    for (DWORD c = 0; c < 2; ++c)
        if (std::abs(state[c].error0) > 766 || std::abs(state[c].error1) > 382 || std::abs(state[c].error2) > 382)
            return 0;
    const Tables& tables = GetTables();
    Errors e;
    e.error0 = Pair(state[0].error0, state[1].error0);
    e.error1 = Pair(state[0].error1, state[1].error1);
    e.error2 = Pair(state[0].error2, state[1].error2);
    e.half = _mm_srai_epi32(_mm_add_epi32(e.error0, _mm_srli_epi32(e.error0, 31)), 1);
    alignas(16) int32_t values[2 * STEREODITHER_TILE_FRAMES];
    alignas(16) int32_t offsets[2 * STEREODITHER_TILE_FRAMES];
    DWORD done = 0;
    for (;;) {
        const DWORD tile = std::min(STEREODITHER_TILE_FRAMES, (count - done) & ~3u);
        if (tile == 0)
            break;
        const int32_t* left = tables.offset + tables.place[state[0].random & 255];
        const int32_t* right = tables.offset + tables.place[state[1].random & 255];
        if (!AddOffsets(frames.From(done), tile, left, right, values, offsets))
            break;
        Shape(values, offsets, tile, e);
        Pack(out + 4 * static_cast<size_t>(done), values, tile);
        for (DWORD c = 0; c < 2; ++c)
            state[c].random = tables.times[tile] * state[c].random + tables.plus[tile];
        done += tile;
    }
    for (DWORD c = 0; c < 2; ++c) {
        state[c].error0 = Lane(e.error0, c);
        state[c].error1 = Lane(e.error1, c);
        state[c].error2 = Lane(e.error2, c);
    }
    return done;
}

}  // namespace

DWORD DitherQuietStereo24To16(uint8_t* out, const int32_t* interleaved, DWORD frames, PackPcmDitherState* state)
{
    return DitherQuiet(out, InterleavedFrames {interleaved}, frames, state);
}

DWORD DitherQuietStereo24To16(uint8_t* out, const int32_t* left, const int32_t* right, DWORD frames,
                              PackPcmDitherState* state)
{
    return DitherQuiet(out, PlanarFrames {left, right}, frames, state);
}
