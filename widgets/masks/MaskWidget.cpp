/*
 * Shows the inner widget through m_mask, a surface whose alpha decides what is seen. The mask is
 * made on demand, by InnerWidgetChanged or by the first subtraction, and the property commands
 * then close or refill it. PaintInternalWidget paints nothing while there is no mask.
 */
#include "widgets/masks/MaskWidget.h"

#include <algorithm>

#include "foundation/core/Rounding.h"

const TWidgetAttributes& TMaskWidget::AttributeList()
{
    using W = TMaskWidget;
    using P = TPropertyEntry<W>;
    // The mask's commands are write-only properties.
    // Every error of a property write is swallowed, also of the names passed on to the base kinds.
    static const TWidgetAttributes list(&TTransformWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("alphalimit").Property(&W::GetAlphaLimit, &W::SetAlphaLimit),
        P{"fillMaskWithLevel", nullptr,
          [](W& w, const TVariant& v) {
              // Clamped before the cast, since 256 would otherwise wrap to 0 and close the mask
              // instead of opening it.
              w.FillSurfaceWithLevel(static_cast<std::uint8_t>(std::clamp(v.AsInteger(), 0, 255)));
          }},
        P{"substractFromMask", nullptr,
          [](W& w, const TVariant& v) {
              // A value that holds no widget is ignored.
              if (IWidgetPtr widget = VarSupports<IWidget>(v))
                  w.SubstractFromSurface(widget, false);
          }},
        P{"substractFromMaskRect", nullptr,
          [](W& w, const TVariant& v) {
              if (IWidgetPtr widget = VarSupports<IWidget>(v))
                  w.SubstractFromSurface(widget, true);
          }},
    }, EWriteErrors::Swallowed);
    return list;
}

double TMaskWidget::GetLeft()
{
    return m_anchorLeft - InnerAnchorOffsetX();
}

double TMaskWidget::GetTop()
{
    return m_anchorTop - InnerAnchorOffsetY();
}

void TMaskWidget::GetPaintCoords(std::int32_t& x, std::int32_t& y)
{
    x -= InnerAnchorOffsetX();
    y -= InnerAnchorOffsetY();
}

void TMaskWidget::ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params)
{
    TTransformWidget::ExecuteCommand(code, params);
    // Dropping the cache loses the subtractions as well: the next mask made starts fully open.
    if (code == WC_DropCache)
        m_mask.reset();
}

void TMaskWidget::SetAlphaLimit(std::int32_t value)
{
    if (value == m_alphaLimit)
        return;
    m_alphaLimit = value;
    m_needToRepaint = true;
    SetVisualPropsChanged(true);
}

bool TMaskWidget::MakeMask(std::int32_t width, std::int32_t height)
{
    m_mask = NewSurface(width, height);
    // The fill returns at once when no surface was made, so the result is tested only at the end.
    FillSurfaceWithLevel(255);
    return m_mask != nullptr;
}

void TMaskWidget::InnerWidgetChanged()
{
    TTransformWidget::InnerWidgetChanged();
    // A mask already there is kept with its cuts when the inner widget changes.
    if (m_widget && !m_mask)
        MakeMask(InnerWidth(), InnerHeight());
}

// Overwrites the whole mask, so earlier subtractions are forgotten.
void TMaskWidget::FillSurfaceWithLevel(std::uint8_t level)
{
    if (!m_mask)
        return;
    const TRGBQuad white{255, 255, 255, level};
    for (std::int32_t y = 0; y < m_mask->GetHeight(); ++y)
        std::fill_n(m_mask->ScanLine(y), m_mask->GetWidth(), white);
}

void TMaskWidget::SubstractFromSurface(const IWidgetPtr& widget, bool asRectangle)
{
    if (!widget)
        return;
    TRect bound;
    GetBoundRect(bound);
    if (!m_mask && !MakeMask(bound.Right - bound.Left, bound.Bottom - bound.Top))
        return;
    ISurfacePtr image = widget->GetImage();
    if (!image)
        return;
    // Where the other widget's bounding box lies from this one's, in screen pixels.
    const TPoint originOther = widget->ScreenToWidget(TPoint{0, 0});
    // Each difference gives the screen origin as seen from a widget's own left or top edge, and
    // subtracting the two leaves the distance between the boxes. With the edges at screen 100 and
    // 130 the values are -100 and -130, so dx is 30.
    const TPoint originOwn = ScreenToWidget(TPoint{0, 0});
    const std::int64_t dx = RoundHalfEven32(originOwn.X - GetLeft()) - std::int64_t{RoundHalfEven32(originOther.X - widget->GetLeft())};
    const std::int64_t dy = RoundHalfEven32(originOwn.Y - GetTop()) - std::int64_t{RoundHalfEven32(originOther.Y - widget->GetTop())};
    const std::int64_t width = GetWidth(), height = GetHeight();
    if (width < dx || height < dy || dx + width < 0 || dy + height < 0)
        return;
    const std::int64_t x1 = std::min(width, dx + image->GetWidth()), y1 = std::min(height, dy + image->GetHeight());
    // Starts at 0 when the other widget begins further left: with dx = -10, mask column 0 is
    // tested against image column 10.
    for (std::int64_t x = std::max<std::int64_t>(dx, 0); x <= x1; ++x)
        for (std::int64_t y = std::max<std::int64_t>(dy, 0); y <= y1; ++y) {
            const TRGBQuad p = image->GetPixel(static_cast<std::int32_t>(x - dx), static_cast<std::int32_t>(y - dy));
            // An alpha of 1 closes the mask as fully as 255 does.
            if (!asRectangle && p.rgbAlpha == 0)
                continue;
            TRGBQuad m = m_mask->GetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            m.rgbAlpha = 0;
            m_mask->SetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), m);
        }
}

void TMaskWidget::PaintInternalWidget()
{
    if (!m_cache || !m_widget || !m_mask)
        return;
    ISurfacePtr image = InnerImage();
    if (!image)
        return;
    // One rectangle serves as source, mask and destination, so mask pixel x, y governs picture
    // pixel x, y.
    const TRect all = Rect(0, 0, image->GetWidth(), image->GetHeight());
    m_cache->CopyRectWithMask(image, all, m_mask, all, all);
}
