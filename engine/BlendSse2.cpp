// SSE2 rows: four pixels per step, bit-identical to the scalar reference.
#include "engine/BlendInternal.h"

#include <emmintrin.h>

namespace {

// Supplies the SSE2 operations from which the shared template TSimdRows builds its row routines.
// The getters below instantiate it as TRows and pick a routine by kind; a copy kind yields both a
// single-line and a multi-row form from the same SimdCopy entry.
struct TSse2 {
    using Vec = __m128i;
    static constexpr int N = 4;
    // Unaligned access, so a row may start at any pixel.
    static Vec Load(const TRGBQuad* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(TRGBQuad* p, Vec v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static Vec LoadPartial(const TRGBQuad* p, int n) { return LoadPartial128(p, n); }
    static void StorePartial(TRGBQuad* p, Vec v, int n) { StorePartial128(p, v, n); }
    static Vec Zero() { return _mm_setzero_si128(); }
    static Vec Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static Vec Set32(int v) { return _mm_set1_epi32(v); }
    static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
    static Vec AndNot(Vec mask, Vec b) { return _mm_andnot_si128(mask, b); }
    static Vec Not(Vec a) { return _mm_xor_si128(a, _mm_set1_epi32(-1)); }
    static Vec Add16(Vec a, Vec b) { return _mm_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm_sub_epi16(a, b); }
    // Keeps the low 16 bits of each product, which is enough for byte × weight up to 255 × 256 =
    // 65280.
    static Vec Mul16(Vec a, Vec b) { return _mm_mullo_epi16(a, b); }
    static Vec Srl16_8(Vec a) { return _mm_srli_epi16(a, 8); }
    static Vec Sll16_8(Vec a) { return _mm_slli_epi16(a, 8); }
    static Vec UnpackLo8(Vec a, Vec b) { return _mm_unpacklo_epi8(a, b); }
    static Vec UnpackHi8(Vec a, Vec b) { return _mm_unpackhi_epi8(a, b); }
    // Reads its lanes as signed: anything above 32767 would become 0, so products must be shifted
    // down first.
    static Vec Pack16(Vec a, Vec b) { return _mm_packus_epi16(a, b); }
    static Vec MaxU8(Vec a, Vec b) { return _mm_max_epu8(a, b); }
    static Vec CmpEq32(Vec a, Vec b) { return _mm_cmpeq_epi32(a, b); }
    // Looks at the top bit of each byte only, as does AllZero, so both suit comparison masks and
    // not arbitrary pixels.
    static bool AllOnes(Vec a) { return _mm_movemask_epi8(a) == 0xFFFF; }
    static bool AllZero(Vec a) { return _mm_movemask_epi8(a) == 0; }
    static Vec BroadcastAlpha16(Vec a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
    // Arguments run from the highest lane down, so the set lanes are 3 and 7, the alphas of two
    // unpacked pixels.
    static Vec AlphaLanes16() { return _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0); }
    // Each pixel's alpha in both of its 16-bit lanes, from the green-and-alpha lanes (pixels >> 8 per lane).
    static Vec AlphaPairs16(Vec, Vec greenAlpha)
    {
        // 0xF5 selects lanes 1, 1, 3, 3 in each half.
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(greenAlpha, 0xF5), 0xF5);
    }
};

using TRows = TSimdRows<TSse2>;

}  // namespace

TCopyLine GetCopyLineSse2(TCopyLineKind kind)
{
    return SimdCopy<TRows>(kind).line;
}

TCopyRows GetCopyRowsSse2(TCopyLineKind kind)
{
    return SimdCopy<TRows>(kind).rows;
}

TPremixRows GetPremixRowsSse2()
{
    return TRows::PremixedRows;
}

TFillLine GetFillLineSse2(TFillLineKind kind)
{
    return SimdFillLine<TRows>(kind);
}
