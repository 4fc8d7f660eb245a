// Scalar reference of every row routine: one pixel at a time, integer arithmetic on bytes.
// The fast paths in BlendSse2.cpp and BlendAvx2.cpp must give exactly these results.
#include "engine/Blend.h"

#include <algorithm>

namespace {

using u8 = std::uint8_t;

// d + floor(w × (s − d) / 256) for 0 ≤ w ≤ 256, written without negative intermediates.
inline u8 Mix256(int d, int s, int w)
{
    // The two weights add up to 256, so the sum stays at or below 255 × 256 and the shifted result
    // fits a byte. With d = 100, s = 200, w = 128 it gives 150. Weight 0 keeps d exactly, but 255
    // does not quite reach s: d = 0, s = 255 gives 65025 >> 8 = 254.
    return static_cast<u8>((d * (256 - w) + s * w) >> 8);
}

// Leaves rgbAlpha alone, so callers can still read the old destination alpha after the mix.
inline void MixColor(TRGBQuad& d, const TRGBQuad& s, int w)
{
    d.rgbBlue = Mix256(d.rgbBlue, s.rgbBlue, w);
    d.rgbGreen = Mix256(d.rgbGreen, s.rgbGreen, w);
    d.rgbRed = Mix256(d.rgbRed, s.rgbRed, w);
}

// f receives the destination byte first and the source byte second. Its result is narrowed without
// clamping, so each rule must itself end in 0..255.
template <class F>
inline void ForEachColor(TRGBQuad& d, const TRGBQuad& s, F f)
{
    d.rgbBlue = static_cast<u8>(f(d.rgbBlue, s.rgbBlue));
    d.rgbGreen = static_cast<u8>(f(d.rgbGreen, s.rgbGreen));
    d.rgbRed = static_cast<u8>(f(d.rgbRed, s.rgbRed));
}

// One pixel of a mode at weight a (a = (sA × L) >> 8 for copies, the mask weight for fills).
inline void ScreenPixel(const TRGBQuad& s, TRGBQuad& d, int a, bool dstAlpha)
{
    // Uses 256 − dc rather than 255 − dc so that weight 0 returns dc unchanged: dc = 100 gives
    // (255 × 156) >> 8 = 155, and 255 − 155 = 100.
    ForEachColor(d, s, [a](int dc, int sc) { return 255 - (((255 - ((a * sc) >> 8)) * (256 - dc)) >> 8); });
    if (dstAlpha)
        d.rgbAlpha = static_cast<u8>((((255 - a) * d.rgbAlpha) >> 8) + a);
}

inline void OverlayPixel(const TRGBQuad& s, TRGBQuad& d, int a, bool dstAlpha)
{
    ForEachColor(d, s, [a](int dc, int sc) {
        // Dark destinations multiply, bright ones multiply the inverses; both double the product
        // by shifting one bit less. For a = 128 and sc = 200, dc = 100 gives 78 + 49 = 127 and dc
        // = 200 gives 116 + 99 = 215. The terms round down separately, so merging the shifts would
        // change results.
        if (dc <= 127)
            return ((sc * dc * a) >> 15) + (((255 - a) * dc) >> 8);
        return ((a * (255 - (((255 - sc) * (255 - dc)) >> 7))) >> 8) + (((255 - a) * dc) >> 8);
    });
    if (dstAlpha)
        d.rgbAlpha = static_cast<u8>(((255 - a) * d.rgbAlpha + a) >> 8);
}

// Source bytes 127 and 128 are neutral and leave dc as it was. With a = 128 and dc = 100, sc = 200
// adds 18560 / 256 = 72 and gives 172; sc = 0 adds −127, and the clamp stores 0.
inline void LinearLightPixel(const TRGBQuad& s, TRGBQuad& d, int a, bool dstAlpha)
{
    // Division truncates towards zero here, unlike the floors of the other rules.
    ForEachColor(d, s, [a](int dc, int sc) { return Saturate(0, 255, dc + a * (2 * sc - 255) / 256); });
    // The sum cannot pass 255, so the cast loses nothing: a = 128 over alpha 255 gives 128 + 126 =
    // 254.
    if (dstAlpha)
        d.rgbAlpha = static_cast<u8>(a + (((255 - a) * d.rgbAlpha) >> 8));
}

inline void AdditionPixel(const TRGBQuad& s, TRGBQuad& d, int a, bool dstAlpha)
{
    // The destination is not scaled down first, so bright sums can pass 255 and need the clamp.
    ForEachColor(d, s, [a](int dc, int sc) { return std::min(dc + ((sc * a) >> 8), 255); });
    if (dstAlpha)
        d.rgbAlpha = static_cast<u8>(a + ((d.rgbAlpha * (255 - a)) >> 8));
}

template <void (*Pixel)(const TRGBQuad&, TRGBQuad&, int, bool)>
void CopyModeLine(const TRGBQuad* src, TRGBQuad* dst, int count, u8 level, bool dstAlpha)
{
    for (int i = 0; i < count; ++i) {
        const int sA = src[i].rgbAlpha;
        // Only a source alpha of 0 skips the pixel. Alpha 1 at level 255 gives weight 0 and still
        // runs the rule.
        if (sA == 0)
            continue;
        Pixel(src[i], dst[i], (sA * level) >> 8, dstAlpha);
    }
}

template <void (*Pixel)(const TRGBQuad&, TRGBQuad&, int, bool)>
void FillModeLine(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, u8 level, bool dstAlpha)
{
    // The weight is cut to a byte twice, colour × level first and the mask after. With all three
    // at 255 it is 254 and then 253; another grouping could round differently.
    const int colorWeight = (color.rgbAlpha * level) >> 8;
    for (int i = 0; i < count; ++i) {
        const int m = mask[i].rgbAlpha;
        if (m == 0)
            continue;
        Pixel(color, dst[i], (m * colorWeight) >> 8, dstAlpha);
    }
}

}  // namespace

// Both limits must themselves lie in 0..255, because whichever value is returned is narrowed to a
// byte.
std::uint8_t Saturate(int min, int max, int value)
{
    if (value > max)
        return static_cast<u8>(max);
    if (value < min)
        return static_cast<u8>(min);
    return static_cast<u8>(value);
}

// --- Copies ------------------------------------------------------------------

void CopyLineWithTransparencyLevel(const TRGBQuad* src, TRGBQuad* dst, int count, u8 level, bool dstAlpha)
{
    for (int i = 0; i < count; ++i) {
        TRGBQuad& d = dst[i];
        // A fully transparent destination has no visible colour to mix with, so the source pixel
        // is taken as it is, its own alpha included.
        if (dstAlpha && d.rgbAlpha == 0) {
            d = src[i];
            continue;
        }
        // The level is the whole weight; the source's own alpha plays no part in the mix.
        MixColor(d, src[i], level);
        if (dstAlpha)
            d.rgbAlpha = level;
    }
}

void CopyLineWithAlphaChannel(const TRGBQuad* src, TRGBQuad* dst, int count, u8, bool dstAlpha)
{
    for (int i = 0; i < count; ++i) {
        TRGBQuad& d = dst[i];
        const TRGBQuad& s = src[i];
        if (dstAlpha && d.rgbAlpha == 0) {
            d = s;
            continue;
        }
        const int sA = s.rgbAlpha;
        // Alpha 0 skips only the mix; the opaque write below still reaches such a pixel when
        // dstAlpha is false.
        if (sA > 0) {
            MixColor(d, s, sA);
            // The + 1 keeps an opaque destination opaque: sA = 128 over 255 gives 128 + ((127 ×
            // 256) >> 8) = 255.
            d.rgbAlpha = static_cast<u8>(sA + (((255 - sA) * (d.rgbAlpha + 1)) >> 8));
        }
        if (!dstAlpha)
            d.rgbAlpha = 255;
    }
}

// Prepares the source half of Mix256: destination × weight plus the stored product, shifted by 8,
// is the mixed byte. Red and blue share one word as 16-bit halves; the full sum stays at or below
// 65280, so no carry crosses from blue into red. Each output array needs room for count entries.
void PremixPixels(const TRGBQuad* src, int count, std::uint32_t* blueRed, std::uint32_t* green, std::uint32_t* weight)
{
    for (int i = 0; i < count; ++i) {
        // Unsigned on purpose of the shift below: red × a can reach 65025, which would overflow a
        // signed int in the upper half.
        const std::uint32_t a = src[i].rgbAlpha;
        blueRed[i] = (src[i].rgbRed * a) << 16 | src[i].rgbBlue * a;
        green[i] = src[i].rgbGreen * a;
        weight[i] = (256 - a) << 16 | (256 - a);
    }
}

void CopyLineWithAlphaChannelAndTransparencyLevel(const TRGBQuad* src, TRGBQuad* dst, int count, u8 level,
                                                  bool dstAlpha)
{
    for (int i = 0; i < count; ++i) {
        TRGBQuad& d = dst[i];
        const TRGBQuad& s = src[i];
        const int a = (s.rgbAlpha * level) >> 8;
        // Tests the weight, not the source alpha as CopyModeLine does, so alpha 1 at level 255
        // leaves the pixel untouched.
        if (a == 0)
            continue;
        if (dstAlpha && d.rgbAlpha == 0) {
            d = s;
            continue;
        }
        MixColor(d, s, a);
        // Joins the two coverages as sum minus product: a = 128 over alpha 100 gives 45568 >> 8 =
        // 178, and alpha 255 stays 255.
        if (dstAlpha)
            d.rgbAlpha = static_cast<u8>(((d.rgbAlpha + a) * 256 - a * d.rgbAlpha) >> 8);
    }
}

void CopyRect_BlendingLine_Screen(const TRGBQuad* src, TRGBQuad* dst, int count, u8 level, bool dstAlpha)
{
    CopyModeLine<ScreenPixel>(src, dst, count, level, dstAlpha);
}

void CopyRect_BlendingLine_Overlay(const TRGBQuad* src, TRGBQuad* dst, int count, u8 level, bool dstAlpha)
{
    CopyModeLine<OverlayPixel>(src, dst, count, level, dstAlpha);
}

void CopyRect_BlendingLine_LinearLight(const TRGBQuad* src, TRGBQuad* dst, int count, u8 level, bool dstAlpha)
{
    CopyModeLine<LinearLightPixel>(src, dst, count, level, dstAlpha);
}

void CopyRect_BlendingLine_Addition(const TRGBQuad* src, TRGBQuad* dst, int count, u8 level, bool dstAlpha)
{
    CopyModeLine<AdditionPixel>(src, dst, count, level, dstAlpha);
}

void CopyRect_BlendingLine_MaxOpaque(const TRGBQuad* src, TRGBQuad* dst, int count, u8 level, bool dstAlpha)
{
    for (int i = 0; i < count; ++i) {
        const int f = (src[i].rgbAlpha * level) >> 8;
        // The more opaque pixel wins whole, with no mixing, and a tie goes to the source. Alpha
        // 200 at level 128 gives f = 100: a destination alpha of 101 stays, 100 is replaced. The
        // comparison reads the destination alpha even when dstAlpha is false.
        if (dst[i].rgbAlpha > f)
            continue;
        dst[i] = src[i];
        if (dstAlpha)
            dst[i].rgbAlpha = static_cast<u8>(f);
    }
}

// --- Fills -------------------------------------------------------------------

void FillLineFast(TRGBQuad color, const TRGBQuad*, TRGBQuad* dst, int count, u8, bool dstAlpha)
{
    // The colour is a by-value copy, so this change does not reach the caller.
    if (!dstAlpha)
        color.rgbAlpha = 255;
    std::fill_n(dst, count, color);
}

void FillLineWithTransparencyLevel(TRGBQuad color, const TRGBQuad*, TRGBQuad* dst, int count, u8 level,
                                   bool dstAlpha)
{
    const int keep = 255 - level;
    for (int i = 0; i < count; ++i) {
        TRGBQuad& d = dst[i];
        if (dstAlpha && d.rgbAlpha == 0) {
            d = color;
            d.rgbAlpha = level;
            continue;
        }
        // These weights add up to 255, not 256, and the + 255 makes up for it: filling a byte with
        // its own value changes nothing, level 0 keeps dc and level 255 gives exactly c.
        ForEachColor(d, color, [keep, level](int dc, int c) { return (dc * keep + c * level + 255) >> 8; });
        // Alpha can rise to the level but not fall: 200 stays 200 at level 128.
        if (dstAlpha)
            d.rgbAlpha = std::max(d.rgbAlpha, level);
    }
}

void FillLineWithAlphaChannel(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, u8, bool dstAlpha)
{
    for (int i = 0; i < count; ++i) {
        TRGBQuad& d = dst[i];
        const int m = mask[i].rgbAlpha;
        // Full coverage needs its own branch, since MixColor at weight 255 can stop one short of
        // the colour. It also takes over the colour's alpha.
        if (m == 255) {
            d = color;
        } else if (m > 0) {
            if (dstAlpha && d.rgbAlpha == 0) {
                d = color;
                d.rgbAlpha = static_cast<u8>(m);
            } else {
                MixColor(d, color, m);
                // Closes part of the gap to 255, so alpha does not fall: m = 128 over 100 adds
                // (128 × 155) >> 8 = 77 and gives 177.
                d.rgbAlpha = static_cast<u8>(d.rgbAlpha + ((m * (255 - d.rgbAlpha)) >> 8));
            }
        }
        if (!dstAlpha)
            d.rgbAlpha = 255;
    }
}

void FillLineWithAlphaChannelAndTransparencyLevel(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count,
                                                  u8 level, bool dstAlpha)
{
    for (int i = 0; i < count; ++i) {
        TRGBQuad& d = dst[i];
        // The weight ends at 254, so even a full mask at level 255 is mixed: white over an opaque
        // black pixel stores 253.
        const int w = (mask[i].rgbAlpha * level) >> 8;
        if (w == 0)
            continue;
        if (dstAlpha && d.rgbAlpha == 0) {
            d = color;
            d.rgbAlpha = static_cast<u8>(w);
            continue;
        }
        MixColor(d, color, w);
        if (dstAlpha)
            d.rgbAlpha = static_cast<u8>(d.rgbAlpha + ((w * (255 - d.rgbAlpha)) >> 8));
    }
}

void FillRect_BlendingLine_Screen(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, u8 level,
                                  bool dstAlpha)
{
    FillModeLine<ScreenPixel>(color, mask, dst, count, level, dstAlpha);
}

void FillRect_BlendingLine_Overlay(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, u8 level,
                                   bool dstAlpha)
{
    FillModeLine<OverlayPixel>(color, mask, dst, count, level, dstAlpha);
}

void FillRect_BlendingLine_LinearLight(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, u8 level,
                                       bool dstAlpha)
{
    FillModeLine<LinearLightPixel>(color, mask, dst, count, level, dstAlpha);
}

void FillRect_BlendingLine_Addition(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, u8 level,
                                    bool dstAlpha)
{
    FillModeLine<AdditionPixel>(color, mask, dst, count, level, dstAlpha);
}

void FillRect_BlendingLine_MaxOpaque(TRGBQuad color, const TRGBQuad* mask, TRGBQuad* dst, int count, u8 level,
                                     bool dstAlpha)
{
    // The mask weight alone decides; the colour's own alpha takes no part.
    for (int i = 0; i < count; ++i) {
        const int f = (mask[i].rgbAlpha * level) >> 8;
        // A mask of 0 does not skip the pixel: f is then 0, and a destination with alpha 0 still
        // takes the colour.
        if (dst[i].rgbAlpha > f)
            continue;
        dst[i] = color;
        if (dstAlpha)
            dst[i].rgbAlpha = static_cast<u8>(f);
    }
}
