// Sampling shared by the transform workers: source rows, the nearest and the bilinear sample
// of one 16.16 position, and the scaling worker with its scalar reference and fast form.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/Bilinear.h"
#include "engine/Blend.h"
#include "engine/Surface.h"

// Source rows fetched once per call. The row list's storage is handed from view to view on the
// thread, so a repeated transform allocates nothing.
struct TSourceView {
    std::vector<const TRGBQuad*> lines;
    int width = 0;
    int height = 0;

    TSourceView() : lines(std::move(Spare())) { Spare().clear(); }
    ~TSourceView()
    {
        std::vector<const TRGBQuad*>& spare = Spare();
        if (lines.capacity() > spare.capacity())
            spare = std::move(lines);
    }
    TSourceView(const TSourceView&) = delete;
    TSourceView& operator=(const TSourceView&) = delete;

    // False for a missing or empty source.
    bool Load(const ISurfacePtr& source)
    {
        if (!source || source->GetWidth() <= 0 || source->GetHeight() <= 0)
            return false;
        width = source->GetWidth();
        height = source->GetHeight();
        lines.resize(static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            if (!(lines[static_cast<std::size_t>(y)] = source->ConstScanLine(y)))
                return false;
        return true;
    }

private:
    static std::vector<const TRGBQuad*>& Spare()
    {
        thread_local std::vector<const TRGBQuad*> spare;
        return spare;
    }
};

inline std::uint32_t Pack(const TRGBQuad& p)
{
    std::uint32_t v;
    std::memcpy(&v, &p, 4);
    return v;
}

inline void Unpack(std::uint32_t v, TRGBQuad& p)
{
    std::memcpy(static_cast<void*>(&p), &v, 4);
}

inline void SampleNearest(const TSourceView& s, std::uint32_t u, std::uint32_t v, TRGBQuad& d, bool alpha)
{
    // Negative integer parts read as unsigned are far outside.
    const auto ix = static_cast<std::uint32_t>(static_cast<std::int32_t>(u) >> 16);
    const auto iy = static_cast<std::uint32_t>(static_cast<std::int32_t>(v) >> 16);
    if (ix < static_cast<std::uint32_t>(s.width) && iy < static_cast<std::uint32_t>(s.height))
        d = s.lines[iy][ix];
    else
        d.rgbAlpha = 0;
    if (!alpha)
        d.rgbAlpha = 255;
}

// Bilinear sample at integer part (ix, iy) with 7-bit weights; neighbours outside the source
// take the destination pixel's current value. Alpha is written only on a surface with alpha.
inline void SampleSmoothAt(const TSourceView& s, int ix, int iy, std::uint32_t wx, std::uint32_t wy, TRGBQuad& d,
                           bool alpha)
{
    if (ix < -1 || iy < -1 || ix >= s.width || iy >= s.height) {
        if (alpha)
            d.rgbAlpha = 0;
        return;
    }
    std::uint32_t p00, p10, p01, p11;
    if (ix >= 0 && iy >= 0 && ix + 1 < s.width && iy + 1 < s.height) {
        const TRGBQuad* top = s.lines[static_cast<std::size_t>(iy)] + ix;
        const TRGBQuad* bottom = s.lines[static_cast<std::size_t>(iy) + 1] + ix;
        p00 = Pack(top[0]);
        p10 = Pack(top[1]);
        p01 = Pack(bottom[0]);
        p11 = Pack(bottom[1]);
    } else {
        const std::uint32_t own = Pack(d);
        auto at = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < s.width && y < s.height ? Pack(s.lines[static_cast<std::size_t>(y)][x])
                                                                  : own;
        };
        p00 = at(ix, iy);
        p10 = at(ix + 1, iy);
        p01 = at(ix, iy + 1);
        p11 = at(ix + 1, iy + 1);
    }
    std::uint32_t result = BilinearPixel(p00, p10, p01, p11, wx, wy);
    if (!alpha)
        result = (result & 0x00FFFFFFu) | (Pack(d) & 0xFF000000u);
    Unpack(result, d);
}

inline void SampleSmooth(const TSourceView& s, std::uint32_t u, std::uint32_t v, TRGBQuad& d, bool alpha)
{
    // The integer parts are read as signed 16-bit numbers.
    const int ix = static_cast<std::int16_t>(u >> 16), iy = static_cast<std::int16_t>(v >> 16);
    SampleSmoothAt(s, ix, iy, (u & 0xFFFFu) >> 9, (v & 0xFFFFu) >> 9, d, alpha);
}

// Where a scale walk starts along one axis, in 16.16: 0, or the far edge for a mirror (size, not
// size - 1), moved by the offset in source pixels. Wraps in 32 bits like every position.
std::uint32_t ScaleStart(int size, std::int32_t step, double offset);

// Every pixel of a target, rows from the top.
struct TScaleTarget {
    TRGBQuad* const* lines;
    int width;
    int height;
    bool alpha;
};

// The nearest samples of a target row in blocks of `lanes` pixels, planned once per scaled copy: a
// block whose source columns lie within `window` pixels reads them as one vector load from
// `base` and shuffles them into place; any other gathers its columns one by one.
struct TNearestPlan {
    int lanes = 0;
    int window = 0;
    std::vector<std::int32_t> x;      // first target column of each block
    std::vector<std::int32_t> base;   // first source column loaded, or -1 where gathered
    std::vector<std::int32_t> index;  // `lanes` per block: source column minus base (the column when gathered)
};
// Writes every block of the plan: out[x] = src[column] | opaque, as whole 32-bit pixels.
using TNearestBlocks = void (*)(const TRGBQuad* src, const TNearestPlan& plan, TRGBQuad* out, std::uint32_t opaque);
// The routine, lanes and window of a level; nullptr where the level has none.
TNearestBlocks GetNearestBlocks(TCpuLevel level, int& lanes, int& window);
TNearestBlocks NearestBlocksAvx2();
TNearestBlocks NearestBlocksAvx512();

// Target pixel (x, y) samples the source at (u + x × stepX, v + y × stepY), 16.16 wrapping in
// 32 bits. The scalar level samples pixel by pixel and is the reference; the others interpolate
// each source row across once and reuse it for every target row that needs it, with the same bits.
// NOTE: the target must not share pixels with the source unless the level is scalar.
void ScalePixels(TCpuLevel level, const TSourceView& source, const TScaleTarget& target, std::uint32_t u,
                 std::uint32_t v, std::uint32_t stepX, std::uint32_t stepY, bool smooth);
