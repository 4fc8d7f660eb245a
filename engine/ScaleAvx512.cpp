// Nearest scaling rows with AVX-512: sixteen target pixels per step from a window of 32 source
// pixels. Built with AVX-512 and reached only when the processor reports it.
#include "engine/TransformInternal.h"

#include <immintrin.h>

namespace {

void NearestBlocks(const TRGBQuad* src, const TNearestPlan& plan, TRGBQuad* out, std::uint32_t opaque)
{
    const auto* pixels = reinterpret_cast<const int*>(src);
    const __m512i fill = _mm512_set1_epi32(static_cast<int>(opaque));
    const std::int32_t* index = plan.index.data();
    for (std::size_t b = 0; b < plan.x.size(); ++b, index += 16) {
        const __m512i i = _mm512_loadu_si512(index);
        const std::int32_t base = plan.base[b];
        const __m512i v = base >= 0 ? _mm512_permutex2var_epi32(_mm512_loadu_si512(pixels + base), i,
                                                                _mm512_loadu_si512(pixels + base + 16))
                                    : _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, i, pixels, 4);
        _mm512_storeu_si512(out + plan.x[b], _mm512_or_si512(v, fill));
    }
}

}  // namespace

TNearestBlocks NearestBlocksAvx512()
{
    return NearestBlocks;
}
