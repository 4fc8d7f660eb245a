// Chooses a row routine per kind and processor level, falling back level by level
// to the scalar reference.
#include "engine/Blend.h"

#include "engine/BlendInternal.h"

namespace {

constexpr TCopyLine kScalarCopy[cl_Count] = {
    CopyLineWithTransparencyLevel,     CopyLineWithAlphaChannel,
    CopyLineWithAlphaChannelAndTransparencyLevel, CopyRect_BlendingLine_Screen,
    CopyRect_BlendingLine_Overlay,     CopyRect_BlendingLine_LinearLight,
    CopyRect_BlendingLine_Addition,    CopyRect_BlendingLine_MaxOpaque,
};

constexpr TFillLine kScalarFill[fl_Count] = {
    FillLineFast,
    FillLineWithTransparencyLevel,
    FillLineWithAlphaChannel,
    FillLineWithAlphaChannelAndTransparencyLevel,
    FillRect_BlendingLine_Screen,
    FillRect_BlendingLine_Overlay,
    FillRect_BlendingLine_LinearLight,
    FillRect_BlendingLine_Addition,
    FillRect_BlendingLine_MaxOpaque,
};

TCpuLevel Detect()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512dq"))
        return TCpuLevel::Avx512;
    if (__builtin_cpu_supports("avx2"))
        return TCpuLevel::Avx2;
#endif
    return TCpuLevel::Sse2;
}

}  // namespace

TCpuLevel DetectCpuLevel()
{
    static const TCpuLevel level = Detect();
    return level;
}

std::vector<TCpuLevel> SupportedCpuLevels()
{
    std::vector<TCpuLevel> levels;
    for (TCpuLevel level : {TCpuLevel::Scalar, TCpuLevel::Sse2, TCpuLevel::Avx2, TCpuLevel::Avx512})
        if (level <= DetectCpuLevel())
            levels.push_back(level);
    return levels;
}

const char* CpuLevelName(TCpuLevel level)
{
    switch (level) {
    case TCpuLevel::Scalar:
        return "Scalar";
    case TCpuLevel::Sse2:
        return "SSE2";
    case TCpuLevel::Avx2:
        return "AVX2";
    case TCpuLevel::Avx512:
        return "AVX-512";
    }
    return "?";
}

TCopyLine GetCopyLine(TCpuLevel level, TCopyLineKind kind)
{
    TCopyLine line = nullptr;
    if (level >= TCpuLevel::Avx512)
        line = GetCopyLineAvx512(kind);
    if (!line && level >= TCpuLevel::Avx2)
        line = GetCopyLineAvx2(kind);
    if (!line && level != TCpuLevel::Scalar)
        line = GetCopyLineSse2(kind);
    return line ? line : kScalarCopy[kind];
}

TFillLine GetFillLine(TCpuLevel level, TFillLineKind kind)
{
    TFillLine line = nullptr;
    if (level >= TCpuLevel::Avx512)
        line = GetFillLineAvx512(kind);
    if (!line && level >= TCpuLevel::Avx2)
        line = GetFillLineAvx2(kind);
    if (!line && level != TCpuLevel::Scalar)
        line = GetFillLineSse2(kind);
    return line ? line : kScalarFill[kind];
}
