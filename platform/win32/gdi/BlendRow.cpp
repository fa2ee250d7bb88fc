#include "platform/win32/gdi/BlendRow.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quorix::gdi {
namespace {

#ifdef __SSE2__
// Eight 16-bit channels times their factors / 255, rounded as ScalePixel does
// (exact in 16 bits: 255 * 255 + 128 + 254 < 65536).
inline __m128i ScaleChannels(__m128i channels, __m128i factors)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, factors), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha in all four of its 16-bit channels.
inline __m128i SpreadAlpha(__m128i channels)
{
    const __m128i low = _mm_shufflelo_epi16(channels, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(low, _MM_SHUFFLE(3, 3, 3, 3));
}

// Four pixels: source scaled by the constant, then the target by what the
// source leaves of it, and the two added as words.
inline __m128i BlendFour(__m128i source, __m128i target, __m128i constant, bool scaled)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    __m128i lo = _mm_unpacklo_epi8(source, zero);
    __m128i hi = _mm_unpackhi_epi8(source, zero);
    if (scaled) {
        lo = ScaleChannels(lo, constant);
        hi = ScaleChannels(hi, constant);
        source = _mm_packus_epi16(lo, hi);
    }
    const __m128i keepLo = _mm_sub_epi16(full, SpreadAlpha(lo));
    const __m128i keepHi = _mm_sub_epi16(full, SpreadAlpha(hi));
    const __m128i kept = _mm_packus_epi16(ScaleChannels(_mm_unpacklo_epi8(target, zero), keepLo),
                                          ScaleChannels(_mm_unpackhi_epi8(target, zero), keepHi));
    return _mm_add_epi32(source, kept);
}
#endif

}  // namespace

void BlendPremultipliedRow(const uint32_t* source, uint32_t* target, int count, uint32_t constant)
{
    int x = 0;
#ifdef __SSE2__
    const __m128i factor = _mm_set1_epi16(static_cast<short>(constant));
    const bool scaled = constant != 255;
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), BlendFour(s, d, factor, scaled));
    }
#endif
    for (; x < count; ++x) {
        const uint32_t p = constant == 255 ? source[x] : ScalePixel(source[x], constant);
        target[x] = p + ScalePixel(target[x], 255 - (p >> 24));
    }
}

}  // namespace quorix::gdi
