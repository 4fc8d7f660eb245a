// Nearest scaling rows with AVX2: eight target pixels per step. Built with -mavx2 and reached only
// when the processor reports AVX2.
#include "engine/TransformInternal.h"

#include <immintrin.h>

namespace {

void NearestBlocks(const TRGBQuad* src, const TNearestPlan& plan, TRGBQuad* out, std::uint32_t opaque)
{
    const auto* pixels = reinterpret_cast<const int*>(src);
    const __m256i fill = _mm256_set1_epi32(static_cast<int>(opaque));
    const std::int32_t* index = plan.index.data();
    for (std::size_t b = 0; b < plan.x.size(); ++b, index += 8) {
        const __m256i i = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index));
        const std::int32_t base = plan.base[b];
        const __m256i v =
            base >= 0 ? _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + base)), i)
                      : _mm256_i32gather_epi32(pixels, i, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + plan.x[b]), _mm256_or_si256(v, fill));
    }
}

}  // namespace

TNearestBlocks NearestBlocksAvx2()
{
    return NearestBlocks;
}
