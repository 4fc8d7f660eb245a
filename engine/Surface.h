// Software surfaces: a rectangle of 32-bit pixels in memory, with clipping by one
// rectangle or by a region of rectangles. Per-pixel rules are in Blend.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/objects/EngineCollections.h"
#include "foundation/core/Interface.h"
#include "foundation/core/Types.h"

class IParamCollection;
using IParamCollectionPtr = std::shared_ptr<IParamCollection>;

// The most pixels a surface made from data may hold (64 megapixels, far beyond any screen): larger
// pictures are refused before they are decoded, and widgets make no larger surface for themselves.
inline constexpr std::int64_t SurfaceMaxPixels = std::int64_t{1} << 26;

// The largest picture kept premixed for blending (three words a pixel beside its own one).
inline constexpr std::int64_t PremixMaxPixels = std::int64_t{1} << 18;

// Overlap of A and B; false when they share no pixel. When the columns do not overlap,
// r.Top and r.Bottom keep their old values.
bool IntersectRects(const TRect& a, const TRect& b, TRect& r);
// Smallest rectangle holding A and B; false when it is empty.
bool GetBoundingRect(const TRect& a, const TRect& b, TRect& r);

// How a widget fills its area: a copy of a picture or a plain colour; stored in data by the
// names of DrawModeNames.
enum TDrawMode : std::uint8_t {
    dm_CopyRect = 0,
    dm_FillColor = 1,
};
inline constexpr const char* DrawModeNames = "/copyrect/fillcolor";

// An ordered list of clipping rectangles.
class TRegion {
public:
    void Add(const TRect& r) { m_rects.push_back(r); }
    // Merges R with every rectangle it overlaps (into their bounding box), then appends it.
    void AddAndCombine(const TRect& r);
    void Clear() { m_rects.clear(); }
    int GetCount() const { return static_cast<int>(m_rects.size()); }
    const TRect& GetRects(int index) const { return m_rects[static_cast<std::size_t>(index)]; }
    // The non-empty intersections of R with each rectangle in list order; nullptr when none.
    std::unique_ptr<TRegion> Intersect(const TRect& r) const;

private:
    std::vector<TRect> m_rects;
};

class ISurface;
using ISurfacePtr = std::shared_ptr<ISurface>;

class ISurface : public virtual IInterface {
public:
    virtual std::int32_t GetWidth() const = 0;
    virtual std::int32_t GetHeight() const = 0;
    // Reallocates; old content is never kept and new pixels are transparent black.
    virtual void SetSize(std::int32_t width, std::int32_t height) = 0;
    // Start of row y, to write through; nullptr outside the surface. Counts as a change of the
    // pixels: write through it until the surface is next drawn from, not after (a picture drawn
    // again may draw from premixed planes kept since that draw, which miss a later write). To read,
    // ConstScanLine.
    virtual TRGBQuad* ScanLine(std::int32_t y) const = 0;
    // Start of row y, to read; nullptr outside the surface. The surface is not counted as changed.
    virtual const TRGBQuad* ConstScanLine(std::int32_t y) const = 0;
    // Transparent black outside the surface.
    virtual TRGBQuad GetPixel(std::int32_t x, std::int32_t y) const = 0;
    // Ignored outside the surface and outside the clip rectangle (its right and bottom edges count as inside).
    virtual void SetPixel(std::int32_t x, std::int32_t y, TRGBQuad color) = 0;
    virtual bool GetAlphaChannel() const = 0;
    virtual void SetAlphaChannel(bool value) = 0;
    // False when nothing could be drawn; level 0 draws nothing and gives true.
    virtual bool CopyRect(const ISurfacePtr& source, const TRect& srcRect, const TRect& dstRect, std::uint8_t level,
                          TBlendingMode mode) = 0;
    // Paints the colour through the alpha bytes of the mask; in normal mode a mask without alpha
    // channel paints the whole rectangle. Without a mask nothing is drawn and the result is false.
    virtual bool FillRect(TRGBQuad color, const ISurfacePtr& mask, const TRect& maskRect, const TRect& dstRect,
                          std::uint8_t level, TBlendingMode mode) = 0;
    // Stores source pixels where the mask's alpha is not 0; no blending.
    virtual bool CopyRectWithMask(const ISurfacePtr& source, const TRect& srcRect, const ISurfacePtr& mask,
                                  const TRect& maskRect, const TRect& dstRect) = 0;
    // Turns the source about the pivot (degrees; positive is counter-clockwise on screen), scaled and shifted
    // by offsets in source pixels. Overwrites; ignores clipping. A scale of 0 draws nothing.
    virtual bool Rotate(const ISurfacePtr& source, TPoint pivot, double angle, bool smooth, double scaleX,
                        double scaleY, double offsetX, double offsetY) = 0;
    // Scales from the top-left corner; a negative scale mirrors. Overwrites every pixel; ignores clipping.
    virtual bool Scale(const ISurfacePtr& source, bool smooth, double scaleX, double scaleY, double offsetX,
                       double offsetY) = 0;
    // Places the source with its top-left corner at a fractional position, bilinearly resampled.
    virtual bool SmoothCopyRect(const ISurfacePtr& source, double x, double y) = 0;
    virtual void SetClippingRegion(bool enabled, const TRect& rect) = 0;
    virtual void AddClippingRect(const TRect& rect) = 0;
    virtual void ClearClippingRegion() = 0;
    // Whether nothing drawn inside the rectangle can show, the clip (its rectangle or every
    // rectangle of its region, edges counted in) lying wholly outside it; false when drawing is not
    // clipped or the surface does not say.
    virtual bool ClipExcludes(const TRect& rect) const
    {
        (void)rect;
        return false;
    }
    // Unchecked: the caller keeps x and y inside the surface. Like ScanLine's pointer: written
    // through until the surface is next drawn from, not after; FastGetPixel reads.
    virtual TRGBQuad* FastGetPixelPtr(std::int32_t x, std::int32_t y) const = 0;
    virtual TRGBQuad FastGetPixel(std::int32_t x, std::int32_t y) const = 0;
    virtual void Clear() = 0;
    // Writes "PixelsCount", "TransparentCount" and "OpaqueCount" (opaque: alpha above the threshold)
    // into the parameters; false without a collection.
    virtual bool GetSurfaceInfo(const IParamCollectionPtr& params, std::uint8_t threshold) = 0;
};

class TSurface : public ISurface {
public:
    TSurface() = default;

    std::int32_t GetWidth() const override { return m_width; }
    std::int32_t GetHeight() const override { return m_height; }
    void SetSize(std::int32_t width, std::int32_t height) override;
    TRGBQuad* ScanLine(std::int32_t y) const override;
    const TRGBQuad* ConstScanLine(std::int32_t y) const override;
    TRGBQuad GetPixel(std::int32_t x, std::int32_t y) const override;
    void SetPixel(std::int32_t x, std::int32_t y, TRGBQuad color) override;
    bool GetAlphaChannel() const override { return m_alphaChannel; }
    void SetAlphaChannel(bool value) override
    {
        Touch();
        m_alphaChannel = value;
    }
    bool CopyRect(const ISurfacePtr& source, const TRect& srcRect, const TRect& dstRect, std::uint8_t level,
                  TBlendingMode mode) override;
    bool FillRect(TRGBQuad color, const ISurfacePtr& mask, const TRect& maskRect, const TRect& dstRect,
                  std::uint8_t level, TBlendingMode mode) override;
    bool CopyRectWithMask(const ISurfacePtr& source, const TRect& srcRect, const ISurfacePtr& mask,
                          const TRect& maskRect, const TRect& dstRect) override;
    bool Rotate(const ISurfacePtr& source, TPoint pivot, double angle, bool smooth, double scaleX, double scaleY,
                double offsetX, double offsetY) override;
    bool Scale(const ISurfacePtr& source, bool smooth, double scaleX, double scaleY, double offsetX,
               double offsetY) override;
    bool SmoothCopyRect(const ISurfacePtr& source, double x, double y) override;
    void SetClippingRegion(bool enabled, const TRect& rect) override;
    void AddClippingRect(const TRect& rect) override;
    void ClearClippingRegion() override;
    bool ClipExcludes(const TRect& rect) const override;
    TRGBQuad* FastGetPixelPtr(std::int32_t x, std::int32_t y) const override
    {
        Touch();
        return m_lines[y] + x;
    }
    TRGBQuad FastGetPixel(std::int32_t x, std::int32_t y) const override { return m_lines[y][x]; }
    void Clear() override;
    bool GetSurfaceInfo(const IParamCollectionPtr& params, std::uint8_t threshold) override;

    const TRegion& GetRegion() const { return m_region; }
    // Whether premixed planes of the pixels now are kept (made on the second draw of this
    // picture with its alpha onto a surface without one, at a level with a premixed routine).
    bool HasPremixedPlanes() const { return m_premixed && m_premixed->ready && m_premixed->version == m_version; }

private:
    struct TFreePixels {
        void operator()(TRGBQuad* p) const;
    };

    bool HasPixels() const { return m_pixels != nullptr; }
    // Row y's pixels, or nothing outside the surface; marks nothing.
    TRGBQuad* Line(std::int32_t y) const;
    // Settles the walked rectangles of one run against the clip rectangle and both surfaces.
    bool GetCopyRect(std::int32_t srcWidth, std::int32_t srcHeight, TRect& src, TRect& dst) const;
    bool CopyRectOnce(const ISurfacePtr& source, TRect src, TRect dst, std::uint8_t level, TBlendingMode mode);
    bool FillRectOnce(TRGBQuad color, const ISurfacePtr& mask, TRect src, TRect dst, std::uint8_t level,
                      TBlendingMode mode);
    // Whole source as plain rows at (x, y), clipped like a copy; the region is not walked.
    void BltWhole(const ISurfacePtr& source, std::int64_t x, std::int64_t y);
    // Transform workers; positions are 16.16 fixed point.
    void Transform(const ISurfacePtr& source, TPoint pivot, double sinA, double cosA, double scale, bool smooth,
                   double offsetX, double offsetY);
    void TransformRotateAndScale(const ISurfacePtr& source, TPoint pivot, double sinA, double cosA,
                                 std::int32_t stepX, std::int32_t stepY, bool smooth, double offsetX, double offsetY);
    void TransformScale(const ISurfacePtr& source, std::int32_t stepX, std::int32_t stepY, bool smooth,
                        double offsetX, double offsetY);
    void TransformSmoothCopy(const ISurfacePtr& source, double x, double y);
    // Runs once, or once per region rectangle when the region clips.
    template <class F>
    bool RunClipped(const TRect& dstRect, F run);

    // Pixels that may have changed: every write, and every row or pixel pointer given out to write
    // through (see ScanLine); pointers to read (ConstScanLine) do not count.
    void Touch() const { ++m_version; }
    // This picture's premixed planes (see TPremixedRows) for its pixels now, made the second time
    // they are asked for with the pixels unchanged; nullptr before, and for a picture larger
    // than PremixMaxPixels.
    const std::uint32_t* PremixedPlanes() const;

    struct TPremixed {
        std::uint64_t version = 0;
        std::uint64_t firstCopy = 0;  // the copy that first drew these pixels
        bool ready = false;
        std::vector<std::uint32_t> planes;  // blue and red, green, weight; each width x height
    };

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    bool m_alphaChannel = false;
    mutable std::uint64_t m_version = 0;
    mutable std::unique_ptr<TPremixed> m_premixed;
    std::unique_ptr<TRGBQuad, TFreePixels> m_pixels;
    std::vector<TRGBQuad*> m_lines;
    bool m_clip = false;
    TRect m_clipRect;
    bool m_useRegion = false;
    TRegion m_region;
};

// Surfaces by name (names compare without regard to ASCII case).
class ISurfaceCollection : public virtual ICollection {
public:
    // By index or by name; nullptr when absent or not a surface.
    virtual ISurfacePtr GetItems(const TVariant& selector) = 0;
    // Nothing for a null surface or a name already present.
    virtual void Add(const ISurfacePtr& surface, const std::string& name) = 0;
};
using ISurfaceCollectionPtr = std::shared_ptr<ISurfaceCollection>;

class TSurfaceCollection : public TCollection, public virtual ISurfaceCollection {
public:
    ISurfacePtr GetItems(const TVariant& selector) override;
    void Add(const ISurfacePtr& surface, const std::string& name) override;
};
