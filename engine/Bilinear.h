// Bilinear blend of four neighbouring pixels with 7-bit weights, horizontal first:
// top = p00 + floor((p10 − p00) × wx / 128), likewise bottom, then the same between them.
// BilinearScalar is the reference; BilinearSse2 gives the same bits.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// (a × (128 − w) + b × w) >> 7 on two channels at once (bits 0-7 and 16-23); this equals
// a + floor((b − a) × w / 128) and never goes negative.
inline std::uint32_t BilinearLerp2(std::uint32_t a, std::uint32_t b, std::uint32_t w)
{
    return ((a * (128 - w) + b * w) >> 7) & 0x00FF00FFu;
}

// Pixels as 0xAARRGGBB; wx and wy in 0..127.
inline std::uint32_t BilinearScalar(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11,
                                    std::uint32_t wx, std::uint32_t wy)
{
    constexpr std::uint32_t kLow = 0x00FF00FFu;
    const std::uint32_t rbTop = BilinearLerp2(p00 & kLow, p10 & kLow, wx);
    const std::uint32_t rbBottom = BilinearLerp2(p01 & kLow, p11 & kLow, wx);
    const std::uint32_t agTop = BilinearLerp2((p00 >> 8) & kLow, (p10 >> 8) & kLow, wx);
    const std::uint32_t agBottom = BilinearLerp2((p01 >> 8) & kLow, (p11 >> 8) & kLow, wx);
    return BilinearLerp2(rbTop, rbBottom, wy) | (BilinearLerp2(agTop, agBottom, wy) << 8);
}

#if defined(__SSE2__)
inline std::uint32_t BilinearSse2(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11,
                                  std::uint32_t wx, std::uint32_t wy)
{
    const __m128i zero = _mm_setzero_si128();
    // Channel pairs (left, right) in 16-bit lanes: top row in one register, bottom row in the other.
    const __m128i top = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p00)),
                                          _mm_cvtsi32_si128(static_cast<int>(p10)));
    const __m128i bottom = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p01)),
                                             _mm_cvtsi32_si128(static_cast<int>(p11)));
    const __m128i rows = _mm_unpacklo_epi64(top, bottom);
    const __m128i weightX = _mm_set1_epi32(static_cast<int>((wx << 16) | (128 - wx)));
    const __m128i t = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(rows, zero), weightX), 7);
    const __m128i b = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(rows, zero), weightX), 7);
    // Pairs (top, bottom) per channel, then the vertical step.
    const __m128i weightY = _mm_set1_epi32(static_cast<int>((wy << 16) | (128 - wy)));
    const __m128i r = _mm_srli_epi32(_mm_madd_epi16(_mm_or_si128(t, _mm_slli_epi32(b, 16)), weightY), 7);
    const __m128i packed = _mm_packs_epi32(r, r);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
}
#endif

inline std::uint32_t BilinearPixel(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11,
                                   std::uint32_t wx, std::uint32_t wy)
{
#if defined(__SSE2__)
    return BilinearSse2(p00, p10, p01, p11, wx, wy);
#else
    return BilinearScalar(p00, p10, p01, p11, wx, wy);
#endif
}
