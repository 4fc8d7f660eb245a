// Resampling operations of TSurface: rotation, scaling and mirroring, placement at
// fractional positions, and copies gated by a mask. None of them blends.
#include "engine/Surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/TransformInternal.h"
#include "foundation/core/Rounding.h"

namespace {

// The step of a scale factor, trunc(65536 / scale), held in 32 bits; false when the scale is 0 or
// not a number (no step exists and nothing is drawn).
bool StepOfScale(double scale, std::int32_t& step)
{
    // A NaN scale gets past the first test, because NaN != 0 is true, so it needs the second one.
    if (!(scale != 0) || std::isnan(scale))
        return false;
    // The step is how far the source position moves for one target pixel: scale 2 gives 32768,
    // half a source pixel, and scale -1 gives -65536, one pixel backwards. A tiny scale such as
    // 0.00001 gives about 6.5 billion, which the clamp brings into range because the cast would
    // otherwise be undefined.
    const double q = std::trunc(65536.0 / scale);
    step = static_cast<std::int32_t>(std::clamp(q, -2147483647.0, 2147483647.0));
    return true;
}

// 16.16 positions wrap in 32 bits, as the fixed-point arithmetic always has; unsigned keeps that defined.
std::uint32_t Fixed(std::int64_t value)
{
    // A negative position keeps its meaning: -65536 becomes 0xFFFF0000, whose upper half the
    // samplers read back as -1.
    return static_cast<std::uint32_t>(value);
}

std::int64_t RoundFixed(double value)
{
    return RoundHalfEven(value);
}

std::int64_t TruncClamped(double value)
{
    // NaN would pass through the clamp into an undefined cast. The 1e15 bound leaves room in 64
    // bits for the pivot and margin added later.
    if (std::isnan(value))
        return 0;
    return static_cast<std::int64_t>(std::clamp(std::trunc(value), -1e15, 1e15));
}

// Smooth row whose source rows iy and iy + 1 both exist: pixels with both columns inside skip the
// neighbour checks. Same results as SampleSmooth.
void WalkSmoothInteriorRow(const TSourceView& s, TRGBQuad* row, int count, std::uint32_t u, std::uint32_t v,
                           std::uint32_t du, bool alpha)
{
    const int iy = static_cast<std::int16_t>(v >> 16);
    // Keeps the top 7 of the 16 fraction bits, so weights run from 0 to 127; half a pixel, 0x8000,
    // becomes 64. It holds for the whole row because v does not move.
    const std::uint32_t wy = (v & 0xFFFFu) >> 9;
    const TRGBQuad* top = s.lines[static_cast<std::size_t>(iy)];
    const TRGBQuad* bottom = s.lines[static_cast<std::size_t>(iy) + 1];
    // The bits taken from the target instead of the sample: none with an alpha channel, the alpha
    // byte without one.
    const std::uint32_t keepMask = alpha ? 0 : 0xFF000000u;
    for (int i = 0; i < count; ++i, u += du) {
        const int ix = static_cast<std::int16_t>(u >> 16);
        // In a source 10 wide, columns 0 to 8 have a right neighbour; -1 and 9 have only one
        // neighbour inside and need SampleSmooth, which puts the target's own pixel in place of
        // the other.
        if (ix < 0 || ix + 1 >= s.width) {
            SampleSmooth(s, u, v, row[i], alpha);
            continue;
        }
        const std::uint32_t blended = BilinearPixel(Pack(top[ix]), Pack(top[ix + 1]), Pack(bottom[ix]),
                                                    Pack(bottom[ix + 1]), (u & 0xFFFFu) >> 9, wy);
        const std::uint32_t result = (blended & ~keepMask) | (Pack(row[i]) & keepMask);
        std::memcpy(static_cast<void*>(&row[i]), &result, 4);
    }
}

// The sampler is picked at compile time so that the loop does not test it for each pixel. This
// form serves slanted rows, where v moves along with u.
template <bool Smooth>
void WalkRow(const TSourceView& s, TRGBQuad* row, int count, std::uint32_t u, std::uint32_t v, std::uint32_t du,
             std::uint32_t dv, bool alpha)
{
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        if constexpr (Smooth)
            SampleSmooth(s, u, v, row[i], alpha);
        else
            SampleNearest(s, u, v, row[i], alpha);
    }
}

void WalkRow(bool smooth, const TSourceView& s, TRGBQuad* row, int count, std::uint32_t u, std::uint32_t v,
             std::uint32_t du, std::uint32_t dv, bool alpha)
{
    const int iy = static_cast<std::int16_t>(v >> 16);
    // Only with dv 0 does the row stay between the same two source rows, and both must exist: at
    // the last source row iy + 1 would index past the row list.
    if (smooth && dv == 0 && iy >= 0 && iy + 1 < s.height)
        WalkSmoothInteriorRow(s, row, count, u, v, du, alpha);
    else if (smooth)
        WalkRow<true>(s, row, count, u, v, du, dv, alpha);
    else
        WalkRow<false>(s, row, count, u, v, du, dv, alpha);
}

bool IsRightAngle(double angle)
{
    // Compared exactly and without reducing the angle: 360 and -90 do not count, and Rotate then
    // leaves the requested smoothing on.
    return angle == 0 || angle == 90 || angle == 180 || angle == 270;
}

}  // namespace

// Equal positive scales go to Transform, which visits only a box around the turned picture;
// unequal or negative ones go to TransformRotateAndScale, which visits the whole surface. The
// result is true even when nothing was drawn.
bool TSurface::Rotate(const ISurfacePtr& source, TPoint pivot, double angle, bool smooth, double scaleX,
                      double scaleY, double offsetX, double offsetY)
{
    // The workers write through m_lines without counting a change, so it is counted here, before
    // any of them runs; otherwise premixed planes of the old pixels would still pass as current.
    Touch();
    const long double theta = static_cast<long double>(angle) * 3.14159265358979323846264338327950288L / 180;
    const double sinA = static_cast<double>(std::sin(theta)), cosA = static_cast<double>(std::cos(theta));
    const bool noOffset = offsetX == 0 && offsetY == 0;
    if (scaleX == scaleY && scaleX > 0) {
        // At scale 1 and a right angle without offset, each target pixel lands on a whole source
        // position, so nearest sampling reproduces the pixels and smoothing is switched off.
        const bool exact = scaleX == 1 && noOffset && IsRightAngle(angle);
        Transform(source, pivot, sinA, cosA, scaleX, smooth && !exact, offsetX, offsetY);
        return true;
    }
    std::int32_t stepX, stepY;
    if (!StepOfScale(scaleX, stepX) || !StepOfScale(scaleY, stepY))
        return true;
    const bool exact = std::fabs(scaleX) == 1 && std::fabs(scaleY) == 1 && noOffset && IsRightAngle(angle);
    TransformRotateAndScale(source, pivot, sinA, cosA, stepX, stepY, smooth && !exact, offsetX, offsetY);
    return true;
}

// Works backwards from target to source: for each target pixel in the box it computes the source
// position to sample, so the result has no holes. Target pixels outside the box are not touched.
void TSurface::Transform(const ISurfacePtr& source, TPoint pivot, double sinA, double cosA, double scale,
                         bool smooth, double offsetX, double offsetY)
{
    TSourceView view;
    std::int32_t k;
    if (!HasPixels() || !view.Load(source) || !StepOfScale(scale, k))
        return;

    // The scaled picture centred in this surface, turned about the pivot, bounds the work.
    const double scaledW = scale * view.width, scaledH = scale * view.height;
    // A picture 40 wide at scale 2 on a surface 100 wide spans 10 to 89.
    const double left = (m_width - scaledW) / 2, top = (m_height - scaledH) / 2;
    const double right = left + scaledW - 1, bottom = top + scaledH - 1;
    std::int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (double cx : {left, right})
        for (double cy : {top, bottom}) {
            const double dx = cx - pivot.X, dy = cy - pivot.Y;
            const std::int64_t x = pivot.X + TruncClamped(cosA * dx - sinA * dy);
            const std::int64_t y = pivot.Y + TruncClamped(cosA * dy + sinA * dx);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    // TruncClamped can pull a corner almost a pixel towards the pivot, which the margin of 2 makes
    // up for. Clipping to the surface keeps the row pointers and counts below valid.
    const std::int64_t x0 = std::max<std::int64_t>(minX - 2, 0), x1 = std::min<std::int64_t>(maxX + 2, m_width - 1);
    const std::int64_t y0 = std::max<std::int64_t>(minY - 2, 0), y1 = std::min<std::int64_t>(maxY + 2, m_height - 1);
    if (x0 > x1 || y0 > y1)
        return;

    // One target pixel to the right moves the source position by b across and a down; one row down
    // moves it by -a across and b down. At 90 degrees and scale 1, a is 65536 and b is 0, so the
    // pixel right of the pivot reads the one below it in the source.
    const std::int64_t a = RoundFixed(sinA * k), b = RoundFixed(cosA * k);
    const std::int64_t oX = RoundFixed(offsetX * 65536), oY = RoundFixed(offsetY * 65536);
    for (std::int64_t y = y0; y <= y1; ++y) {
        // Each row starts from the pivot again in 64 bits, and only the finished position is
        // wrapped to 32.
        const std::int64_t u = 65536LL * pivot.X + b * (x0 - pivot.X) - a * (y - pivot.Y) + oX;
        const std::int64_t v = 65536LL * pivot.Y + a * (x0 - pivot.X) + b * (y - pivot.Y) + oY;
        WalkRow(smooth, view, m_lines[static_cast<std::size_t>(y)] + x0, static_cast<int>(x1 - x0 + 1), Fixed(u),
                Fixed(v), Fixed(b), Fixed(a), m_alphaChannel);
    }
}

// Visits every pixel of the surface, with a separate step for each source axis. With an alpha
// channel, pixels that fall outside the source get alpha 0.
void TSurface::TransformRotateAndScale(const ISurfacePtr& source, TPoint pivot, double sinA, double cosA,
                                       std::int32_t stepX, std::int32_t stepY, bool smooth, double offsetX,
                                       double offsetY)
{
    TSourceView view;
    if (!HasPixels() || !view.Load(source))
        return;
    const double cx = pivot.X, cy = pivot.Y, kx = stepX, ky = stepY;
    const std::int64_t oX = RoundFixed(offsetX * 65536), oY = RoundFixed(offsetY * 65536);
    const std::int64_t du = RoundFixed(kx * cosA), dv = RoundFixed(ky * sinA);
    for (int y = 0; y < m_height; ++y) {
        // This is the position at target column 0. Adding cx steps of du brings row cy back to the
        // pivot, up to rounding, plus the offset. Each row rounds its own products, so no error
        // builds up from row to row.
        const std::int64_t u = 65536LL * pivot.X - RoundFixed(cx * cosA * kx) + RoundFixed((cy - y) * sinA * kx) + oX;
        const std::int64_t v = 65536LL * pivot.Y - RoundFixed(cx * sinA * ky) - RoundFixed((cy - y) * cosA * ky) + oY;
        WalkRow(smooth, view, m_lines[static_cast<std::size_t>(y)], m_width, Fixed(u), Fixed(v), Fixed(du), Fixed(dv),
                m_alphaChannel);
    }
}

bool TSurface::Scale(const ISurfacePtr& source, bool smooth, double scaleX, double scaleY, double offsetX,
                     double offsetY)
{
    Touch();
    std::int32_t stepX, stepY;
    if (!StepOfScale(scaleX, stepX) || !StepOfScale(scaleY, stepY))
        return true;
    // Plain copies and 1:1 mirrors need no interpolation; an offset, even a whole one, leaves the
    // requested smoothing on.
    const bool exact = std::fabs(scaleX) == 1 && std::fabs(scaleY) == 1 && offsetX == 0 && offsetY == 0;
    TransformScale(source, stepX, stepY, smooth && !exact, offsetX, offsetY);
    return true;
}

void TSurface::TransformScale(const ISurfacePtr& source, std::int32_t stepX, std::int32_t stepY, bool smooth,
                              double offsetX, double offsetY)
{
    TSourceView view;
    if (!HasPixels() || !view.Load(source))
        return;
    const TScaleTarget target{m_lines.data(), m_width, m_height, m_alphaChannel};
    // The fast form reads source rows after target rows were written: a surface scaled onto
    // itself takes the reference, which reads each source pixel when it is needed.
    const TCpuLevel level = view.lines[0] == m_lines[0] ? TCpuLevel::Scalar : ActiveCpuLevel();
    // A mirror starts at the far edge: with a source 10 wide and scale -1, target column 0 is at
    // 10, outside the source, and column 1 reads source column 9.
    ScalePixels(level, view, target, ScaleStart(view.width, stepX, offsetX), ScaleStart(view.height, stepY, offsetY),
                static_cast<std::uint32_t>(stepX), static_cast<std::uint32_t>(stepY), smooth);
}

// Whole positions are copied as plain rows. A fractional position with both floors at 0 is
// resampled straight into this surface; any other is resampled into a scratch surface, which is
// then copied to its whole position.
bool TSurface::SmoothCopyRect(const ISurfacePtr& source, double x, double y)
{
    Touch();
    if (!std::isfinite(x) || !std::isfinite(y) || !source || source->GetWidth() <= 0 || source->GetHeight() <= 0)
        return true;
    if (x == std::trunc(x) && y == std::trunc(y)) {
        BltWhole(source, static_cast<std::int64_t>(std::clamp(x, -1e15, 1e15)),
                 static_cast<std::int64_t>(std::clamp(y, -1e15, 1e15)));
        return true;
    }
    // Split at the floor so that the fraction is in [0, 1) on both sides of zero.
    const double wholeX = std::floor(x), wholeY = std::floor(y);
    if (wholeX != 0 || wholeY != 0) {
        // The resampled picture takes one column and one row more than the source, so 3 extra
        // leave a transparent rest. Its borders mix with the scratch's transparent black, and the
        // final copy overwrites the target with the entire scratch.
        auto scratch = std::make_shared<TSurface>();
        scratch->SetSize(source->GetWidth() + 3, source->GetHeight() + 3);
        scratch->SetAlphaChannel(m_alphaChannel);
        scratch->SmoothCopyRect(source, x - wholeX, y - wholeY);
        BltWhole(scratch, static_cast<std::int64_t>(std::clamp(wholeX, -1e15, 1e15)),
                 static_cast<std::int64_t>(std::clamp(wholeY, -1e15, 1e15)));
        return true;
    }
    TransformSmoothCopy(source, x, y);
    return true;
}

// Expects x and y from 0 up to 1. Target column i mixes source columns i - 1 and i, and the rows
// likewise.
void TSurface::TransformSmoothCopy(const ISurfacePtr& source, double x, double y)
{
    TSourceView view;
    if (!HasPixels() || !view.Load(source))
        return;
    // A fraction that rounds up to a whole pixel weighs the left neighbour fully.
    const std::int64_t fX = std::min<std::int64_t>(RoundFixed(x * 65536), 65535);
    const std::int64_t fY = std::min<std::int64_t>(RoundFixed(y * 65536), 65535);
    // The weight belongs to column i: x = 0.25 gives fX 16384, then 49151 >> 9 = 95, so column i
    // counts 95/128 and column i - 1 the other 33/128. A fraction of 0 gives 127, not 128.
    const auto wx = static_cast<std::uint32_t>(((65535 - fX) & 0xFFFF) >> 9);
    const auto wy = static_cast<std::uint32_t>(((65535 - fY) & 0xFFFF) >> 9);
    for (int j = 0; j < m_height; ++j) {
        TRGBQuad* row = m_lines[static_cast<std::size_t>(j)];
        for (int i = 0; i < m_width; ++i)
            SampleSmoothAt(view, i - 1, j - 1, wx, wy, row[i], m_alphaChannel);
    }
}

void TSurface::BltWhole(const ISurfacePtr& source, std::int64_t x, std::int64_t y)
{
    if (!HasPixels() || !source || x >= m_width || y >= m_height)
        return;
    const std::int64_t w = source->GetWidth(), h = source->GetHeight();
    if (x + w <= 0 || y + h <= 0)
        return;
    // The tests above leave x between -w and m_width, and y likewise, so narrowing to 32 bits
    // loses nothing.
    TRect src = Rect(0, 0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h));
    TRect dst = Rect(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(x + w),
                     static_cast<std::int32_t>(y + h));
    if (!GetCopyRect(src.Right, src.Bottom, src, dst))
        return;
    // Rows are copied as they are, alpha included. The source may be this surface, where a row can
    // overlap itself, hence memmove.
    for (int row = 0; row < src.Bottom - src.Top; ++row)
        std::memmove(m_lines[static_cast<std::size_t>(dst.Top + row)] + dst.Left,
                     source->ConstScanLine(src.Top + row) + src.Left,
                     static_cast<std::size_t>(src.Right - src.Left) * sizeof(TRGBQuad));
}

bool TSurface::CopyRectWithMask(const ISurfacePtr& source, const TRect& srcRect, const ISurfacePtr& mask,
                                const TRect& maskRect, const TRect& dstRect)
{
    Touch();
    if (!source || !mask || !HasPixels())
        return false;
    TRect src = srcRect, msk = maskRect, dst = dstRect;
    // Both pairs share dst, and settling the mask can change it, so the source is settled a second
    // time against the new dst.
    if (!GetCopyRect(source->GetWidth(), source->GetHeight(), src, dst) ||
        !GetCopyRect(mask->GetWidth(), mask->GetHeight(), msk, dst) ||
        !GetCopyRect(source->GetWidth(), source->GetHeight(), src, dst))
        return false;
    // The walk never leaves any of the three settled rectangles.
    const int w = std::min({msk.Right - msk.Left, src.Right - src.Left, dst.Right - dst.Left});
    const int h = std::min({msk.Bottom - msk.Top, src.Bottom - src.Top, dst.Bottom - dst.Top});
    for (int row = 0; row < h; ++row) {
        const TRGBQuad* m = mask->ConstScanLine(msk.Top + row) + msk.Left;
        const TRGBQuad* s = source->ConstScanLine(src.Top + row) + src.Left;
        TRGBQuad* d = m_lines[static_cast<std::size_t>(dst.Top + row)] + dst.Left;
        for (int i = 0; i < w; ++i) {
            // The mask is a switch, not a weight: alpha 1 lets the pixel through just as 255 does.
            if (m[i].rgbAlpha == 0)
                continue;
            d[i] = s[i];
            if (!m_alphaChannel)
                d[i].rgbAlpha = 255;
        }
    }
    // True once the rectangles are settled, even if the mask held back every pixel.
    return true;
}
