/*
 * Paints the inner widget together with an outline worked out pixel by pixel from its alpha.
 * PaintInternalWidget draws the widget into a scratch surface, copies that into m_cache and lets
 * MakeContour read the scratch surface while it writes the outline into the cache. The geometry
 * methods widen the inner widget's box by Reach() on each side and painting shifts by the same
 * amount, so the two must change together.
 */
#include "widgets/masks/ContourWidget.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/Rounding.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

namespace {

// Compares the packed values, alpha included, so a change of opacity alone counts as another
// colour.
bool SameColor(TRGBQuad a, TRGBQuad b)
{
    return ColorToARGB(a) == ColorToARGB(b);
}

}  // namespace

void TContourWidget::CreateStructure()
{
    TTransformWidget::CreateStructure();
    m_thickness = 1;
    m_showContour = true;
}

const TWidgetAttributes& TContourWidget::AttributeList()
{
    using W = TContourWidget;
    // Every error of a property write is swallowed, also of the names passed on to the base kinds.
    static const TWidgetAttributes list(&TTransformWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("alphalimit").Field(&W::m_alphaLimit).Saved(ESaved::Always)
            .Property(&W::GetAlphaLimit, &W::SetAlphaLimit),
        TAttribute<W, TRGBQuad>("contourcolor").Field(&W::m_contourColor).Saved(ESaved::Always)
            .Property(&W::GetContourColor, &W::SetContourColor),
        TAttribute<W, std::int32_t>("contourthickness").Field(&W::m_thickness).Default(1).Saved(ESaved::Always)
            .Property(&W::GetThickness, &W::SetThickness),
        TAttribute<W, bool>("showcontour").Field(&W::m_showContour).Default(true).Saved(ESaved::Always)
            .Property(&W::GetShowContour)
            .WritesVariant([](W& w, const TVariant& v) { w.SetShowContour(v.AsBoolean()); }),
        // Loaded, never saved.
        TAttribute<W, bool>("smooth").Field(&W::m_smooth).Property(&W::GetSmooth)
            .WritesVariant([](W& w, const TVariant& v) { w.SetSmooth(v.AsBoolean()); }),
    }, EWriteErrors::Swallowed);
    return list;
}

void TContourWidget::DoLoad(const IHierStoragePtr& storage)
{
    TTransformWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TContourWidget::DoSave(const IHierStoragePtr& storage)
{
    TTransformWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TContourWidget::SetContourColor(TRGBQuad color)
{
    if (SameColor(color, m_contourColor))
        return;
    m_contourColor = color;
    m_needToRepaint = true;
    SetVisualPropsChanged(true);
}

template <class T>
void TContourWidget::Change(T& field, T value)
{
    if (value == field)
        return;
    field = value;
    m_needToRepaint = true;
    SetVisualPropsChanged(true);
}

void TContourWidget::SetShowContour(bool value) { Change(m_showContour, value); }
void TContourWidget::SetThickness(std::int32_t value) { Change(m_thickness, value); }
void TContourWidget::SetAlphaLimit(std::int32_t value) { Change(m_alphaLimit, value); }

double TContourWidget::GetLeft()
{
    return m_anchorLeft - InnerAnchorOffsetX() - Reach();
}

double TContourWidget::GetTop()
{
    return m_anchorTop - InnerAnchorOffsetY() - Reach();
}

// The margin counts on both sides: an inner width of 50 with thickness 3 gives 56. The sum is
// taken in 64 bits and then saturated, so a huge thickness cannot wrap.
std::int32_t TContourWidget::GetWidth()
{
    return m_widget ? Saturate32(InnerWidth() + 2 * std::int64_t{Reach()}) : 0;
}

std::int32_t TContourWidget::GetHeight()
{
    return m_widget ? Saturate32(InnerHeight() + 2 * std::int64_t{Reach()}) : 0;
}

void TContourWidget::GetBoundRect(TRect& rect)
{
    if (!m_widget) {
        rect = Rect(RoundHalfEven32(m_anchorLeft), RoundHalfEven32(m_anchorTop), RoundHalfEven32(m_anchorLeft),
                    RoundHalfEven32(m_anchorTop));
        return;
    }
    TRect inner;
    m_widget->GetBoundRect(inner);
    const std::int64_t t = Reach();
    // The inner offset is rounded on its own, as GetPaintCoords and PaintInternalWidget round it,
    // so that box and picture agree. Anchor 100, inner anchor 20, inner left edge 15 and thickness
    // 3 give 100 - 5 - 3 = 92.
    const std::int64_t left =
        std::int64_t{RoundHalfEven32(m_anchorLeft)} - RoundHalfEven32(m_widget->GetAnchorLeft() - inner.Left) - t;
    const std::int64_t top =
        std::int64_t{RoundHalfEven32(m_anchorTop)} - RoundHalfEven32(m_widget->GetAnchorTop() - inner.Top) - t;
    rect = Rect(Saturate32(left), Saturate32(top), Saturate32(left + (std::int64_t{inner.Right} - inner.Left) + 2 * t),
                Saturate32(top + (std::int64_t{inner.Bottom} - inner.Top) + 2 * t));
}

// Moves a position given for the anchor to the top left corner of the cached picture, margin
// included. It takes away what PaintInternalWidget adds when it draws into the cache.
void TContourWidget::GetPaintCoords(std::int32_t& x, std::int32_t& y)
{
    if (!m_widget)
        return;
    TRect inner;
    m_widget->GetBoundRect(inner);
    x = Saturate32(std::int64_t{x} - RoundHalfEven32(m_widget->GetAnchorLeft() - inner.Left) - Reach());
    y = Saturate32(std::int64_t{y} - RoundHalfEven32(m_widget->GetAnchorTop() - inner.Top) - Reach());
}

void TContourWidget::PaintInternalWidget()
{
    if (!m_widget || !m_cache)
        return;
    TRect inner;
    m_widget->GetBoundRect(inner);
    const std::int32_t t = Reach();
    // Thickness 3 and an inner offset of 5 draw at 8, so the picture begins at 3 and leaves the
    // margin free.
    const std::int32_t x = AddSaturate32(t, RoundHalfEven32(m_widget->GetAnchorLeft() - inner.Left));
    const std::int32_t y = AddSaturate32(t, RoundHalfEven32(m_widget->GetAnchorTop() - inner.Top));
    // The margin stays when the outline is off, since Reach() does not look at m_showContour.
    if (!m_showContour) {
        if (m_widget->GetVisible())
            m_widget->Draw(m_cache, x, y);
        return;
    }
    const std::int32_t w = m_cache->GetWidth(), h = m_cache->GetHeight();
    // The outline needs its own copy of the picture: if MakeContour tested the cache it writes to,
    // fresh outline pixels could count as opaque and grow outlines of their own.
    ISurfacePtr source = NewSurface(w, h);
    if (!source)
        return;
    m_widget->Draw(source, x, y);
    if (m_widget->GetVisible())
        m_cache->CopyRect(source, Rect(0, 0, w, h), Rect(0, 0, w, h), 255, bm_Normal);
    MakeContour(*source);
}

// The comparison is strict: with limit 0 an alpha of 1 is already opaque, and with 255 no pixel
// is, so no outline appears.
bool TContourWidget::IsOpaque(const ISurface& source, std::int32_t x, std::int32_t y) const
{
    return source.GetPixel(x, y).rgbAlpha > m_alphaLimit;
}

void TContourWidget::UpdatePixel(const ISurface& source, std::int32_t x, std::int32_t y, double intensity)
{
    if (x < 0 || y < 0 || x >= source.GetWidth() || y >= source.GetHeight() || IsOpaque(source, x, y))
        return;
    const auto a = static_cast<std::uint8_t>(std::clamp(RoundHalfEven32(m_contourColor.rgbAlpha * intensity), 0, 255));
    TRGBQuad c = m_contourColor;
    // Several opaque pixels can reach the same place, and keeping the larger alpha makes the
    // result independent of the scan order. A colour alpha of 200 at intensity 0.5 gives 100,
    // which does not lower a 200 written earlier.
    c.rgbAlpha = std::max(m_cache->GetPixel(x, y).rgbAlpha, a);
    m_cache->SetPixel(x, y, c);
}

void TContourWidget::MakeContour(const ISurface& source)
{
    const std::int32_t t = Reach(), w = m_cache->GetWidth(), h = m_cache->GetHeight();
    // There is nothing to draw, and the level formula below divides by t.
    if (t == 0)
        return;
    if (!m_smooth) {
        for (std::int32_t x = 0; x < w; ++x)
            for (std::int32_t y = 0; y < h; ++y)
                if (IsOpaque(source, x, y))
                    FillTransparentNeigbours(source, x, y);
        return;
    }
    // The map is sized for the whole square, but only offsets inside the circle are stored:
    // thickness 1 fills 5 of 9 entries. The rest stay at offset 0, 0, the opaque source pixel
    // itself, which the spread skips.
    m_spreadMap.assign(static_cast<std::size_t>(2 * t + 1) * static_cast<std::size_t>(2 * t + 1), TSpreadMapEntry{});
    std::size_t n = 0;
    for (std::int32_t dx = -t; dx <= t; ++dx)
        for (std::int32_t dy = -t; dy <= t; ++dy) {
            const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
            if (d > t)
                continue;
            // The eighth power keeps the level high for most of the reach and drops it at the rim:
            // with t = 2 a distance of 1 gives 255 and a distance of 2 gives 167.
            const double level = 255 - 255 * std::pow((d - 0.25) / t, 8);
            m_spreadMap[n++] = {dx, dy, static_cast<std::uint8_t>(std::clamp(RoundHalfEven32(level), 0, 255))};
        }
    for (std::int32_t x = 0; x < w; ++x)
        for (std::int32_t y = 0; y < h; ++y) {
            const std::uint8_t alpha = source.GetPixel(x, y).rgbAlpha;
            // The order of the tests matters: the spread call paints the neighbours, so it must
            // run before fully opaque pixels are dropped, which need no tint.
            if (alpha <= m_alphaLimit || !FillTransparentNeigboursSpreadMap(source, x, y) || alpha == 255)
                continue;
            // A semi-transparent edge pixel is tinted toward the outline.
            const int k = 255 - alpha;
            TRGBQuad c = m_cache->GetPixel(x, y);
            // The spread skips this opaque pixel, so alpha 0 is what a hidden inner widget leaves
            // here. The pixel then takes the outline's colour at the missing opacity: source alpha
            // 200 gives 55.
            if (c.rgbAlpha == 0) {
                c = m_contourColor;
                c.rgbAlpha = static_cast<std::uint8_t>(k);
            } else {
                const auto tint = [k](std::uint8_t from, std::uint8_t to) {
                    return static_cast<std::uint8_t>(from + ((int(to) - int(from)) * k >> 8));
                };
                c.rgbBlue = tint(c.rgbBlue, m_contourColor.rgbBlue);
                c.rgbGreen = tint(c.rgbGreen, m_contourColor.rgbGreen);
                c.rgbRed = tint(c.rgbRed, m_contourColor.rgbRed);
                // A cached alpha of 255 stays 255, and 155 with k = 100 becomes 94 + 100 = 194, so
                // the sum fits a byte.
                c.rgbAlpha = static_cast<std::uint8_t>(((c.rgbAlpha + 1) * (255 - k) >> 8) + k);
            }
            m_cache->SetPixel(x, y, c);
        }
}

void TContourWidget::FillTransparentNeigbours(const ISurface& source, std::int32_t x, std::int32_t y)
{
    const std::int32_t t = Reach(), w = source.GetWidth(), h = source.GetHeight();
    const auto inside = [&](std::int32_t px, std::int32_t py) { return px >= 0 && py >= 0 && px < w && py < h; };
    // At thickness 1 a corner gets half intensity only when neither side next to it is opaque. An
    // opaque upper neighbour, for instance, paints the upper corners as its own sides at full
    // intensity.
    if (t == 1) {
        bool top = false, bottom = false, left = false, right = false;
        const auto side = [&](std::int32_t px, std::int32_t py, bool& closed) {
            if (!inside(px, py))
                return;
            if (IsOpaque(source, px, py))
                closed = true;
            else
                UpdatePixel(source, px, py, 1.0);
        };
        side(x, y - 1, top);
        side(x, y + 1, bottom);
        side(x - 1, y, left);
        side(x + 1, y, right);
        if (!top && !left)
            UpdatePixel(source, x - 1, y - 1, 0.5);
        if (!bottom && !left)
            UpdatePixel(source, x - 1, y + 1, 0.5);
        if (!top && !right)
            UpdatePixel(source, x + 1, y - 1, 0.5);
        if (!bottom && !right)
            UpdatePixel(source, x + 1, y + 1, 0.5);
        return;
    }
    std::int32_t top = y - t, bottom = y + t, left = x - t, right = x + t;
    // Rays along the axes stop at the first opaque pixel, which moves that side's limit.
    const auto ray = [&](std::int32_t stepX, std::int32_t stepY, std::int32_t& limit) {
        for (std::int32_t i = 1; i <= t; ++i) {
            const std::int32_t px = x + stepX * i, py = y + stepY * i;
            if (!inside(px, py))
                continue;
            if (IsOpaque(source, px, py)) {
                // The limit becomes the last pixel before the opaque one: x = 10 with an opaque
                // pixel at 8 gives a left limit of 9.
                limit = stepX != 0 ? px - stepX : py - stepY;
                return;
            }
            UpdatePixel(source, px, py, 1.0);
        }
    };
    ray(0, -1, top);
    ray(0, 1, bottom);
    ray(-1, 0, left);
    ray(1, 0, right);
    const std::int64_t t2 = std::int64_t{t} * t;
    const auto quadrant = [&](std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
        for (std::int32_t py = y0; py <= y1; ++py)
            for (std::int32_t px = x0; px <= x1; ++px) {
                const std::int64_t dx = px - x, dy = py - y;
                // The quadrants leave out both axes, so the divisor is not 0. The intensity is
                // full within distance t and falls beyond it: t = 3 gives 0.9 at offset 3, 1 and
                // 0.5 at 3, 3.
                UpdatePixel(source, px, py, std::min(1.0, double(t2) / double(dx * dx + dy * dy)));
            }
    };
    if (left != x && top != y)
        quadrant(left, x - 1, top, y - 1);
    if (left != x && bottom != y)
        quadrant(left, x - 1, y + 1, bottom);
    if (right != x && top != y)
        quadrant(x + 1, right, top, y - 1);
    if (right != x && bottom != y)
        quadrant(x + 1, right, y + 1, bottom);
}

// Returns false and paints nothing when the pixels at distance k in all four directions are
// opaque. Such a pixel counts as the inside of the shape, and the caller then leaves out its tint
// too.
bool TContourWidget::FillTransparentNeigboursSpreadMap(const ISurface& source, std::int32_t x, std::int32_t y)
{
    const std::int32_t k = std::min(Reach(), 2);
    // Probes outside the source count as not opaque.
    if (IsOpaque(source, x + k, y) && IsOpaque(source, x - k, y) && IsOpaque(source, x, y + k) &&
        IsOpaque(source, x, y - k))
        return false;
    const std::uint8_t alpha = source.GetPixel(x, y).rgbAlpha;
    for (const TSpreadMapEntry& e : m_spreadMap) {
        const std::int32_t px = x + e.dx, py = y + e.dy;
        if (px < 0 || py < 0 || px >= source.GetWidth() || py >= source.GetHeight() || IsOpaque(source, px, py))
            continue;
        // The source alpha scales the level, capped at 255: alpha 128 at level 167 gives 214. The
        // opacity of the contour colour plays no part here.
        const auto a = static_cast<std::uint8_t>(std::min(RoundHalfEven32(alpha * e.level / 100.0), 255));
        TRGBQuad c = m_contourColor;
        c.rgbAlpha = std::max(m_cache->GetPixel(px, py).rgbAlpha, a);
        m_cache->SetPixel(px, py, c);
    }
    return true;
}
