/*
 * Blends or scales rows of 32-bit pixels with the widest instructions the processor has. The short
 * overloads ask WidestRowInstructions, which detects once, and pass on to the overloads that pick
 * a kernel; the vector kernels take whole groups of pixels and leave the rest of the row to the
 * scalar ones. The kernels must agree to the byte, so a change to the rounding or to the final
 * addition in one has to be made in the others, ScalePixel included. The constant is expected in 0
 * to 255.
 */
#include "platform/win32/gdi/BlendRow.h"

#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace quorix::gdi {
namespace {

// The source must be premultiplied: no channel exceeds alpha, so each sum stays within a byte. For
// source 0x80800000 over 0xFFFFFFFF at constant 255, alpha is 128, the target is scaled by 127 to
// 0x7F7F7F7F, and the sum is 0xFFFF7F7F.
uint32_t BlendPixel(uint32_t source, uint32_t target, uint32_t constant)
{
    const uint32_t p = constant == 255 ? source : ScalePixel(source, constant);
    return p + ScalePixel(target, 255 - (p >> 24));
}

void BlendScalar(const uint32_t* source, uint32_t* target, int count, uint32_t constant)
{
    for (int x = 0; x < count; ++x)
        target[x] = BlendPixel(source[x], target[x], constant);
}

void ScaleScalar(const uint32_t* source, uint32_t* target, int count, uint32_t constant)
{
    for (int x = 0; x < count; ++x)
        target[x] = ScalePixel(source[x], constant);
}

#ifdef __x86_64__
// Four pixels at a time with SSE2, eight with AVX2; the rest of a row goes
// pixel by pixel. A clear source leaves the target as it is (p = 0 and
// ScalePixel(target, 255) == target), so those are skipped.

// 16-bit channels times their factors / 255, rounded as ScalePixel does
// (exact in 16 bits: 255 * 255 + 128 + 254 < 65536).
inline __m128i ScaleChannels(__m128i channels, __m128i factors)
{
    // Adding t's own high byte turns the division by 256 into one by 255. For 200 times 128, t is
    // 25728, plus 100 is 25828, and the shift gives 100. The low half of the product is enough,
    // and the logical shift keeps values above 32767 from being taken as negative.
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, factors), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha in all four of its 16-bit channels.
inline __m128i SpreadAlpha(__m128i channels)
{
    // Alpha is the top byte of a pixel, so it is word 3 of each group of four. One shuffle serves
    // the low pixel and the other the high pixel.
    const __m128i low = _mm_shufflelo_epi16(channels, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(low, _MM_SHUFFLE(3, 3, 3, 3));
}

inline __m128i ScalePixels(__m128i source, __m128i constant)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(ScaleChannels(_mm_unpacklo_epi8(source, zero), constant),
                            ScaleChannels(_mm_unpackhi_epi8(source, zero), constant));
}

// The source scaled by the constant, then the target by what the source
// leaves of it, and the two added as words.
inline __m128i BlendPixels(__m128i source, __m128i target, __m128i constant, bool scaled)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    __m128i lo = _mm_unpacklo_epi8(source, zero);
    __m128i hi = _mm_unpackhi_epi8(source, zero);
    if (scaled) {
        lo = ScaleChannels(lo, constant);
        hi = ScaleChannels(hi, constant);
        // Repacked because the addition at the end needs the scaled source, while lo and hi go on
        // to give the scaled alpha.
        source = _mm_packus_epi16(lo, hi);
    }
    const __m128i keepLo = _mm_sub_epi16(full, SpreadAlpha(lo));
    const __m128i keepHi = _mm_sub_epi16(full, SpreadAlpha(hi));
    const __m128i kept = _mm_packus_epi16(ScaleChannels(_mm_unpacklo_epi8(target, zero), keepLo),
                                          ScaleChannels(_mm_unpackhi_epi8(target, zero), keepHi));
    // Added as 32-bit words, not bytes, so that a channel above its alpha carries into the next
    // one exactly as in BlendPixel.
    return _mm_add_epi32(source, kept);
}

void BlendSse2(const uint32_t* source, uint32_t* target, int count, uint32_t constant)
{
    const __m128i factor = _mm_set1_epi16(static_cast<short>(constant));
    const bool scaled = constant != 255;
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        // Skipped only when all four pixels are zero in every channel; a group with one other
        // pixel is blended whole, which leaves the target under its clear ones unchanged anyway.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF)
            continue;
        auto* t = reinterpret_cast<__m128i*>(target + x);
        _mm_storeu_si128(t, BlendPixels(s, _mm_loadu_si128(t), factor, scaled));
    }
    BlendScalar(source + x, target + x, count - x, constant);
}

void ScaleSse2(const uint32_t* source, uint32_t* target, int count, uint32_t constant)
{
    const __m128i factor = _mm_set1_epi16(static_cast<short>(constant));
    int x = 0;
    // Unlike in the blend, clear pixels cannot be skipped: the target has to be overwritten with
    // them.
    for (; x + 4 <= count; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x),
                         ScalePixels(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x)), factor));
    ScaleScalar(source + x, target + x, count - x, constant);
}

// The same steps on 256-bit registers: unpacking and packing stay within
// each 128-bit lane, so the pixels come back in their order.
__attribute__((target("avx2"))) inline __m256i ScaleChannels(__m256i channels, __m256i factors)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(channels, factors), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// The attribute lets this function use AVX2 while the rest of the file is built for the common
// instruction set, so it may run only where Detect has found AVX2. The small helpers carry it too,
// because the intrinsics they call need it.
__attribute__((target("avx2"))) inline __m256i SpreadAlpha(__m256i channels)
{
    const __m256i low = _mm256_shufflelo_epi16(channels, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm256_shufflehi_epi16(low, _MM_SHUFFLE(3, 3, 3, 3));
}

__attribute__((target("avx2"))) inline __m256i ScalePixels(__m256i source, __m256i constant)
{
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(ScaleChannels(_mm256_unpacklo_epi8(source, zero), constant),
                               ScaleChannels(_mm256_unpackhi_epi8(source, zero), constant));
}

__attribute__((target("avx2"))) inline __m256i BlendPixels(__m256i source, __m256i target, __m256i constant,
                                                          bool scaled)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    __m256i lo = _mm256_unpacklo_epi8(source, zero);
    __m256i hi = _mm256_unpackhi_epi8(source, zero);
    if (scaled) {
        lo = ScaleChannels(lo, constant);
        hi = ScaleChannels(hi, constant);
        source = _mm256_packus_epi16(lo, hi);
    }
    const __m256i keepLo = _mm256_sub_epi16(full, SpreadAlpha(lo));
    const __m256i keepHi = _mm256_sub_epi16(full, SpreadAlpha(hi));
    const __m256i kept = _mm256_packus_epi16(ScaleChannels(_mm256_unpacklo_epi8(target, zero), keepLo),
                                             ScaleChannels(_mm256_unpackhi_epi8(target, zero), keepHi));
    return _mm256_add_epi32(source, kept);
}

__attribute__((target("avx2"))) void BlendAvx2(const uint32_t* source, uint32_t* target, int count,
                                               uint32_t constant)
{
    const __m256i factor = _mm256_set1_epi16(static_cast<short>(constant));
    const bool scaled = constant != 255;
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x));
        // True only when all 256 bits are zero: the same test as in BlendSse2, for eight pixels.
        if (_mm256_testz_si256(s, s))
            continue;
        auto* t = reinterpret_cast<__m256i*>(target + x);
        _mm256_storeu_si256(t, BlendPixels(s, _mm256_loadu_si256(t), factor, scaled));
    }
    // Up to 7 pixels remain and go straight to the scalar loop: of 21 pixels, 16 are done above
    // and 5 here.
    BlendScalar(source + x, target + x, count - x, constant);
}

__attribute__((target("avx2"))) void ScaleAvx2(const uint32_t* source, uint32_t* target, int count,
                                               uint32_t constant)
{
    const __m256i factor = _mm256_set1_epi16(static_cast<short>(constant));
    int x = 0;
    for (; x + 8 <= count; x += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x),
                            ScalePixels(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x)), factor));
    ScaleScalar(source + x, target + x, count - x, constant);
}
#endif

RowInstructions Detect()
{
#ifdef __x86_64__
    // Fills the data that __builtin_cpu_supports reads, in case a row is worked before that has
    // been done at start-up.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? RowInstructions::kAvx2 : RowInstructions::kSse2;
#else
    return RowInstructions::kScalar;
#endif
}

}  // namespace

RowInstructions WidestRowInstructions()
{
    static const RowInstructions widest = Detect();
    return widest;
}

void BlendPremultipliedRow(const uint32_t* source, uint32_t* target, int count, uint32_t constant)
{
    BlendPremultipliedRow(WidestRowInstructions(), source, target, count, constant);
}

void BlendPremultipliedRow(RowInstructions with, const uint32_t* source, uint32_t* target, int count,
                           uint32_t constant)
{
    // A vector kind on a processor without it would stop at an illegal instruction; in a build for
    // another architecture each value falls to the scalar loop. A count of 0 or less does nothing.
    switch (with) {
#ifdef __x86_64__
    case RowInstructions::kAvx2: BlendAvx2(source, target, count, constant); return;
    case RowInstructions::kSse2: BlendSse2(source, target, count, constant); return;
#endif
    default: BlendScalar(source, target, count, constant); return;
    }
}

void ScalePremultipliedRow(const uint32_t* source, uint32_t* target, int count, uint32_t constant)
{
    ScalePremultipliedRow(WidestRowInstructions(), source, target, count, constant);
}

void ScalePremultipliedRow(RowInstructions with, const uint32_t* source, uint32_t* target, int count,
                           uint32_t constant)
{
    // Times 255 / 255 is exact for every byte.
    if (constant == 255 && count > 0) {
        // memmove allows source and target to overlap; count is checked above because a negative
        // one would become a huge size.
        std::memmove(target, source, static_cast<size_t>(count) * sizeof(uint32_t));
        return;
    }
    switch (with) {
#ifdef __x86_64__
    case RowInstructions::kAvx2: ScaleAvx2(source, target, count, constant); return;
    case RowInstructions::kSse2: ScaleSse2(source, target, count, constant); return;
#endif
    default: ScaleScalar(source, target, count, constant); return;
    }
}

}  // namespace quorix::gdi
