// AVX-512 rows: sixteen pixels per step, bit-identical to the scalar reference, the last pixels
// of a row through masked loads and stores; rows shorter than sixteen pixels through the AVX2 rows. Built with AVX-512 (F, BW, DQ) and reached only when the
// processor reports them.
#include "engine/BlendInternal.h"

#include <immintrin.h>

namespace {

struct TAvx512 {
    using Vec = __m512i;
    static constexpr int N = 16;
    static Vec Load(const TRGBQuad* p) { return _mm512_loadu_si512(p); }
    static void Store(TRGBQuad* p, Vec v) { _mm512_storeu_si512(p, v); }
    // Masked: the pixels beyond n are neither read nor written.
    static Vec LoadPartial(const TRGBQuad* p, int n) { return _mm512_maskz_loadu_epi32(LaneMask(n), p); }
    static void StorePartial(TRGBQuad* p, Vec v, int n) { _mm512_mask_storeu_epi32(p, LaneMask(n), v); }
    static __mmask16 LaneMask(int n) { return static_cast<__mmask16>((1u << n) - 1); }
    static Vec Zero() { return _mm512_setzero_si512(); }
    static Vec Set16(int v) { return _mm512_set1_epi16(static_cast<short>(v)); }
    static Vec Set32(int v) { return _mm512_set1_epi32(v); }
    static Vec And(Vec a, Vec b) { return _mm512_and_si512(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm512_or_si512(a, b); }
    static Vec AndNot(Vec mask, Vec b) { return _mm512_and_si512(Not(mask), b); }
    static Vec Not(Vec a) { return _mm512_xor_si512(a, _mm512_set1_epi32(-1)); }
    static Vec Add16(Vec a, Vec b) { return _mm512_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm512_sub_epi16(a, b); }
    static Vec Mul16(Vec a, Vec b) { return _mm512_mullo_epi16(a, b); }
    static Vec Srl16_8(Vec a) { return _mm512_srli_epi16(a, 8); }
    static Vec Sll16_8(Vec a) { return _mm512_slli_epi16(a, 8); }
    // Unpacking and packing both work inside 128-bit quarters, so pixel order survives the round trip.
    static Vec UnpackLo8(Vec a, Vec b) { return _mm512_unpacklo_epi8(a, b); }
    static Vec UnpackHi8(Vec a, Vec b) { return _mm512_unpackhi_epi8(a, b); }
    static Vec Pack16(Vec a, Vec b) { return _mm512_packus_epi16(a, b); }
    static Vec MaxU8(Vec a, Vec b) { return _mm512_max_epu8(a, b); }
    static Vec CmpEq32(Vec a, Vec b) { return _mm512_movm_epi32(_mm512_cmpeq_epi32_mask(a, b)); }
    // Applied to comparison results only, whose bytes are all ones or all zeros.
    static bool AllOnes(Vec a) { return _mm512_movepi8_mask(a) == ~__mmask64{0}; }
    static bool AllZero(Vec a) { return _mm512_movepi8_mask(a) == 0; }
    static Vec BroadcastAlpha16(Vec a)
    {
        // Bytes 6, 7 four times, then 14, 15 four times, in every 128-bit quarter.
        return _mm512_shuffle_epi8(a, _mm512_set4_epi32(0x0F0E0F0E, 0x0F0E0F0E, 0x07060706, 0x07060706));
    }
    // Each pixel's alpha byte (of packed pixels) in both of its 16-bit lanes.
    static Vec AlphaPairs16(Vec pixels, Vec)
    {
        return _mm512_shuffle_epi8(pixels, _mm512_set4_epi32(static_cast<int>(0x800F800Fu), static_cast<int>(0x800B800Bu),
                                                             static_cast<int>(0x80078007u), static_cast<int>(0x80038003u)));
    }
    static Vec AlphaLanes16() { return _mm512_set1_epi64(static_cast<long long>(0xFFFF000000000000ULL)); }
};

using TWide = TSimdRows<TAvx512>;
using TNarrow = TSimdRows<TAvx2>;

// Rows shorter than one vector go through the AVX2 rows, whose narrower steps cost less there.
template <TCopyLine Wide, TCopyLine Narrow>
void CopyByWidth(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level, bool dstAlpha)
{
    (count < TAvx512::N ? Narrow : Wide)(src, dst, count, level, dstAlpha);
}

template <TFillLine Wide, TFillLine Narrow>
void FillByWidth(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, std::uint8_t level, bool dstAlpha)
{
    (count < TAvx512::N ? Narrow : Wide)(color, mask, dst, count, level, dstAlpha);
}

template <TCopyRows Wide, TCopyRows Narrow>
void CopyRowsByWidth(const TRGBQuad* src, std::ptrdiff_t srcStride, TRGBQuad* dst, std::ptrdiff_t dstStride, int count,
                     int height, std::uint8_t level, bool dstAlpha)
{
    (count < TAvx512::N ? Narrow : Wide)(src, srcStride, dst, dstStride, count, height, level, dstAlpha);
}

struct TRows {
    static constexpr TCopyRows CopyAlphaChannelRows =
        CopyRowsByWidth<TWide::CopyAlphaChannelRows, TNarrow::CopyAlphaChannelRows>;
    static constexpr TCopyRows CopyAlphaChannelAndLevelRows =
        CopyRowsByWidth<TWide::CopyAlphaChannelAndLevelRows, TNarrow::CopyAlphaChannelAndLevelRows>;
    static constexpr TCopyRows CopyLevelRows = CopyRowsByWidth<TWide::CopyLevelRows, TNarrow::CopyLevelRows>;
    static constexpr TCopyLine CopyAlphaChannel = CopyByWidth<TWide::CopyAlphaChannel, TNarrow::CopyAlphaChannel>;
    static constexpr TCopyLine CopyAlphaChannelAndLevel =
        CopyByWidth<TWide::CopyAlphaChannelAndLevel, TNarrow::CopyAlphaChannelAndLevel>;
    static constexpr TCopyLine CopyLevel = CopyByWidth<TWide::CopyLevel, TNarrow::CopyLevel>;
    static constexpr TFillLine FillFast = FillByWidth<TWide::FillFast, TNarrow::FillFast>;
    static constexpr TFillLine FillLevel = FillByWidth<TWide::FillLevel, TNarrow::FillLevel>;
    static constexpr TFillLine FillAlphaChannel = FillByWidth<TWide::FillAlphaChannel, TNarrow::FillAlphaChannel>;
    static constexpr TFillLine FillAlphaChannelAndLevel =
        FillByWidth<TWide::FillAlphaChannelAndLevel, TNarrow::FillAlphaChannelAndLevel>;
    static constexpr TFillLine FillAddition = FillByWidth<TWide::FillAddition, TNarrow::FillAddition>;
};

}  // namespace

TCopyLine GetCopyLineAvx512(TCopyLineKind kind)
{
    return SimdCopy<TRows>(kind).line;
}

TCopyRows GetCopyRowsAvx512(TCopyLineKind kind)
{
    return SimdCopy<TRows>(kind).rows;
}

TFillLine GetFillLineAvx512(TFillLineKind kind)
{
    return SimdFillLine<TRows>(kind);
}
