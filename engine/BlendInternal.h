// Shared by the Blend*.cpp files only: the fast-path tables and the row bodies that
// the SSE2 and AVX2 files instantiate with their own vector traits.
#pragma once

#include "engine/Blend.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

// nullptr where a level has no routine of its own for a kind.
TCopyLine GetCopyLineSse2(TCopyLineKind kind);
TFillLine GetFillLineSse2(TFillLineKind kind);
TCopyLine GetCopyLineAvx2(TCopyLineKind kind);
TFillLine GetFillLineAvx2(TFillLineKind kind);
TCopyLine GetCopyLineAvx512(TCopyLineKind kind);
TFillLine GetFillLineAvx512(TFillLineKind kind);

// Everything below has internal linkage so that each instruction set's file keeps its
// own copy; the shared bodies must never be merged across the -mavx2 boundary.
namespace {

// The scalar reference under the names of the vector rows: the tail of a row too short for a vector.
struct TScalarRows {
    static constexpr TCopyLine CopyAlphaChannel = CopyLineWithAlphaChannel;
    static constexpr TCopyLine CopyAlphaChannelAndLevel = CopyLineWithAlphaChannelAndTransparencyLevel;
    static constexpr TCopyLine CopyLevel = CopyLineWithTransparencyLevel;
    static constexpr TFillLine FillFast = FillLineFast;
    static constexpr TFillLine FillLevel = FillLineWithTransparencyLevel;
    static constexpr TFillLine FillAlphaChannel = FillLineWithAlphaChannel;
    static constexpr TFillLine FillAlphaChannelAndLevel = FillLineWithAlphaChannelAndTransparencyLevel;
    static constexpr TFillLine FillAddition = FillRect_BlendingLine_Addition;
};

// V supplies: Vec, N (pixels per vector) and the packed operations used below. Channels
// are widened to 16-bit lanes, where every intermediate of the rules stays below 65536.
// Tail takes the pixels left after the last whole vector: the scalar reference, or the rows of a
// narrower vector.
template <class V, class Tail = TScalarRows>
struct TSimdRows {
    using Vec = typename V::Vec;

    // (d × (256 − w) + s × w) >> 8, which is d + floor(w × (s − d) / 256), formed as
    // (d × 256 + (s − d) × w) >> 8: the same sum modulo 65536 with one product.
    static Vec Mix16(Vec d, Vec s, Vec w)
    {
        return V::Srl16_8(V::Add16(V::Sll16_8(d), V::Mul16(V::Sub16(s, d), w)));
    }

    // Colour lanes from col, alpha lanes from alpha.
    static Vec JoinAlpha16(Vec col, Vec alpha)
    {
        const Vec lanes = V::AlphaLanes16();
        return V::Or(V::AndNot(lanes, col), V::And(lanes, alpha));
    }

    static Vec Select(Vec mask, Vec a, Vec b) { return V::Or(V::And(mask, a), V::AndNot(mask, b)); }

    static void CopyAlphaChannel(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level, bool dstAlpha)
    {
        if (!dstAlpha) {
            CopyAlphaChannelOpaque(src, dst, count, level);
            return;
        }
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        const Vec one = V::Set16(1), full = V::Set16(255);
        int i = 0;
        for (; i + V::N <= count; i += V::N) {
            const Vec s = V::Load(src + i), d = V::Load(dst + i);
            const bool srcClear = V::AllOnes(V::CmpEq32(V::And(s, alphaMask), zero));
            const Vec dClear = V::CmpEq32(V::And(d, alphaMask), zero);
            if (srcClear) {
                // A clear source changes nothing, except the forced alpha and the clear destination rule.
                if (!dstAlpha)
                    V::Store(dst + i, V::Or(d, alphaMask));
                else if (!V::AllZero(dClear))
                    V::Store(dst + i, Select(dClear, s, d));
                continue;
            }
            Vec half[2];
            for (int h = 0; h < 2; ++h) {
                const Vec s16 = h ? V::UnpackHi8(s, zero) : V::UnpackLo8(s, zero);
                const Vec d16 = h ? V::UnpackHi8(d, zero) : V::UnpackLo8(d, zero);
                const Vec sA = V::BroadcastAlpha16(s16);
                const Vec col = Mix16(d16, s16, sA);
                const Vec alpha = V::Add16(sA, V::Srl16_8(V::Mul16(V::Sub16(full, sA), V::Add16(d16, one))));
                half[h] = JoinAlpha16(col, alpha);
            }
            Vec out = V::Pack16(half[0], half[1]);
            out = dstAlpha ? Select(dClear, s, out) : V::Or(out, alphaMask);
            V::Store(dst + i, out);
        }
        Tail::CopyAlphaChannel(src + i, dst + i, count - i, level, dstAlpha);
    }

    // Onto a destination without alpha the alpha bytes come out 255 whatever the rule gives
    // them: only the colour lanes are worked out.
    static void CopyAlphaChannelOpaque(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level)
    {
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        int i = 0;
        for (; i + V::N <= count; i += V::N) {
            const Vec s = V::Load(src + i), d = V::Load(dst + i);
            if (V::AllOnes(V::CmpEq32(V::And(s, alphaMask), zero))) {
                V::Store(dst + i, V::Or(d, alphaMask));
                continue;
            }
            const Vec sLo = V::UnpackLo8(s, zero), sHi = V::UnpackHi8(s, zero);
            const Vec lo = Mix16(V::UnpackLo8(d, zero), sLo, V::BroadcastAlpha16(sLo));
            const Vec hi = Mix16(V::UnpackHi8(d, zero), sHi, V::BroadcastAlpha16(sHi));
            V::Store(dst + i, V::Or(V::Pack16(lo, hi), alphaMask));
        }
        Tail::CopyAlphaChannel(src + i, dst + i, count - i, level, false);
    }

    static void CopyAlphaChannelAndLevel(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level,
                                         bool dstAlpha)
    {
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        const Vec level16 = V::Set16(level);
        int i = 0;
        for (; i + V::N <= count; i += V::N) {
            const Vec s = V::Load(src + i);
            if (V::AllOnes(V::CmpEq32(V::And(s, alphaMask), zero)))
                continue;
            const Vec d = V::Load(dst + i);
            Vec half[2], weight[2];
            for (int h = 0; h < 2; ++h) {
                const Vec s16 = h ? V::UnpackHi8(s, zero) : V::UnpackLo8(s, zero);
                const Vec d16 = h ? V::UnpackHi8(d, zero) : V::UnpackLo8(d, zero);
                const Vec a = V::Srl16_8(V::Mul16(V::BroadcastAlpha16(s16), level16));
                const Vec col = Mix16(d16, s16, a);
                const Vec alpha =
                    dstAlpha ? V::Add16(a, V::Srl16_8(V::Mul16(d16, V::Sub16(V::Set16(256), a)))) : d16;
                half[h] = JoinAlpha16(col, alpha);
                weight[h] = a;
            }
            Vec out = V::Pack16(half[0], half[1]);
            if (dstAlpha) {
                // Weight a is in every byte of its pixel after packing.
                const Vec weighted = V::Not(V::CmpEq32(V::And(V::Pack16(weight[0], weight[1]), alphaMask), zero));
                const Vec dClear = V::CmpEq32(V::And(d, alphaMask), zero);
                out = Select(V::And(dClear, weighted), s, out);
            }
            V::Store(dst + i, out);
        }
        Tail::CopyAlphaChannelAndLevel(src + i, dst + i, count - i, level, dstAlpha);
    }

    static void CopyLevel(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level, bool dstAlpha)
    {
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        const Vec level16 = V::Set16(level);
        int i = 0;
        for (; i + V::N <= count; i += V::N) {
            const Vec s = V::Load(src + i), d = V::Load(dst + i);
            Vec half[2];
            for (int h = 0; h < 2; ++h) {
                const Vec s16 = h ? V::UnpackHi8(s, zero) : V::UnpackLo8(s, zero);
                const Vec d16 = h ? V::UnpackHi8(d, zero) : V::UnpackLo8(d, zero);
                half[h] = JoinAlpha16(Mix16(d16, s16, level16), dstAlpha ? level16 : d16);
            }
            Vec out = V::Pack16(half[0], half[1]);
            if (dstAlpha)
                out = Select(V::CmpEq32(V::And(d, alphaMask), zero), s, out);
            V::Store(dst + i, out);
        }
        Tail::CopyLevel(src + i, dst + i, count - i, level, dstAlpha);
    }

    static void FillFast(TRGBQuad color, const TRGBQuad*, TRGBQuad* dst, int count, std::uint8_t level,
                         bool dstAlpha)
    {
        if (!dstAlpha)
            color.rgbAlpha = 255;
        const Vec c = V::Set32(static_cast<int>(ColorToARGB(color)));
        int i = 0;
        for (; i + V::N <= count; i += V::N)
            V::Store(dst + i, c);
        Tail::FillFast(color, nullptr, dst + i, count - i, level, dstAlpha);
    }

    static void FillLevel(TRGBQuad color, const TRGBQuad*, TRGBQuad* dst, int count, std::uint8_t level,
                          bool dstAlpha)
    {
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        TRGBQuad onClear = color;
        onClear.rgbAlpha = level;
        const Vec clearColor = V::Set32(static_cast<int>(ColorToARGB(onClear)));
        const Vec levelAlpha = V::Set32(static_cast<int>(static_cast<std::uint32_t>(level) << 24));
        // c × L' + 255 is the same for every pixel.
        const Vec c16 = V::UnpackLo8(V::Set32(static_cast<int>(ColorToARGB(color))), zero);
        const Vec bias = V::Add16(V::Mul16(c16, V::Set16(level)), V::Set16(255));
        const Vec keep = V::Set16(255 - level);
        int i = 0;
        for (; i + V::N <= count; i += V::N) {
            const Vec d = V::Load(dst + i);
            const Vec lo = V::Srl16_8(V::Add16(V::Mul16(V::UnpackLo8(d, zero), keep), bias));
            const Vec hi = V::Srl16_8(V::Add16(V::Mul16(V::UnpackHi8(d, zero), keep), bias));
            const Vec dAlpha = V::And(d, alphaMask);
            Vec out = V::Or(V::AndNot(alphaMask, V::Pack16(lo, hi)), dstAlpha ? V::MaxU8(dAlpha, levelAlpha) : dAlpha);
            if (dstAlpha)
                out = Select(V::CmpEq32(dAlpha, zero), clearColor, out);
            V::Store(dst + i, out);
        }
        Tail::FillLevel(color, nullptr, dst + i, count - i, level, dstAlpha);
    }

    // The colour through the mask's alpha m: m 255 gives the colour, m 0 leaves the pixel
    // (alpha forced without a destination alpha), a clear destination takes the colour at m.
    static void FillAlphaChannel(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, std::uint8_t level,
                                 bool dstAlpha)
    {
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        const Vec full = V::Set16(255);
        const Vec c = V::Set32(static_cast<int>(ColorToARGB(color)));
        const Vec c16 = V::UnpackLo8(c, zero);
        int i = 0;
        for (; i + V::N <= count; i += V::N) {
            const Vec m = V::And(V::Load(mask + i), alphaMask);
            const Vec d = V::Load(dst + i);
            const Vec mClear = V::CmpEq32(m, zero);
            if (V::AllOnes(mClear)) {
                if (!dstAlpha)
                    V::Store(dst + i, V::Or(d, alphaMask));
                continue;
            }
            Vec half[2];
            for (int h = 0; h < 2; ++h) {
                const Vec m16 = V::BroadcastAlpha16(h ? V::UnpackHi8(m, zero) : V::UnpackLo8(m, zero));
                const Vec d16 = h ? V::UnpackHi8(d, zero) : V::UnpackLo8(d, zero);
                const Vec alpha = V::Add16(d16, V::Srl16_8(V::Mul16(m16, V::Sub16(full, d16))));
                half[h] = JoinAlpha16(Mix16(d16, c16, m16), alpha);
            }
            Vec out = V::Pack16(half[0], half[1]);
            if (dstAlpha)
                out = Select(V::CmpEq32(V::And(d, alphaMask), zero), V::Or(V::AndNot(alphaMask, c), m), out);
            out = Select(V::CmpEq32(m, alphaMask), c, out);
            out = Select(mClear, d, out);
            if (!dstAlpha)
                out = V::Or(out, alphaMask);
            V::Store(dst + i, out);
        }
        Tail::FillAlphaChannel(color, mask + i, dst + i, count - i, level, dstAlpha);
    }

    // The colour at weight w = (m × L) >> 8; w 0 leaves the pixel whole, a clear destination
    // takes the colour at w.
    static void FillAlphaChannelAndLevel(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count,
                                         std::uint8_t level, bool dstAlpha)
    {
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        const Vec full = V::Set16(255), level16 = V::Set16(level);
        const Vec c = V::Set32(static_cast<int>(ColorToARGB(color)));
        const Vec c16 = V::UnpackLo8(c, zero);
        int i = 0;
        for (; i + V::N <= count; i += V::N) {
            const Vec m = V::And(V::Load(mask + i), alphaMask);
            if (V::AllOnes(V::CmpEq32(m, zero)))
                continue;
            const Vec d = V::Load(dst + i);
            Vec half[2], weight[2];
            for (int h = 0; h < 2; ++h) {
                const Vec m16 = V::BroadcastAlpha16(h ? V::UnpackHi8(m, zero) : V::UnpackLo8(m, zero));
                const Vec d16 = h ? V::UnpackHi8(d, zero) : V::UnpackLo8(d, zero);
                const Vec w = V::Srl16_8(V::Mul16(m16, level16));
                const Vec alpha = dstAlpha ? V::Add16(d16, V::Srl16_8(V::Mul16(w, V::Sub16(full, d16)))) : d16;
                half[h] = JoinAlpha16(Mix16(d16, c16, w), alpha);
                weight[h] = w;
            }
            Vec out = V::Pack16(half[0], half[1]);
            // Weight w is in every byte of its pixel after packing.
            const Vec w = V::And(V::Pack16(weight[0], weight[1]), alphaMask);
            if (dstAlpha)
                out = Select(V::CmpEq32(V::And(d, alphaMask), zero), V::Or(V::AndNot(alphaMask, c), w), out);
            out = Select(V::CmpEq32(w, zero), d, out);
            V::Store(dst + i, out);
        }
        Tail::FillAlphaChannelAndLevel(color, mask + i, dst + i, count - i, level, dstAlpha);
    }

    // Each colour channel adds (c × a) >> 8, a = (m × colour weight) >> 8, saturating at 255
    // (the pack does it); m 0 leaves the pixel.
    static void FillAddition(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, std::uint8_t level,
                             bool dstAlpha)
    {
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        const Vec full = V::Set16(255), colorWeight = V::Set16((color.rgbAlpha * level) >> 8);
        const Vec c16 = V::UnpackLo8(V::Set32(static_cast<int>(ColorToARGB(color))), zero);
        int i = 0;
        for (; i + V::N <= count; i += V::N) {
            const Vec m = V::And(V::Load(mask + i), alphaMask);
            const Vec mClear = V::CmpEq32(m, zero);
            if (V::AllOnes(mClear))
                continue;
            const Vec d = V::Load(dst + i);
            Vec half[2];
            for (int h = 0; h < 2; ++h) {
                const Vec m16 = V::BroadcastAlpha16(h ? V::UnpackHi8(m, zero) : V::UnpackLo8(m, zero));
                const Vec d16 = h ? V::UnpackHi8(d, zero) : V::UnpackLo8(d, zero);
                const Vec a = V::Srl16_8(V::Mul16(m16, colorWeight));
                const Vec col = V::Add16(d16, V::Srl16_8(V::Mul16(c16, a)));
                const Vec alpha = dstAlpha ? V::Add16(a, V::Srl16_8(V::Mul16(d16, V::Sub16(full, a)))) : d16;
                half[h] = JoinAlpha16(col, alpha);
            }
            V::Store(dst + i, Select(mClear, d, V::Pack16(half[0], half[1])));
        }
        Tail::FillAddition(color, mask + i, dst + i, count - i, level, dstAlpha);
    }
};

#if defined(__AVX2__)
// Eight pixels per vector; for the files built with AVX2 or more.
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
#endif

// The routines a SIMD level speeds up; nullptr for the rest, which fall back to scalar.
template <class TRows>
TCopyLine SimdCopyLine(TCopyLineKind kind)
{
    switch (kind) {
    case cl_TransparencyLevel:
        return TRows::CopyLevel;
    case cl_AlphaChannel:
        return TRows::CopyAlphaChannel;
    case cl_AlphaChannelAndTransparencyLevel:
        return TRows::CopyAlphaChannelAndLevel;
    default:
        return nullptr;
    }
}

template <class TRows>
TFillLine SimdFillLine(TFillLineKind kind)
{
    switch (kind) {
    case fl_Fast:
        return TRows::FillFast;
    case fl_TransparencyLevel:
        return TRows::FillLevel;
    case fl_AlphaChannel:
        return TRows::FillAlphaChannel;
    case fl_AlphaChannelAndTransparencyLevel:
        return TRows::FillAlphaChannelAndLevel;
    case fl_Addition:
        return TRows::FillAddition;
    default:
        return nullptr;
    }
}

}  // namespace
