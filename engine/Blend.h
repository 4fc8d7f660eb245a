// Per-row pixel routines behind surface copies and fills: one routine per blending
// rule, a scalar reference and packed-integer fast paths that match it bit for bit.
// Rectangle clipping and dispatch by mode live in Surface.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/core/Types.h"

// Lowest first; AVX-512 stands for its F, BW and DQ sets together.
enum class TCpuLevel { Scalar, Sse2, Avx2, Avx512 };

// Best level this processor runs; computed once.
TCpuLevel DetectCpuLevel();
// Every level this processor runs, lowest first.
std::vector<TCpuLevel> SupportedCpuLevels();
const char* CpuLevelName(TCpuLevel level);

// The environment variable that names the level surfaces draw at.
inline constexpr const char* CpuLevelVariable = "VELMORA2_CPU_LEVEL";
// "scalar", "sse2", "avx2" or "avx512", in any case; false for anything else.
bool ParseCpuLevel(std::string_view text, TCpuLevel& level);
// The level CpuLevelVariable names now, lowered to the processor's best (said on the diagnostics
// channel, as is an unknown name, which gives the best); the best when it is unset.
TCpuLevel CpuLevelFromEnvironment();
// The level surfaces draw at: CpuLevelFromEnvironment() at the first drawing, until set.
TCpuLevel ActiveCpuLevel();
// Sets the level surfaces draw at from now on, lowered to the processor's best; returns the level set.
TCpuLevel SetActiveCpuLevel(TCpuLevel level);

// A copy row: count pixels of src blended onto dst at level L.
using TCopyLine = void (*)(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level, bool dstAlpha);
// A copy over a rectangle: height rows of count pixels, each row of src and dst stride pixels
// after the one before. The rows are blended top to bottom, as the row routine would one by one.
using TCopyRows = void (*)(const TRGBQuad* src, std::ptrdiff_t srcStride, TRGBQuad* dst, std::ptrdiff_t dstStride,
                           int count, int height, std::uint8_t level, bool dstAlpha);
// A fill row: colour through the alpha bytes of a mask run (mask unused by the Fast and
// TransparencyLevel kinds, which may get nullptr).
using TFillLine = void (*)(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, std::uint8_t level,
                           bool dstAlpha);

enum TCopyLineKind : std::uint8_t {
    cl_TransparencyLevel,
    cl_AlphaChannel,
    cl_AlphaChannelAndTransparencyLevel,
    cl_Screen,
    cl_Overlay,
    cl_LinearLight,
    cl_Addition,
    cl_MaxOpaque,
    cl_Count
};

enum TFillLineKind : std::uint8_t {
    fl_Fast,
    fl_TransparencyLevel,
    fl_AlphaChannel,
    fl_AlphaChannelAndTransparencyLevel,
    fl_Screen,
    fl_Overlay,
    fl_LinearLight,
    fl_Addition,
    fl_MaxOpaque,
    fl_Count
};

// The routine of a kind at a level; a level without its own routine falls back to the
// next lower one, down to the scalar reference.
TCopyLine GetCopyLine(TCpuLevel level, TCopyLineKind kind);
TFillLine GetFillLine(TCpuLevel level, TFillLineKind kind);
// The rectangle routine of a kind at a level, nullptr where the level has none (the rows then go
// one by one through GetCopyLine's routine).
TCopyRows GetCopyRows(TCpuLevel level, TCopyLineKind kind);

// A picture with an alpha channel prepared for blending onto a surface without one, three planes
// of one word per pixel: the products of blue and red with the pixel's alpha (16 bits each, red in
// the upper half), the product of green with it (lower half), and the destination's weight
// 256 - alpha in both halves. A channel then comes out as (d * weight + product) >> 8, which is the
// alpha-channel row's rule; the alpha byte comes out 255.
struct TPremixedRows {
    const std::uint32_t* blueRed;
    const std::uint32_t* green;
    const std::uint32_t* weight;
    std::ptrdiff_t stride;  // words from one row of a plane to the next
};
// The planes of count pixels.
void PremixPixels(const TRGBQuad* src, int count, std::uint32_t* blueRed, std::uint32_t* green,
                  std::uint32_t* weight);
// height rows of count premixed pixels onto dst, each row of dst dstStride pixels after the one before.
using TPremixRows = void (*)(const TPremixedRows& src, TRGBQuad* dst, std::ptrdiff_t dstStride, int count,
                             int height);
// The routine of a level; nullptr where the level has none (its alpha-channel rows then read the picture itself).
TPremixRows GetPremixRows(TCpuLevel level);

// Every routine of one level, looked up once.
struct TBlendRows {
    TCpuLevel level;
    TCopyLine copy[cl_Count];
    TCopyRows copyRows[cl_Count];
    TFillLine fill[fl_Count];
    TPremixRows premixRows;
};
const TBlendRows& GetBlendRows(TCpuLevel level);
// The routines of the active level.
const TBlendRows& ActiveBlendRows();

// A blended row reads its destination: the rows a few ahead are asked for early, since rows lie
// a whole surface width apart where the processor does not guess them. Every cache line of a
// short row is asked for; a long row's middle the processor finds itself.
inline void PrefetchRow(const TRGBQuad* row, int count)
{
    const char* p = reinterpret_cast<const char*>(row);
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(TRGBQuad);
    const std::size_t step = bytes <= 512 ? 64 : bytes;
    for (std::size_t b = 0; b < bytes; b += step)
        __builtin_prefetch(p + b, 1);
    __builtin_prefetch(p + bytes - 1, 1);
}

// row(y) for each y of height rows, top to bottom, the destination row dstRow(y) (count pixels)
// asked for eight rows ahead.
template <class DstRow, class Row>
inline void ForEachRowAhead(int height, int count, DstRow dstRow, Row row)
{
    constexpr int ahead = 8;
    for (int y = 0; y < ahead && y < height; ++y)
        PrefetchRow(dstRow(y), count);
    for (int y = 0; y < height; ++y) {
        if (y + ahead < height)
            PrefetchRow(dstRow(y + ahead), count);
        row(y);
    }
}

std::uint8_t Saturate(int min, int max, int value);

// Scalar reference rows. `level` is the transparency level L (the fills of the modes take
// the unscaled L; the non-mode fills take the level already scaled by the colour alpha).
void CopyLineWithTransparencyLevel(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level, bool dstAlpha);
void CopyLineWithAlphaChannel(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level, bool dstAlpha);
void CopyLineWithAlphaChannelAndTransparencyLevel(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level,
                                                  bool dstAlpha);
void CopyRect_BlendingLine_Screen(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level, bool dstAlpha);
void CopyRect_BlendingLine_Overlay(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level, bool dstAlpha);
void CopyRect_BlendingLine_LinearLight(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level,
                                       bool dstAlpha);
void CopyRect_BlendingLine_Addition(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level, bool dstAlpha);
void CopyRect_BlendingLine_MaxOpaque(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level,
                                     bool dstAlpha);

void FillLineFast(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, std::uint8_t level, bool dstAlpha);
void FillLineWithTransparencyLevel(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count,
                                   std::uint8_t level, bool dstAlpha);
void FillLineWithAlphaChannel(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, std::uint8_t level,
                              bool dstAlpha);
void FillLineWithAlphaChannelAndTransparencyLevel(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count,
                                                  std::uint8_t level, bool dstAlpha);
void FillRect_BlendingLine_Screen(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, std::uint8_t level,
                                  bool dstAlpha);
void FillRect_BlendingLine_Overlay(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count,
                                   std::uint8_t level, bool dstAlpha);
void FillRect_BlendingLine_LinearLight(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count,
                                       std::uint8_t level, bool dstAlpha);
void FillRect_BlendingLine_Addition(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count,
                                    std::uint8_t level, bool dstAlpha);
void FillRect_BlendingLine_MaxOpaque(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count,
                                     std::uint8_t level, bool dstAlpha);
