// Chooses a row routine per kind and processor level, falling back level by level
// to the scalar reference.
#include "engine/Blend.h"

#include "engine/BlendInternal.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <utility>

#include "foundation/core/Diagnostics.h"
#include "foundation/text/Strings.h"

namespace {

// Gathers the row routines of each processor level into one table per level and publishes the
// table in use through an atomic pointer. The first use of that pointer reads the environment
// variable, limits the answer to what the processor supports and builds the tables of all four
// levels. Callers then fetch the active table and index it by kind, so the choice of level costs
// nothing per row. The two scalar tables are the last fallback, and their entries must stay in the
// order of the kind enums that index them.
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

// AVX-512 counts only when F, BW and DQ are all reported, since its rows are built with all three;
// a processor with F alone is tested for AVX2 next. SSE2 is the floor and is not tested for.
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

// The copy and fill entries end in a scalar routine at worst, but copyRows and premixRows may hold
// nullptr.
TBlendRows MakeRows(TCpuLevel level)
{
    TBlendRows rows{};
    rows.level = level;
    for (int kind = 0; kind < cl_Count; ++kind) {
        rows.copy[kind] = GetCopyLine(level, static_cast<TCopyLineKind>(kind));
        rows.copyRows[kind] = GetCopyRows(level, static_cast<TCopyLineKind>(kind));
    }
    for (int kind = 0; kind < fl_Count; ++kind)
        rows.fill[kind] = GetFillLine(level, static_cast<TFillLineKind>(kind));
    rows.premixRows = GetPremixRows(level);
    return rows;
}

std::atomic<const TBlendRows*>& ActiveRows()
{
    // Built on first use, so the variable is read once and later changes to it have no effect.
    static std::atomic<const TBlendRows*> rows{&GetBlendRows(CpuLevelFromEnvironment())};
    return rows;
}

}  // namespace

// On false, level is left as it was.
bool ParseCpuLevel(std::string_view text, TCpuLevel& level)
{
    static constexpr std::pair<std::string_view, TCpuLevel> names[] = {
        {"scalar", TCpuLevel::Scalar}, {"sse2", TCpuLevel::Sse2}, {"avx2", TCpuLevel::Avx2}, {"avx512", TCpuLevel::Avx512}};
    for (const auto& [name, named] : names)
        if (SameText(text, name)) {
            level = named;
            return true;
        }
    return false;
}

TCpuLevel CpuLevelFromEnvironment()
{
    const TCpuLevel best = DetectCpuLevel();
    const char* text = std::getenv(CpuLevelVariable);
    if (!text || !*text)
        return best;
    TCpuLevel level;
    if (!ParseCpuLevel(text, level)) {
        Diagnostics::Warning(std::string(CpuLevelVariable) + ": unknown processor level \"" + text +
                             "\" (scalar, sse2, avx2 or avx512); drawing at " + CpuLevelName(best));
        return best;
    }
    if (level > best) {
        Diagnostics::Report(TDiagLevel::Info, std::string(CpuLevelVariable) + " asks for " + CpuLevelName(level) +
                                                  ", beyond this processor; drawing at " + CpuLevelName(best));
        return best;
    }
    return level;
}

TCpuLevel ActiveCpuLevel()
{
    return ActiveBlendRows().level;
}

// Returns the level really set: asking for Avx512 where Avx2 is the best gives Avx2.
TCpuLevel SetActiveCpuLevel(TCpuLevel level)
{
    level = std::min(level, DetectCpuLevel());
    // Relaxed order is enough: the tables are constant, and initialising the pointer has already
    // built all of them.
    ActiveRows().store(&GetBlendRows(level), std::memory_order_relaxed);
    return level;
}

// Indexed by the enum's value, so the initialisers must follow the enum's order. The level is not
// limited here; running rows beyond DetectCpuLevel() would hit unsupported instructions.
const TBlendRows& GetBlendRows(TCpuLevel level)
{
    static const TBlendRows rows[] = {MakeRows(TCpuLevel::Scalar), MakeRows(TCpuLevel::Sse2),
                                      MakeRows(TCpuLevel::Avx2), MakeRows(TCpuLevel::Avx512)};
    return rows[static_cast<int>(level)];
}

const TBlendRows& ActiveBlendRows()
{
    return *ActiveRows().load(std::memory_order_relaxed);
}

TCpuLevel DetectCpuLevel()
{
    static const TCpuLevel level = Detect();
    return level;
}

// In ascending order and starting with Scalar: an AVX2 processor gives Scalar, Sse2, Avx2.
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

// Each step down runs only while line is still nullptr. For cl_AlphaChannel at Avx512 the first
// lookup answers; a screen blend gets nullptr from both wide levels and goes on to SSE2, then
// scalar.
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

// The test is on the row routine, so a rectangle never comes from a different level than its rows.
// Scalar gives nullptr.
TCopyRows GetCopyRows(TCpuLevel level, TCopyLineKind kind)
{
    // The rectangle routine of the level whose row routine GetCopyLine gives.
    if (level >= TCpuLevel::Avx512 && GetCopyLineAvx512(kind))
        return GetCopyRowsAvx512(kind);
    if (level >= TCpuLevel::Avx2 && GetCopyLineAvx2(kind))
        return GetCopyRowsAvx2(kind);
    if (level != TCpuLevel::Scalar && GetCopyLineSse2(kind))
        return GetCopyRowsSse2(kind);
    return nullptr;
}

TPremixRows GetPremixRows(TCpuLevel level)
{
    // Only SSE2's own alpha rows are behind the premixed ones: the wider rows need no more
    // instructions a pixel than the premixed ones, and read a quarter of the bytes.
    if (level == TCpuLevel::Sse2)
        return GetPremixRowsSse2();
    return nullptr;
}

// Same descent as GetCopyLine, though here addition has vector rows too.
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
