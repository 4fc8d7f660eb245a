// Shared by the Blend*.cpp files only: the fast-path tables and the row bodies that
// the SSE2 and AVX2 files instantiate with their own vector traits.
#pragma once

#include "engine/Blend.h"

#include <emmintrin.h>

#include <cstring>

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
TCopyRows GetCopyRowsSse2(TCopyLineKind kind);
TCopyRows GetCopyRowsAvx2(TCopyLineKind kind);
TCopyRows GetCopyRowsAvx512(TCopyLineKind kind);
TPremixRows GetPremixRowsSse2();

// Everything below has internal linkage so that each instruction set's file keeps its
// own copy; the shared bodies must never be merged across the -mavx2 boundary.
namespace {

// The first n of four pixels (n 1 to 3) in 128 bits, the rest 0, and back: nothing beyond them is touched.
inline __m128i LoadPartial128(const TRGBQuad* p, int n)
{
    int first, third = 0;
    std::memcpy(&first, p, 4);
    if (n == 1)
        return _mm_cvtsi32_si128(first);
    if (n == 3)
        std::memcpy(&third, p + 2, 4);
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_cvtsi32_si128(third));
}

inline void StorePartial128(TRGBQuad* p, __m128i v, int n)
{
    if (n == 1) {
        const int first = _mm_cvtsi128_si32(v);
        std::memcpy(static_cast<void*>(p), &first, 4);
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (n == 3) {
        const int third = _mm_cvtsi128_si32(_mm_srli_si128(v, 8));
        std::memcpy(static_cast<void*>(p + 2), &third, 4);
    }
}

// row(s, d) for each of height rows (count > 0 pixels each) lying a stride apart, top to bottom.
template <class F>
inline void ForEachRow(const TRGBQuad* src, std::ptrdiff_t srcStride, TRGBQuad* dst, std::ptrdiff_t dstStride,
                       int count, int height, F row)
{
    ForEachRowAhead(
        height, count, [&](int y) { return dst + y * dstStride; },
        [&](int y) { row(src + y * srcStride, dst + y * dstStride); });
}

// V supplies: Vec, N (pixels per vector), LoadPartial and StorePartial (the first n < N pixels) and the packed operations used below. Channels
// are widened to 16-bit lanes, where every intermediate of the rules stays below 65536.
// The pixels after the last whole vector go through one vector of which only they are loaded and stored.
template <class V>
struct TSimdRows {
    using Vec = typename V::Vec;

    // step(i, n) for the n pixels from i: n is V::N but for the last, shorter step.
    template <class F>
    static void ForEachVector(int count, F step)
    {
        int i = 0;
        for (; i + V::N <= count; i += V::N)
            step(i, V::N);
        if (i < count)
            step(i, count - i);
    }

    static Vec Load(const TRGBQuad* p, int n) { return n == V::N ? V::Load(p) : V::LoadPartial(p, n); }
    static void Store(TRGBQuad* p, Vec v, int n)
    {
        if (n == V::N)
            V::Store(p, v);
        else
            V::StorePartial(p, v, n);
    }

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

    [[gnu::always_inline]] static void CopyAlphaChannel(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t, bool dstAlpha)
    {
        if (!dstAlpha) {
            CopyAlphaChannelOpaque(src, dst, count);
            return;
        }
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        const Vec one = V::Set16(1), full = V::Set16(255);
        ForEachVector(count, [&](int i, int n) {
            const Vec s = Load(src + i, n), d = Load(dst + i, n);
            const bool srcClear = V::AllOnes(V::CmpEq32(V::And(s, alphaMask), zero));
            const Vec dClear = V::CmpEq32(V::And(d, alphaMask), zero);
            if (srcClear) {
                // A clear source changes nothing, except the forced alpha and the clear destination rule.
                if (!dstAlpha)
                    Store(dst + i, V::Or(d, alphaMask), n);
                else if (!V::AllZero(dClear))
                    Store(dst + i, Select(dClear, s, d), n);
                return;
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
            Store(dst + i, out, n);
        });
    }

    // Onto a destination without alpha the alpha bytes come out 255 whatever the rule gives
    // them: only the colour lanes are worked out, with no unpacking. Each pixel's 32 bits hold blue
    // and red as two 16-bit lanes (x & 0x00FF00FF), and green and alpha as two more (each lane >> 8).
    [[gnu::always_inline]] static void CopyAlphaChannelOpaque(const TRGBQuad* src, TRGBQuad* dst, int count)
    {
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        const Vec low = V::Set32(0x00FF00FF), high = V::Set32(static_cast<int>(0xFF00FF00u)), green = V::Set32(0xFF00);
        ForEachVector(count, [&](int i, int n) {
            const Vec s = Load(src + i, n), d = Load(dst + i, n);
            // The mix leaves a clear source's pixels as they are; passing a clear vector by pays
            // only where the vectors are wide, for four or eight pixels the test costs more.
            if (V::N > 8 && V::AllOnes(V::CmpEq32(V::And(s, alphaMask), zero))) {
                Store(dst + i, V::Or(d, alphaMask), n);
                return;
            }
            const Vec sGA = V::Srl16_8(s), dGA = V::Srl16_8(d);
            const Vec w = V::AlphaPairs16(s, sGA);
            // Mix16 per lane: blue and red shifted back down, green kept in its high byte.
            const Vec rb = V::Srl16_8(V::Add16(V::Sll16_8(d), V::Mul16(V::Sub16(V::And(s, low), V::And(d, low)), w)));
            const Vec g = V::And(V::Add16(V::And(d, high), V::Mul16(V::Sub16(sGA, dGA), w)), green);
            Store(dst + i, V::Or(V::Or(rb, g), alphaMask), n);
        });
    }

    [[gnu::always_inline]] static void CopyAlphaChannelAndLevel(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level,
                                         bool dstAlpha)
    {
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        const Vec level16 = V::Set16(level);
        ForEachVector(count, [&](int i, int n) {
            const Vec s = Load(src + i, n);
            if (V::AllOnes(V::CmpEq32(V::And(s, alphaMask), zero)))
                return;
            const Vec d = Load(dst + i, n);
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
            Store(dst + i, out, n);
        });
    }

    [[gnu::always_inline]] static void CopyLevel(const TRGBQuad* src, TRGBQuad* dst, int count, std::uint8_t level, bool dstAlpha)
    {
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        const Vec level16 = V::Set16(level);
        ForEachVector(count, [&](int i, int n) {
            const Vec s = Load(src + i, n), d = Load(dst + i, n);
            Vec half[2];
            for (int h = 0; h < 2; ++h) {
                const Vec s16 = h ? V::UnpackHi8(s, zero) : V::UnpackLo8(s, zero);
                const Vec d16 = h ? V::UnpackHi8(d, zero) : V::UnpackLo8(d, zero);
                half[h] = JoinAlpha16(Mix16(d16, s16, level16), dstAlpha ? level16 : d16);
            }
            Vec out = V::Pack16(half[0], half[1]);
            if (dstAlpha)
                out = Select(V::CmpEq32(V::And(d, alphaMask), zero), s, out);
            Store(dst + i, out, n);
        });
    }

    // Whole rectangles: the row bodies inlined into the loop over the rows, their constants made once.
    static void CopyAlphaChannelRows(const TRGBQuad* src, std::ptrdiff_t srcStride, TRGBQuad* dst,
                                     std::ptrdiff_t dstStride, int count, int height, std::uint8_t level, bool dstAlpha)
    {
        if (count <= 0)
            return;
        if (dstAlpha)
            ForEachRow(src, srcStride, dst, dstStride, count, height,
                       [&](const TRGBQuad* s, TRGBQuad* d) { CopyAlphaChannel(s, d, count, level, true); });
        else
            ForEachRow(src, srcStride, dst, dstStride, count, height,
                       [&](const TRGBQuad* s, TRGBQuad* d) { CopyAlphaChannelOpaque(s, d, count); });
    }

    // Premixed pixels onto a destination without alpha: per channel (d * weight + product) >> 8,
    // blue and red in their 16-bit lanes, green in the upper byte of its lane.
    static void PremixedRows(const TPremixedRows& src, TRGBQuad* dst, std::ptrdiff_t dstStride, int count, int height)
    {
        if (count <= 0)
            return;
        const Vec alphaMask = V::Set32(static_cast<int>(0xFF000000u)), low = V::Set32(0x00FF00FF), green = V::Set32(0xFF00);
        const auto plane = [](const std::uint32_t* p) { return reinterpret_cast<const TRGBQuad*>(p); };
        ForEachRowAhead(
            height, count, [&](int y) { return dst + y * dstStride; },
            [&](int y) {
                const std::ptrdiff_t row = y * src.stride;
                const TRGBQuad *br = plane(src.blueRed + row), *g = plane(src.green + row), *w = plane(src.weight + row);
                TRGBQuad* d = dst + y * dstStride;
                ForEachVector(count, [&](int i, int n) {
                    const Vec dv = Load(d + i, n), wv = Load(w + i, n);
                    const Vec rb = V::Srl16_8(V::Add16(V::Mul16(V::And(dv, low), wv), Load(br + i, n)));
                    const Vec gv = V::And(V::Add16(V::Mul16(V::Srl16_8(dv), wv), Load(g + i, n)), green);
                    Store(d + i, V::Or(V::Or(rb, gv), alphaMask), n);
                });
            });
    }

    // The rows of a kind through its row body Row.
    template <TCopyLine Row>
    static void RowsThrough(const TRGBQuad* src, std::ptrdiff_t srcStride, TRGBQuad* dst, std::ptrdiff_t dstStride,
                            int count, int height, std::uint8_t level, bool dstAlpha)
    {
        if (count > 0)
            ForEachRow(src, srcStride, dst, dstStride, count, height,
                       [&](const TRGBQuad* s, TRGBQuad* d) { Row(s, d, count, level, dstAlpha); });
    }
    static constexpr TCopyRows CopyAlphaChannelAndLevelRows = RowsThrough<CopyAlphaChannelAndLevel>;
    static constexpr TCopyRows CopyLevelRows = RowsThrough<CopyLevel>;

    static void FillFast(TRGBQuad color, const TRGBQuad*, TRGBQuad* dst, int count, std::uint8_t level,
                         bool dstAlpha)
    {
        if (!dstAlpha)
            color.rgbAlpha = 255;
        const Vec c = V::Set32(static_cast<int>(ColorToARGB(color)));
        (void)level;
        ForEachVector(count, [&](int i, int n) { Store(dst + i, c, n); });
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
        ForEachVector(count, [&](int i, int n) {
            const Vec d = Load(dst + i, n);
            const Vec lo = V::Srl16_8(V::Add16(V::Mul16(V::UnpackLo8(d, zero), keep), bias));
            const Vec hi = V::Srl16_8(V::Add16(V::Mul16(V::UnpackHi8(d, zero), keep), bias));
            const Vec dAlpha = V::And(d, alphaMask);
            Vec out = V::Or(V::AndNot(alphaMask, V::Pack16(lo, hi)), dstAlpha ? V::MaxU8(dAlpha, levelAlpha) : dAlpha);
            if (dstAlpha)
                out = Select(V::CmpEq32(dAlpha, zero), clearColor, out);
            Store(dst + i, out, n);
        });
    }

    // The colour through the mask's alpha m: m 255 gives the colour, m 0 leaves the pixel
    // (alpha forced without a destination alpha), a clear destination takes the colour at m.
    static void FillAlphaChannel(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, std::uint8_t,
                                 bool dstAlpha)
    {
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        const Vec full = V::Set16(255);
        const Vec c = V::Set32(static_cast<int>(ColorToARGB(color)));
        const Vec c16 = V::UnpackLo8(c, zero);
        ForEachVector(count, [&](int i, int n) {
            const Vec m = V::And(Load(mask + i, n), alphaMask);
            const Vec d = Load(dst + i, n);
            const Vec mClear = V::CmpEq32(m, zero);
            if (V::AllOnes(mClear)) {
                if (!dstAlpha)
                    Store(dst + i, V::Or(d, alphaMask), n);
                return;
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
            Store(dst + i, out, n);
        });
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
        ForEachVector(count, [&](int i, int n) {
            const Vec m = V::And(Load(mask + i, n), alphaMask);
            if (V::AllOnes(V::CmpEq32(m, zero)))
                return;
            const Vec d = Load(dst + i, n);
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
            Store(dst + i, out, n);
        });
    }

    // Each colour channel adds (c × a) >> 8, a = (m × colour weight) >> 8, saturating at 255
    // (the pack does it); m 0 leaves the pixel.
    static void FillAddition(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, std::uint8_t level,
                             bool dstAlpha)
    {
        const Vec zero = V::Zero(), alphaMask = V::Set32(static_cast<int>(0xFF000000u));
        const Vec full = V::Set16(255), colorWeight = V::Set16((color.rgbAlpha * level) >> 8);
        const Vec c16 = V::UnpackLo8(V::Set32(static_cast<int>(ColorToARGB(color))), zero);
        ForEachVector(count, [&](int i, int n) {
            const Vec m = V::And(Load(mask + i, n), alphaMask);
            const Vec mClear = V::CmpEq32(m, zero);
            if (V::AllOnes(mClear))
                return;
            const Vec d = Load(dst + i, n);
            Vec half[2];
            for (int h = 0; h < 2; ++h) {
                const Vec m16 = V::BroadcastAlpha16(h ? V::UnpackHi8(m, zero) : V::UnpackLo8(m, zero));
                const Vec d16 = h ? V::UnpackHi8(d, zero) : V::UnpackLo8(d, zero);
                const Vec a = V::Srl16_8(V::Mul16(m16, colorWeight));
                const Vec col = V::Add16(d16, V::Srl16_8(V::Mul16(c16, a)));
                const Vec alpha = dstAlpha ? V::Add16(a, V::Srl16_8(V::Mul16(d16, V::Sub16(full, a)))) : d16;
                half[h] = JoinAlpha16(col, alpha);
            }
            Store(dst + i, Select(mClear, d, V::Pack16(half[0], half[1])), n);
        });
    }
};

#if defined(__AVX2__)
// Eight pixels per vector; for the files built with AVX2 or more.
struct TAvx2 {
    using Vec = __m256i;
    static constexpr int N = 8;
    static Vec Load(const TRGBQuad* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(TRGBQuad* p, Vec v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    // Four pixels in 128 bits, then the rest in the upper half.
    static Vec LoadPartial(const TRGBQuad* p, int n)
    {
        if (n < 4)
            return _mm256_zextsi128_si256(LoadPartial128(p, n));
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), n > 4 ? LoadPartial128(p + 4, n - 4) : _mm_setzero_si128(), 1);
    }
    static void StorePartial(TRGBQuad* p, Vec v, int n)
    {
        if (n < 4) {
            StorePartial128(p, _mm256_castsi256_si128(v), n);
            return;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
        if (n > 4)
            StorePartial128(p + 4, _mm256_extracti128_si256(v, 1), n - 4);
    }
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
    static Vec BroadcastAlpha16(Vec a)
    {
        return _mm256_shuffle_epi8(a, _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7,
                                                       6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    }
    static Vec AlphaLanes16()
    {
        return _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    }
    // Each pixel's alpha byte (of packed pixels) in both of its 16-bit lanes.
    static Vec AlphaPairs16(Vec pixels, Vec)
    {
        const char z = -128;
        return _mm256_shuffle_epi8(pixels, _mm256_setr_epi8(3, z, 3, z, 7, z, 7, z, 11, z, 11, z, 15, z, 15, z, 3, z, 3, z,
                                                            7, z, 7, z, 11, z, 11, z, 15, z, 15, z));
    }
};
#endif

// The copy routines a SIMD level speeds up, a row's and a rectangle's; nullptr for the rest, which
// fall back to scalar.
struct TSimdCopy {
    TCopyLine line = nullptr;
    TCopyRows rows = nullptr;
};

template <class TRows>
TSimdCopy SimdCopy(TCopyLineKind kind)
{
    switch (kind) {
    case cl_TransparencyLevel:
        return {TRows::CopyLevel, TRows::CopyLevelRows};
    case cl_AlphaChannel:
        return {TRows::CopyAlphaChannel, TRows::CopyAlphaChannelRows};
    case cl_AlphaChannelAndTransparencyLevel:
        return {TRows::CopyAlphaChannelAndLevel, TRows::CopyAlphaChannelAndLevelRows};
    default:
        return {};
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
