// AVX2 rows: eight pixels per step, bit-identical to the scalar reference. Built with
// -mavx2 and reached only when the processor reports AVX2.
#include "engine/BlendInternal.h"

#include <immintrin.h>

namespace {

using TRows = TSimdRows<TAvx2>;

}  // namespace

TCopyLine GetCopyLineAvx2(TCopyLineKind kind)
{
    return SimdCopy<TRows>(kind).line;
}

TCopyRows GetCopyRowsAvx2(TCopyLineKind kind)
{
    return SimdCopy<TRows>(kind).rows;
}

TFillLine GetFillLineAvx2(TFillLineKind kind)
{
    return SimdFillLine<TRows>(kind);
}
