// AVX2 rows: eight pixels per step, bit-identical to the scalar reference. Built with
// -mavx2 and reached only when the processor reports AVX2.
#include "engine/BlendInternal.h"

#include <immintrin.h>

namespace {

struct TAvx2 {
    using Vec = __m256i;
    static constexpr int N = 8;
    static Vec Load(const TRGBQuad* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(TRGBQuad* p, Vec v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static Vec Zero() { return _mm256_setzero_si256(); }
    static Vec Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static Vec Set32(int v) { return _mm256_set1_epi32(v); }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    static Vec AndNot(Vec mask, Vec b) { return _mm256_andnot_si256(mask, b); }
    static Vec Not(Vec a) { return _mm256_xor_si256(a, _mm256_set1_epi32(-1)); }
    static Vec Add16(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
    static Vec Mul16(Vec a, Vec b) { return _mm256_mullo_epi16(a, b); }
    static Vec Srl16_8(Vec a) { return _mm256_srli_epi16(a, 8); }
    static Vec Sll16_8(Vec a) { return _mm256_slli_epi16(a, 8); }
    // Unpacking and packing both work inside 128-bit halves, so pixel order survives the round trip.
    static Vec UnpackLo8(Vec a, Vec b) { return _mm256_unpacklo_epi8(a, b); }
    static Vec UnpackHi8(Vec a, Vec b) { return _mm256_unpackhi_epi8(a, b); }
    static Vec Pack16(Vec a, Vec b) { return _mm256_packus_epi16(a, b); }
    static Vec MaxU8(Vec a, Vec b) { return _mm256_max_epu8(a, b); }
    static Vec CmpEq32(Vec a, Vec b) { return _mm256_cmpeq_epi32(a, b); }
    static bool AllOnes(Vec a) { return _mm256_movemask_epi8(a) == -1; }
    static bool AllZero(Vec a) { return _mm256_movemask_epi8(a) == 0; }
    static Vec BroadcastAlpha16(Vec a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF); }
    static Vec AlphaLanes16()
    {
        return _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    }
};

using TRows = TSimdRows<TAvx2>;

}  // namespace

TCopyLine GetCopyLineAvx2(TCopyLineKind kind)
{
    return SimdCopyLine<TRows>(kind);
}

TFillLine GetFillLineAvx2(TFillLineKind kind)
{
    return SimdFillLine<TRows>(kind);
}
