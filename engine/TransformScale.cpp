// The scaling worker: a per-pixel reference and a fast form that looks up each target column
// once per call and, when smoothing, interpolates each source row across once (separable bilinear);
// without smoothing, the levels with wide vectors shuffle blocks of a row out of one source load.
// Pixels whose neighbours leave the source always go through the reference sampler.
#include "engine/TransformInternal.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "foundation/core/Rounding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint32_t kLow = 0x00FF00FFu;
constexpr std::uint32_t kAlpha = 0xFF000000u;

// a + floor((b - a) × w / 128) on each channel: one bilinear step.
inline std::uint32_t LerpPixel(std::uint32_t a, std::uint32_t b, std::uint32_t w)
{
    return BilinearLerp2(a & kLow, b & kLow, w) | (BilinearLerp2((a >> 8) & kLow, (b >> 8) & kLow, w) << 8);
}

#if defined(__SSE2__)
// The same step on eight 16-bit channels. (b - a) × w stays within ±255 × 127, so the low half of
// the product is exact, and the arithmetic shift floors.
inline __m128i Lerp16(__m128i a, __m128i b, __m128i w)
{
    return _mm_add_epi16(a, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), w), 7));
}
#endif

void ScaleReference(const TSourceView& s, const TScaleTarget& t, std::uint32_t u, std::uint32_t v,
                    std::uint32_t stepX, std::uint32_t stepY, bool smooth)
{
    for (int y = 0; y < t.height; ++y, v += stepY) {
        TRGBQuad* row = t.lines[y];
        std::uint32_t x = u;
        for (int i = 0; i < t.width; ++i, x += stepX) {
            if (smooth)
                SampleSmooth(s, x, v, row[i], t.alpha);
            else
                SampleNearest(s, x, v, row[i], t.alpha);
        }
    }
}

// Target columns whose source columns lie inside, as runs [first, last).
using TRuns = std::vector<std::pair<int, int>>;

// The tables of one scaled copy, kept on the thread so that a repeated copy allocates nothing
// (a copy runs to its end without calling out, so one set serves).
struct TScaleScratch {
    std::vector<std::int32_t> column;
    std::vector<std::uint16_t> weight;
    TRuns runs;
    std::vector<std::uint32_t> rows[2];
    TNearestPlan nearest;
    std::vector<int> restFirst;
};

TScaleScratch& Scratch()
{
    thread_local TScaleScratch scratch;
    return scratch;
}

template <class Inside>
void RunsOf(int count, Inside inside, TRuns& runs)
{
    runs.clear();
    for (int x = 0; x < count;) {
        if (!inside(x)) {
            ++x;
            continue;
        }
        const int first = x;
        while (x < count && inside(x))
            ++x;
        runs.emplace_back(first, x);
    }
}

// Blocks of whole lanes inside each run, planned for the level's routine; the pixels of a run past
// its last block are left to the caller (restFirst: where they start, one per run).
void PlanNearest(TNearestPlan& plan, const TRuns& runs, std::vector<int>& restFirst, std::uint32_t u0,
                 std::uint32_t stepX, int sourceWidth)
{
    plan.x.clear();
    plan.base.clear();
    plan.index.clear();
    restFirst.clear();
    const auto column = [&](int x) {
        return static_cast<std::int32_t>(u0 + static_cast<std::uint32_t>(x) * stepX) >> 16;
    };
    for (const auto& [first, last] : runs) {
        int x = first;
        for (; plan.lanes > 0 && x + plan.lanes <= last; x += plan.lanes) {
            std::int32_t lo = column(x), hi = lo;
            for (int k = 1; k < plan.lanes; ++k) {
                lo = std::min(lo, column(x + k));
                hi = std::max(hi, column(x + k));
            }
            // The window loaded never leaves the row.
            const std::int32_t base =
                hi - lo < plan.window && sourceWidth >= plan.window ? std::min(lo, sourceWidth - plan.window) : -1;
            plan.x.push_back(x);
            plan.base.push_back(base);
            for (int k = 0; k < plan.lanes; ++k)
                plan.index.push_back(column(x + k) - std::max(base, 0));
        }
        restFirst.push_back(x);
    }
}

void ScaleNearestFast(TCpuLevel level, const TSourceView& s, const TScaleTarget& t, std::uint32_t u,
                      std::uint32_t v, std::uint32_t stepX, std::uint32_t stepY)
{
    // The columns inside the source, as runs; within a run the source column is worked out as
    // it goes, with the same bits as SampleNearest.
    const std::uint32_t u0 = u;
    const auto inside = [&](int x) {
        const auto ix = static_cast<std::uint32_t>(static_cast<std::int32_t>(u0 + static_cast<std::uint32_t>(x) * stepX) >> 16);
        return ix < static_cast<std::uint32_t>(s.width);
    };
    TScaleScratch& scratch = Scratch();
    TRuns& runs = scratch.runs;
    RunsOf(t.width, inside, runs);
    TNearestPlan& plan = scratch.nearest;
    const TNearestBlocks blocks = GetNearestBlocks(level, plan.lanes, plan.window);
    PlanNearest(plan, runs, scratch.restFirst, u0, stepX, s.width);
    const bool wholeRow = runs.size() == 1 && runs[0] == std::pair{0, t.width};
    const std::uint32_t opaque = t.alpha ? 0 : kAlpha;
    // A pixel outside the source keeps its colour; its alpha becomes 0, or 255 without an alpha channel.
    const std::uint8_t outsideAlpha = t.alpha ? 0 : 255;

    // A target row made wholly of one source row can be repeated by the next row on that source row.
    std::int64_t repeatable = -1;
    for (int y = 0; y < t.height; ++y, v += stepY) {
        TRGBQuad* d = t.lines[y];
        const auto iy = static_cast<std::uint32_t>(static_cast<std::int32_t>(v) >> 16);
        if (iy >= static_cast<std::uint32_t>(s.height)) {
            for (int x = 0; x < t.width; ++x)
                d[x].rgbAlpha = outsideAlpha;
            repeatable = -1;
            continue;
        }
        if (iy == repeatable) {
            std::memcpy(static_cast<void*>(d), t.lines[y - 1], static_cast<std::size_t>(t.width) * sizeof(TRGBQuad));
            continue;
        }
        if (blocks && !plan.x.empty())
            blocks(s.lines[iy], plan, d, opaque);
        // Whole 32-bit pixels: the rows as bytes, each pixel read and written as one word.
        const auto* __restrict src = reinterpret_cast<const unsigned char*>(s.lines[iy]);
        auto* __restrict out = reinterpret_cast<unsigned char*>(d);
        int x = 0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const int first = runs[r].first, last = runs[r].second;
            for (; x < first; ++x)
                d[x].rgbAlpha = outsideAlpha;
            x = scratch.restFirst[r];
            std::uint32_t ux = u0 + static_cast<std::uint32_t>(x) * stepX;
            for (; x < last; ++x, ux += stepX) {
                std::uint32_t pixel;
                std::memcpy(&pixel, src + static_cast<std::size_t>(static_cast<std::int32_t>(ux) >> 16) * 4, 4);
                pixel |= opaque;
                std::memcpy(out + static_cast<std::size_t>(x) * 4, &pixel, 4);
            }
        }
        for (; x < t.width; ++x)
            d[x].rgbAlpha = outsideAlpha;
        repeatable = wholeRow ? static_cast<std::int64_t>(iy) : -1;
    }
}

// Source rows interpolated across for the target's columns; keeps the last two.
class TSmoothRows {
public:
    TSmoothRows(const TSourceView& s, int width, std::uint32_t u, std::uint32_t stepX)
        : m_source(s), m_column(Scratch().column), m_weight(Scratch().weight), m_runs(Scratch().runs),
          m_rows(Scratch().rows)
    {
        m_column.assign(static_cast<std::size_t>(width), 0);
        m_weight.assign(static_cast<std::size_t>(width) * 4, 0);
        for (int x = 0; x < width; ++x, u += stepX) {
            m_column[static_cast<std::size_t>(x)] = static_cast<std::int16_t>(u >> 16);
            const auto w = static_cast<std::uint16_t>((u & 0xFFFFu) >> 9);
            for (int c = 0; c < 4; ++c)
                m_weight[static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(c)] = w;
        }
        RunsOf(width, [&](int x) {
            const int ix = m_column[static_cast<std::size_t>(x)];
            return ix >= 0 && ix + 1 < s.width;
        }, m_runs);
        for (int i = 0; i < 2; ++i)
            m_rows[i].assign(static_cast<std::size_t>(width), 0);
    }

    const TRuns& Runs() const { return m_runs; }

    // Row `row` across, computed unless cached; never evicts row `keep`.
    const std::uint32_t* Row(int row, int keep)
    {
        for (int i = 0; i < 2; ++i)
            if (m_tag[i] == row)
                return m_rows[i].data();
        const int slot = m_tag[0] == keep ? 1 : 0;
        Interpolate(m_source.lines[static_cast<std::size_t>(row)], m_rows[slot].data());
        m_tag[slot] = row;
        return m_rows[slot].data();
    }

private:
    void Interpolate(const TRGBQuad* src, std::uint32_t* out) const
    {
        for (const auto& [first, last] : m_runs) {
            int x = first;
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            auto pair = [&](int i) {
                return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + m_column[static_cast<std::size_t>(i)]));
            };
            for (; x + 4 <= last; x += 4) {
                // (left, right) neighbour pairs of four columns, split into the lefts and the rights.
                const __m128 p01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(x), pair(x + 1)));
                const __m128 p23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(x + 2), pair(x + 3)));
                const __m128i left = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
                const __m128i right = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
                const auto* w = reinterpret_cast<const __m128i*>(m_weight.data() + static_cast<std::size_t>(x) * 4);
                const __m128i lo = Lerp16(_mm_unpacklo_epi8(left, zero), _mm_unpacklo_epi8(right, zero),
                                          _mm_loadu_si128(w));
                const __m128i hi = Lerp16(_mm_unpackhi_epi8(left, zero), _mm_unpackhi_epi8(right, zero),
                                          _mm_loadu_si128(w + 1));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
            }
#endif
            for (; x < last; ++x) {
                const TRGBQuad* p = src + m_column[static_cast<std::size_t>(x)];
                out[x] = LerpPixel(Pack(p[0]), Pack(p[1]), m_weight[static_cast<std::size_t>(x) * 4]);
            }
        }
    }

    const TSourceView& m_source;
    std::vector<std::int32_t>& m_column;   // left neighbour of each target column
    std::vector<std::uint16_t>& m_weight;  // its 7-bit weight, once per channel
    TRuns& m_runs;                         // columns with both neighbours inside
    std::vector<std::uint32_t>* m_rows;    // two rows
    int m_tag[2] = {INT_MIN, INT_MIN};
};

// Blends two interpolated rows into the target; without an alpha channel the target keeps its alpha.
void BlendRows(const std::uint32_t* top, const std::uint32_t* bottom, TRGBQuad* d, int count, std::uint32_t wy,
               bool alpha)
{
    const std::uint32_t keep = alpha ? 0 : kAlpha;
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i w = _mm_set1_epi16(static_cast<short>(wy));
    const __m128i keepMask = _mm_set1_epi32(static_cast<int>(keep));
    for (; x + 4 <= count; x += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x));
        const __m128i lo = Lerp16(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero), w);
        const __m128i hi = Lerp16(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero), w);
        auto* out = reinterpret_cast<__m128i*>(d + x);
        const __m128i kept = _mm_and_si128(keepMask, _mm_loadu_si128(out));
        _mm_storeu_si128(out, _mm_or_si128(_mm_andnot_si128(keepMask, _mm_packus_epi16(lo, hi)), kept));
    }
#endif
    for (; x < count; ++x)
        Unpack((LerpPixel(top[x], bottom[x], wy) & ~keep) | (Pack(d[x]) & keep), d[x]);
}

void ScaleSmoothFast(const TSourceView& s, const TScaleTarget& t, std::uint32_t u, std::uint32_t v,
                     std::uint32_t stepX, std::uint32_t stepY)
{
    TSmoothRows rows(s, t.width, u, stepX);
    for (int y = 0; y < t.height; ++y, v += stepY) {
        TRGBQuad* d = t.lines[y];
        const int iy = static_cast<std::int16_t>(v >> 16);
        const bool rowInside = iy >= 0 && iy + 1 < s.height;
        int x = 0;
        if (rowInside) {
            const std::uint32_t* top = rows.Row(iy, iy + 1);
            const std::uint32_t* bottom = rows.Row(iy + 1, iy);
            const std::uint32_t wy = (v & 0xFFFFu) >> 9;
            for (const auto& [first, last] : rows.Runs()) {
                for (; x < first; ++x)
                    SampleSmooth(s, u + static_cast<std::uint32_t>(x) * stepX, v, d[x], t.alpha);
                BlendRows(top + first, bottom + first, d + first, last - first, wy, t.alpha);
                x = last;
            }
        }
        for (; x < t.width; ++x)
            SampleSmooth(s, u + static_cast<std::uint32_t>(x) * stepX, v, d[x], t.alpha);
    }
}

}  // namespace

std::uint32_t ScaleStart(int size, std::int32_t step, double offset)
{
    const std::uint64_t start = step < 1 ? 65536ULL * static_cast<std::uint32_t>(size) : 0;
    return static_cast<std::uint32_t>(start + static_cast<std::uint64_t>(RoundHalfEven(offset * 65536)));
}

void ScalePixels(TCpuLevel level, const TSourceView& source, const TScaleTarget& target, std::uint32_t u,
                 std::uint32_t v, std::uint32_t stepX, std::uint32_t stepY, bool smooth)
{
    if (level == TCpuLevel::Scalar)
        ScaleReference(source, target, u, v, stepX, stepY, smooth);
    else if (smooth)
        ScaleSmoothFast(source, target, u, v, stepX, stepY);
    else
        ScaleNearestFast(level, source, target, u, v, stepX, stepY);
}

TNearestBlocks GetNearestBlocks(TCpuLevel level, int& lanes, int& window)
{
    switch (level) {
    case TCpuLevel::Avx512:
        lanes = 16;
        window = 32;
        return NearestBlocksAvx512();
    case TCpuLevel::Avx2:
        lanes = window = 8;
        return NearestBlocksAvx2();
    default:
        lanes = window = 0;
        return nullptr;
    }
}
