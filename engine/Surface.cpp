// Surfaces: pixel store, clipping, and the dispatch of copies and fills to the row
// routines of Blend.h. Transforms are in SurfaceTransform.cpp.
#include "engine/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "engine/Blend.h"
#include "foundation/core/Error.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Strings.h"

namespace {

// Both edges inclusive, unlike the half-open rectangles of copies and fills.
bool PtInRectInclusive(const TRect& r, std::int32_t x, std::int32_t y)
{
    return r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom;
}

// Rectangles in 64 bits while clipping, so that far-out coordinates cannot overflow.
struct TRect64 {
    std::int64_t Left, Top, Right, Bottom;
};

TRect64 Widen(const TRect& r)
{
    return TRect64{r.Left, r.Top, r.Right, r.Bottom};
}

}  // namespace

// --- Rectangles and regions ---------------------------------------------------

bool IntersectRects(const TRect& a, const TRect& b, TRect& r)
{
    // Right and bottom edges are exclusive: 0..10 and 10..20 give Left 10 and Right 10, which
    // counts as no overlap. When the horizontal test fails, r already has new Left and Right but
    // its old Top and Bottom, so r means something only after true.
    r.Left = std::max(a.Left, b.Left);
    r.Right = std::min(a.Right, b.Right);
    if (r.Left >= r.Right)
        return false;
    r.Top = std::max(a.Top, b.Top);
    r.Bottom = std::min(a.Bottom, b.Bottom);
    return r.Top < r.Bottom;
}

bool GetBoundingRect(const TRect& a, const TRect& b, TRect& r)
{
    // The smallest rectangle around both, including area that neither covers. The inputs are not
    // tested for being empty, just the result, so an empty rectangle lying far off still stretches
    // the box.
    r.Left = std::min(a.Left, b.Left);
    r.Right = std::max(a.Right, b.Right);
    if (r.Left >= r.Right)
        return false;
    r.Top = std::min(a.Top, b.Top);
    r.Bottom = std::max(a.Bottom, b.Bottom);
    return r.Top < r.Bottom;
}

void TRegion::AddAndCombine(const TRect& r)
{
    // Swallows each stored rectangle that overlaps the new one and grows to the bounds of both.
    // With 0..10 and 20..30 stored side by side, adding 5..25 first takes in 20..30 and becomes
    // 5..30, then takes in 0..10 and becomes 0..30. The outer loop runs again after any merge
    // because the grown box may reach a rectangle already passed over. Rectangles added this way
    // do not overlap one another, so a blend run once per rectangle does not touch a pixel twice.
    TRect combined = r;
    bool changed;
    do {
        changed = false;
        // Downwards, so that deleting position i leaves the positions still to visit in place.
        for (std::size_t i = m_rects.size(); i-- > 0;) {
            TRect overlap = combined, bounds;
            if (IntersectRects(combined, m_rects[i], overlap) && GetBoundingRect(combined, m_rects[i], bounds)) {
                m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(i));
                combined = bounds;
                changed = true;
            }
        }
    } while (changed);
    Add(combined);
}

std::unique_ptr<TRegion> TRegion::Intersect(const TRect& r) const
{
    // Created at the first overlap, so the result is null, not an empty region, when nothing
    // overlaps.
    std::unique_ptr<TRegion> result;
    for (const TRect& q : m_rects) {
        TRect overlap;
        if (!IntersectRects(q, r, overlap))
            continue;
        if (!result)
            result = std::make_unique<TRegion>();
        result->Add(overlap);
    }
    return result;
}

// --- Pixel store --------------------------------------------------------------

void TSurface::TFreePixels::operator()(TRGBQuad* p) const
{
    // Matches the calloc in SetSize; the two must change together.
    std::free(p);
}

void TSurface::SetSize(std::int32_t width, std::int32_t height)
{
    // The old pixels are not carried over, even when the size stays the same. The row pointers and
    // the premixed planes go with them, since both were made from the old buffer. Negative sizes
    // count as 0.
    Touch();
    m_premixed.reset();
    m_pixels.reset();
    m_lines.clear();
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    if (m_width == 0 || m_height == 0)
        return;
    std::size_t count = 0;
    TRGBQuad* pixels = nullptr;
    // Two guards before allocating: the product must fit size_t, and the count times the pixel
    // size must fit PTRDIFF_MAX, so that pointer differences within the buffer stay valid. The
    // memory from calloc starts with all channels zero, alpha included.
    if (!__builtin_mul_overflow(static_cast<std::size_t>(m_width), static_cast<std::size_t>(m_height), &count) &&
        count <= static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(TRGBQuad))
        pixels = static_cast<TRGBQuad*>(std::calloc(count, sizeof(TRGBQuad)));
    if (!pixels) {
        // Too large to hold: the surface stays empty rather than half made.
        m_width = m_height = 0;
        return;
    }
    m_pixels.reset(pixels);
    // Rows lie one after another without padding: at width 100, row 3 starts at pixel 300. Clear
    // relies on this for its single memset, and CopyRectOnce when it passes the width as the
    // distance between rows.
    m_lines.resize(static_cast<std::size_t>(m_height));
    for (std::size_t y = 0; y < m_lines.size(); ++y)
        m_lines[y] = pixels + y * static_cast<std::size_t>(m_width);
}

TRGBQuad* TSurface::ScanLine(std::int32_t y) const
{
    // Touch runs when the writable row is asked for, not when it is written. Code that only reads
    // should use ConstScanLine, which leaves the surface's state alone.
    Touch();
    return Line(y);
}

const TRGBQuad* TSurface::ConstScanLine(std::int32_t y) const
{
    return Line(y);
}

TRGBQuad* TSurface::Line(std::int32_t y) const
{
    // A row outside the surface, or any row of a surface without pixels, gives null, so callers
    // must test the pointer before adding a column to it.
    if (!HasPixels() || y < 0 || y >= m_height)
        return nullptr;
    return m_lines[static_cast<std::size_t>(y)];
}

TRGBQuad TSurface::GetPixel(std::int32_t x, std::int32_t y) const
{
    if (!HasPixels() || x < 0 || x >= m_width || y < 0 || y >= m_height)
        return TRGBQuad{};
    return m_lines[static_cast<std::size_t>(y)][x];
}

void TSurface::SetPixel(std::int32_t x, std::int32_t y, TRGBQuad color)
{
    Touch();
    if (!HasPixels() || x < 0 || x >= m_width || y < 0 || y >= m_height)
        return;
    if (m_clip && !PtInRectInclusive(m_clipRect, x, y))
        return;
    // Keeps a written pixel opaque on a surface without an alpha channel, whatever alpha the
    // caller passed.
    if (!m_alphaChannel)
        color.rgbAlpha = 255;
    m_lines[static_cast<std::size_t>(y)][x] = color;
}

void TSurface::Clear()
{
    // Pays no heed to the clipping and zeroes the alpha byte too, even on a surface without an
    // alpha channel.
    Touch();
    if (HasPixels())
        std::memset(static_cast<void*>(m_pixels.get()), 0, static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4);
}

bool TSurface::GetSurfaceInfo(const IParamCollectionPtr& params, std::uint8_t threshold)
{
    if (!params)
        return false;
    std::int64_t opaque = 0;
    for (std::int32_t y = 0; y < m_height; ++y) {
        const TRGBQuad* row = m_lines[static_cast<std::size_t>(y)];
        // The comparison is strict: with threshold 0 a pixel of alpha 1 is opaque, and with
        // threshold 255 none is.
        for (std::int32_t x = 0; x < m_width; ++x)
            opaque += row[x].rgbAlpha > threshold;
    }
    // The counts are 32-bit numbers; beyond 2^31 pixels they wrap.
    const std::int64_t count = static_cast<std::int64_t>(m_width) * m_height;
    params->Replace("PixelsCount", TVariant(static_cast<std::int32_t>(count)));
    params->Replace("TransparentCount", TVariant(static_cast<std::int32_t>(count - opaque)));
    params->Replace("OpaqueCount", TVariant(static_cast<std::int32_t>(opaque)));
    return true;
}

// --- Clipping -----------------------------------------------------------------

void TSurface::SetClippingRegion(bool enabled, const TRect& rect)
{
    // Switches to one rectangle. Those already in m_region stay stored but unused, and count again
    // after the next AddClippingRect; ClearClippingRegion is what empties them.
    m_clip = enabled;
    m_clipRect = rect;
    m_useRegion = false;
}

void TSurface::AddClippingRect(const TRect& rect)
{
    m_region.AddAndCombine(rect);
    if (m_region.GetCount() > 0)
        m_clip = m_useRegion = true;
}

void TSurface::ClearClippingRegion()
{
    m_region.Clear();
    m_clip = m_useRegion = false;
}

bool TSurface::ClipExcludes(const TRect& rect) const
{
    if (!m_clip)
        return false;
    // Touching edges do not count as apart: a rectangle starting at 10 is not excluded by a clip
    // ending at 10, though a copy would draw nothing there. So true means nothing can show, while
    // false means only that something may.
    auto apart = [&rect](const TRect& clip) {
        return rect.Left > clip.Right || rect.Right < clip.Left || rect.Top > clip.Bottom || rect.Bottom < clip.Top;
    };
    if (!m_useRegion)
        return apart(m_clipRect);
    // One rectangle of the region within reach is enough to keep the drawing.
    for (int i = 0; i < m_region.GetCount(); ++i) {
        if (!apart(m_region.GetRects(i)))
            return false;
    }
    return true;
}

template <class F>
bool TSurface::RunClipped(const TRect& dstRect, F run)
{
    // Without a region a single run does, since GetCopyRect applies m_clipRect itself. With one,
    // run is called once for each rectangle that meets dstRect, with m_clipRect set to the
    // overlap. The run must therefore start from the unclipped rectangles every time, which is why
    // CopyRectOnce and FillRectOnce take theirs by value.
    if (!(m_clip && m_useRegion))
        return run();
    bool drawn = false;
    for (int i = 0; i < m_region.GetCount(); ++i) {
        TRect overlap = m_clipRect;
        if (!IntersectRects(m_region.GetRects(i), dstRect, overlap))
            continue;
        m_clipRect = overlap;
        // run() stands first so that an earlier success does not short-circuit the remaining
        // rectangles away.
        drawn = run() || drawn;
    }
    return drawn;
}

bool TSurface::GetCopyRect(std::int32_t srcWidth, std::int32_t srcHeight, TRect& srcRect, TRect& dstRect) const
{
    // Trims both rectangles in step, so that each remaining source pixel still lands where it
    // would have without clipping. The order is clip rectangle, common size, this surface, then
    // the source. On false the caller's rectangles are unchanged, because the work is done on the
    // wide copies.
    TRect64 src = Widen(srcRect), dst = Widen(dstRect);
    const std::int64_t width = m_width, height = m_height;
    // A rough rejection of what lies wholly outside. A rectangle ending exactly at 0 still passes
    // here and is dealt with further down.
    if (dst.Top >= height || dst.Bottom < 0 || dst.Right < 0 || dst.Left >= width || src.Top >= srcHeight ||
        src.Bottom < 0 || src.Right < 0 || src.Left >= srcWidth)
        return false;

    // What is cut from one side of the destination is cut from the same side of the source. Source
    // 0..50 onto 10..60 with a clip of 20..40 becomes source 10..30 onto 20..40.
    if (m_clip) {
        if (dst.Left < m_clipRect.Left) {
            src.Left += m_clipRect.Left - dst.Left;
            dst.Left = m_clipRect.Left;
        }
        if (dst.Top < m_clipRect.Top) {
            src.Top += m_clipRect.Top - dst.Top;
            dst.Top = m_clipRect.Top;
        }
        if (dst.Right > m_clipRect.Right) {
            src.Right -= dst.Right - m_clipRect.Right;
            dst.Right = m_clipRect.Right;
        }
        if (dst.Bottom > m_clipRect.Bottom) {
            src.Bottom -= dst.Bottom - m_clipRect.Bottom;
            dst.Bottom = m_clipRect.Bottom;
        }
    }

    // The smaller of the two sizes wins.
    const std::int64_t w = std::min(src.Right - src.Left, dst.Right - dst.Left);
    const std::int64_t h = std::min(src.Bottom - src.Top, dst.Bottom - dst.Top);
    src.Right = src.Left + w;
    src.Bottom = src.Top + h;

    // Against this surface.
    if (dst.Left < 0)
        src.Left -= dst.Left;
    if (dst.Top < 0)
        src.Top -= dst.Top;
    src.Right -= std::max<std::int64_t>(dst.Right - width, 0);
    src.Bottom -= std::max<std::int64_t>(dst.Bottom - height, 0);
    dst = TRect64{std::max<std::int64_t>(dst.Left, 0), std::max<std::int64_t>(dst.Top, 0),
                  std::min(dst.Right, width), std::min(dst.Bottom, height)};

    // Against the source.
    if (src.Left < 0)
        dst.Left -= src.Left;
    if (src.Top < 0)
        dst.Top -= src.Top;
    dst.Right -= std::max<std::int64_t>(src.Right - srcWidth, 0);
    dst.Bottom -= std::max<std::int64_t>(src.Bottom - srcHeight, 0);
    src = TRect64{std::max<std::int64_t>(src.Left, 0), std::max<std::int64_t>(src.Top, 0),
                  std::min<std::int64_t>(src.Right, srcWidth), std::min<std::int64_t>(src.Bottom, srcHeight)};

    // Only an empty destination gives false. The source may come out empty along with true, so
    // callers still have to test the extent they walk.
    if (dst.Right <= dst.Left || dst.Bottom <= dst.Top)
        return false;
    // An empty source extent walks nothing; keep its corner inside the source so it fits 32 bits.
    src.Left = std::min<std::int64_t>(src.Left, srcWidth);
    src.Top = std::min<std::int64_t>(src.Top, srcHeight);
    src.Right = std::max(src.Right, src.Left);
    src.Bottom = std::max(src.Bottom, src.Top);
    srcRect = Rect(static_cast<std::int32_t>(src.Left), static_cast<std::int32_t>(src.Top),
                   static_cast<std::int32_t>(src.Right), static_cast<std::int32_t>(src.Bottom));
    dstRect = Rect(static_cast<std::int32_t>(dst.Left), static_cast<std::int32_t>(dst.Top),
                   static_cast<std::int32_t>(dst.Right), static_cast<std::int32_t>(dst.Bottom));
    return true;
}

// --- Copies and fills ---------------------------------------------------------

namespace {

// Copies asked of any surface so far: a picture asked for its planes twice within one copy (once
// per rectangle of a clipping region) has not yet been drawn again.
thread_local std::uint64_t t_copies = 0;

}  // namespace

const std::uint32_t* TSurface::PremixedPlanes() const
{
    // Planes are built at the second copy of an unchanged picture. If copy 7 is the first to ask,
    // it notes the version and the number 7 and gets null; copy 8 builds the planes, and later
    // ones get them at once. A changed version starts this over. Null is an ordinary answer, also
    // for pictures above PremixMaxPixels, and the caller must then blend another way.
    const std::int64_t pixels = std::int64_t{m_width} * m_height;
    if (!HasPixels() || pixels > PremixMaxPixels)
        return nullptr;
    if (m_premixed && m_premixed->version == m_version && m_premixed->ready)
        return m_premixed->planes.data();
    if (!m_premixed || m_premixed->version != m_version) {
        // First drawn since the last write: a picture drawn once is not worth the planes.
        if (!m_premixed)
            m_premixed = std::make_unique<TPremixed>();
        // The planes vector keeps its memory, but ready goes false so that its outdated contents
        // are not handed out.
        m_premixed->version = m_version;
        m_premixed->firstCopy = t_copies;
        m_premixed->ready = false;
        return nullptr;
    }
    if (m_premixed->firstCopy == t_copies)
        return nullptr;
    const std::size_t size = static_cast<std::size_t>(pixels);
    std::vector<std::uint32_t>& planes = m_premixed->planes;
    // Three planes of one value per pixel, back to back. For a 4 by 2 picture the size is 8, and
    // row 1 starts at 4, 12 and 20.
    planes.resize(3 * size);
    for (std::int32_t y = 0; y < m_height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
        PremixPixels(m_lines[static_cast<std::size_t>(y)], m_width, planes.data() + row, planes.data() + size + row,
                     planes.data() + 2 * size + row);
    }
    m_premixed->ready = true;
    return planes.data();
}

bool TSurface::CopyRect(const ISurfacePtr& source, const TRect& srcRect, const TRect& dstRect, std::uint8_t level,
                        TBlendingMode mode)
{
    Touch();
    // Counted once per call and ahead of RunClipped, so all rectangles of a region share one
    // number and PremixedPlanes sees them as a single copy.
    ++t_copies;
    return RunClipped(dstRect, [&] { return CopyRectOnce(source, srcRect, dstRect, level, mode); });
}

bool TSurface::CopyRectOnce(const ISurfacePtr& source, TRect src, TRect dst, std::uint8_t level,
                            TBlendingMode mode)
{
    if (!source || !HasPixels())
        return false;
    // A plain surface is asked without virtual calls, and its rows are read from its own list.
    const auto& from = *source;
    // Compares the exact type, not the base class: a class derived from TSurface may override the
    // virtual methods, so it is read through them.
    const TSurface* plain = typeid(from) == typeid(TSurface) ? &static_cast<const TSurface&>(from) : nullptr;
    if (!(plain ? GetCopyRect(plain->m_width, plain->m_height, src, dst)
                : GetCopyRect(source->GetWidth(), source->GetHeight(), src, dst)))
        return false;
    // Level 0 draws nothing but still reports true, because the rectangle did reach the surface.
    if (level == 0)
        return true;
    const int w = src.Right - src.Left, h = src.Bottom - src.Top;
    if (w <= 0 || h <= 0)
        return true;
    if (!(plain ? plain->HasPixels() : source->ConstScanLine(src.Top) != nullptr))
        return false;

    // For bm_Normal the source's alpha channel and the level decide. Without alpha, 255 is a plain
    // copy and 128 uses cl_TransparencyLevel, the starting value; with alpha, 255 uses
    // cl_AlphaChannel and 128 the kind that combines both.
    bool plainCopy = false;
    TCopyLineKind kind = cl_TransparencyLevel;
    switch (mode) {
    case bm_Normal:
        if (!(plain ? plain->m_alphaChannel : source->GetAlphaChannel()))
            plainCopy = level == 255;
        else
            kind = level == 255 ? cl_AlphaChannel : cl_AlphaChannelAndTransparencyLevel;
        break;
    case bm_BltFast:
        // Alpha and level play no part here: any level but 0 copies the pixels whole, alpha byte
        // included.
        plainCopy = true;
        break;
    case bm_Screen:
        kind = cl_Screen;
        break;
    case bm_Overlay:
        kind = cl_Overlay;
        break;
    case bm_LinearLight:
        kind = cl_LinearLight;
        break;
    case bm_Addition:
        kind = cl_Addition;
        break;
    case bm_MaxOpaque:
        kind = cl_MaxOpaque;
        break;
    default:
        return false;
    }

    const TBlendRows& rows = ActiveBlendRows();
    // A null line stands for the plain copy and sends control past the blending branches to the
    // loop at the end.
    const TCopyLine line = plainCopy ? nullptr : rows.copy[kind];
    // Only a surface copying onto itself can overlap.
    const bool selfCopy = source.get() == static_cast<const ISurface*>(this);
    // A plain surface's rows lie one width apart: a blend goes to the level's rectangle routine
    // when it has one.
    TRGBQuad* const dstFirst = m_lines[static_cast<std::size_t>(dst.Top)] + dst.Left;
    // A picture drawn again and again with its alpha onto a surface without one: its premixed planes.
    if (kind == cl_AlphaChannel && plain && !selfCopy && !m_alphaChannel && rows.premixRows) {
        if (const std::uint32_t* planes = plain->PremixedPlanes()) {
            const std::ptrdiff_t size = std::ptrdiff_t{plain->m_width} * plain->m_height;
            // The same offset applies in all three planes, so the second and third pointers follow
            // at one and two times the plane size.
            const std::uint32_t* first = planes + std::ptrdiff_t{src.Top} * plain->m_width + src.Left;
            rows.premixRows(TPremixedRows{first, first + size, first + 2 * size, plain->m_width}, dstFirst, m_width, w,
                            h);
            return true;
        }
    }
    // Needs a plain source, as the distance between rows is known just for those. A null entry in
    // copyRows falls through to the row routine of the same kind.
    if (line && plain && rows.copyRows[kind]) {
        rows.copyRows[kind](plain->m_lines[static_cast<std::size_t>(src.Top)] + src.Left, plain->m_width, dstFirst,
                            m_width, w, h, level, m_alphaChannel);
        return true;
    }
    if (line) {
        // The row routines of the kinds without a rectangle routine, still with the rows asked for ahead.
        const auto dstRow = [&](int y) { return m_lines[static_cast<std::size_t>(dst.Top + y)] + dst.Left; };
        ForEachRowAhead(h, w, dstRow, [&](int y) {
            const TRGBQuad* s = (plain ? plain->m_lines[static_cast<std::size_t>(src.Top + y)]
                                       : source->ConstScanLine(src.Top + y)) + src.Left;
            line(s, dstRow(y), w, level, m_alphaChannel);
        });
        return true;
    }
    for (int y = 0; y < h; ++y) {
        const TRGBQuad* s = (plain ? plain->m_lines[static_cast<std::size_t>(src.Top + y)]
                                   : source->ConstScanLine(src.Top + y)) + src.Left;
        TRGBQuad* d = m_lines[static_cast<std::size_t>(dst.Top + y)] + dst.Left;
        // memmove, because within a row the source and target spans can overlap when a surface
        // shifts its own pixels sideways.
        if (selfCopy)
            std::memmove(d, s, static_cast<std::size_t>(w) * sizeof(TRGBQuad));
        else
            std::memcpy(static_cast<void*>(d), s, static_cast<std::size_t>(w) * sizeof(TRGBQuad));
    }
    return true;
}

bool TSurface::FillRect(TRGBQuad color, const ISurfacePtr& mask, const TRect& maskRect, const TRect& dstRect,
                        std::uint8_t level, TBlendingMode mode)
{
    Touch();
    return RunClipped(dstRect, [&] { return FillRectOnce(color, mask, maskRect, dstRect, level, mode); });
}

bool TSurface::FillRectOnce(TRGBQuad color, const ISurfacePtr& mask, TRect src, TRect dst, std::uint8_t level,
                            TBlendingMode mode)
{
    // A mask is required even where its pixels go unread, since its size takes part in the
    // clipping and its alpha flag picks the routine.
    if (!HasPixels() || !mask)
        return false;
    if (!GetCopyRect(mask->GetWidth(), mask->GetHeight(), src, dst))
        return false;

    TFillLineKind kind;
    bool overDestination = false;  // walks the destination rectangle, not the mask's extent
    std::uint8_t lineLevel = level;
    switch (mode) {
    case bm_Normal: {
        // The colour's alpha scales the level once per call.
        lineLevel = static_cast<std::uint8_t>(color.rgbAlpha * level / 255);
        // Without an alpha channel the mask has no shape to give, so the whole clipped destination
        // is filled.
        if (mask && mask->GetAlphaChannel()) {
            kind = lineLevel < 255 ? fl_AlphaChannelAndTransparencyLevel : fl_AlphaChannel;
        } else {
            kind = lineLevel < 255 ? fl_TransparencyLevel : fl_Fast;
            overDestination = true;
        }
        break;
    }
    case bm_Screen:
        kind = fl_Screen;
        break;
    case bm_Overlay:
        kind = fl_Overlay;
        break;
    case bm_LinearLight:
        kind = fl_LinearLight;
        break;
    case bm_Addition:
        kind = fl_Addition;
        break;
    case bm_MaxOpaque:
        kind = fl_MaxOpaque;
        break;
    default:
        // No fill routine for bm_BltFast.
        return false;
    }

    const TFillLine line = ActiveBlendRows().fill[kind];
    // With a mask 10 wide over a destination 50 wide, the plain fills cover 50 pixels per row,
    // while the routines that read the mask stop after 10.
    const TRect& walk = overDestination ? dst : src;
    const int w = walk.Right - walk.Left, h = walk.Bottom - walk.Top;
    if (w <= 0 || h <= 0)
        return true;
    // A mask without pixels is found here, before the loop adds a column to its row pointer.
    if (!overDestination && !mask->ConstScanLine(src.Top))
        return false;
    for (int y = 0; y < h; ++y) {
        // fl_Fast and fl_TransparencyLevel get a null mask row when filling over the destination,
        // so their routines must not read it.
        const TRGBQuad* m = overDestination ? nullptr : mask->ConstScanLine(src.Top + y) + src.Left;
        line(color, m, m_lines[static_cast<std::size_t>(dst.Top + y)] + dst.Left, w, lineLevel, m_alphaChannel);
    }
    return true;
}

// --- Surface collection -------------------------------------------------------

ISurfacePtr TSurfaceCollection::GetItems(const TVariant& selector)
{
    // Null when the selected item is no ISurface.
    return Supports<ISurface>(m_items.GetItems(selector));
}

void TSurfaceCollection::Add(const ISurfacePtr& surface, const std::string& name)
{
    // A null surface is dropped silently and takes up no position in the collection.
    if (surface)
        m_items.Add(surface, false, name);
}
