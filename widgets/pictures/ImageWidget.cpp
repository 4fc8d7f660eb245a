#include "widgets/pictures/ImageWidget.h"

#include "engine/ResourceInterfaces.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetsInternal.h"

using namespace EngineGeneralClasses;

namespace {

const TPropertyTable<TImageWidget>& ImageProperties()
{
    using W = TImageWidget;
    using namespace WidgetsInternal;
    static const TPropertyTable<W> table{
        {"fillcolor", [](W& w) { return ColorValue(w.GetFillColor()); },
         [](W& w, const TVariant& v) { w.SetFillColor(ColorFromValue(v)); }},
        {"drawmode", [](W& w) { return TVariant(static_cast<std::int32_t>(w.GetDrawMode())); },
         [](W& w, const TVariant& v) { w.SetDrawMode(static_cast<TDrawMode>(OrdinalFromValue(v, dm_FillColor))); }},
        {"blendingmode", [](W& w) { return TVariant(static_cast<std::int32_t>(w.GetBlendingMode())); },
         [](W& w, const TVariant& v) {
             w.SetBlendingMode(static_cast<TBlendingMode>(OrdinalFromValue(v, bm_BltFast)));
         }},
        {"resourcename", [](W& w) { return TVariant(w.GetResourceName()); },
         [](W& w, const TVariant& v) { w.SetResourceName(VarToStr(v)); }},
        {"resourcetop", [](W& w) { return TVariant(w.GetSourceRect().Top); },
         [](W& w, const TVariant& v) { w.SetResourceTop(v.AsInteger()); }},
        {"resourceleft", [](W& w) { return TVariant(w.GetSourceRect().Left); },
         [](W& w, const TVariant& v) { w.SetResourceLeft(v.AsInteger()); }},
    };
    return table;
}

}  // namespace

void TImageWidget::CreateStructure()
{
    TResourceWidget::CreateStructure();
    m_blendingMode = bm_Normal;
}

void TImageWidget::DoLoad(const IHierStoragePtr& storage)
{
    TResourceWidget::DoLoad(storage);
    if (!storage)
        return;
    m_sourceRect.Left = GetIntAttr(storage, "resourceleft", 0);
    m_sourceRect.Top = GetIntAttr(storage, "resourcetop", 0);
    m_sourceRect.Right = AddSaturate32(m_sourceRect.Left, GetWidth());
    m_sourceRect.Bottom = AddSaturate32(m_sourceRect.Top, GetHeight());
    SetDrawMode(static_cast<TDrawMode>(GetEnumAttr(storage, "drawmode", DrawModeNames, dm_CopyRect)));
    SetBlendingMode(static_cast<TBlendingMode>(GetEnumAttr(storage, "blendingmode", BlendingModeNames, bm_Normal)));
    m_fillColor = GetColorAttr(storage, "fillcolor", 0);
}

void TImageWidget::DoSave(const IHierStoragePtr& storage)
{
    TResourceWidget::DoSave(storage);
    if (!storage)
        return;
    PutIntAttr(storage, "resourceleft", m_sourceRect.Left, m_sourceRect.Left > 0);
    PutIntAttr(storage, "resourcetop", m_sourceRect.Top, m_sourceRect.Top > 0);
    PutEnumAttr(storage, "drawmode", DrawModeNames, m_drawMode, m_drawMode != dm_CopyRect);
    PutEnumAttr(storage, "blendingmode", BlendingModeNames, m_blendingMode, m_blendingMode != bm_Normal);
    PutColorAttr(storage, "fillcolor", m_fillColor, ColorToARGB(m_fillColor) != 0);
}

TVariant TImageWidget::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (ImageProperties().Read(*this, name, value))
        return value;
    return TResourceWidget::GetPropertyValue(name);
}

void TImageWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!ImageProperties().Write(*this, name, value))
        TResourceWidget::SetPropertyValue(name, value);
}

void TImageWidget::SetBlendingMode(TBlendingMode value)
{
    if (value != m_blendingMode)
        SetVisualPropsChanged(true);
    m_blendingMode = value;
}

void TImageWidget::SetDrawMode(TDrawMode value)
{
    if (value != m_drawMode)
        SetVisualPropsChanged(true);
    m_drawMode = value;
}

void TImageWidget::SetFillColor(TRGBQuad value)
{
    if (!(value == m_fillColor))
        SetVisualPropsChanged(true);
    m_fillColor = value;
}

void TImageWidget::SetResourceName(const std::string& value)
{
    if (value == m_resourceName)
        return;
    m_resourceName = value;
    SetVisualPropsChanged(true);
}

void TImageWidget::SetResourceLeft(std::int32_t value)
{
    if (value == m_sourceRect.Left)
        return;
    m_sourceRect.Left = value;
    m_sourceRect.Right = AddSaturate32(value, GetWidth());
    SetVisualPropsChanged(true);
}

void TImageWidget::SetResourceTop(std::int32_t value)
{
    if (value == m_sourceRect.Top)
        return;
    m_sourceRect.Top = value;
    m_sourceRect.Bottom = AddSaturate32(value, GetHeight());
    SetVisualPropsChanged(true);
}

void TImageWidget::SetWidth(std::int32_t value)
{
    TResourceWidget::SetWidth(value);
    m_sourceRect.Right = AddSaturate32(m_sourceRect.Left, value);
}

void TImageWidget::SetHeight(std::int32_t value)
{
    TResourceWidget::SetHeight(value);
    m_sourceRect.Bottom = AddSaturate32(m_sourceRect.Top, value);
}

void TImageWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!surface)
        return;
    std::shared_ptr<IImageResource> resource = GetResource();
    ISurfacePtr picture = resource ? resource->GetSurface() : nullptr;
    if (!picture) {
        ReportMissingPicture();
        return;
    }
    m_missingReported = false;
    TRect dest{x, y, AddSaturate32(x, GetWidth()), AddSaturate32(y, GetHeight())};
    WidgetsInternal::DrawCutOut(*surface, picture, m_sourceRect, dest, m_drawMode, m_fillColor,
                                GetTransparentLevel(), m_blendingMode);
}

void TImageWidget::ReportMissingPicture()
{
    // Not before the widget belongs to an engine: then nothing can be loaded yet.
    if (m_missingReported || m_resourceName.empty() || m_engine.expired())
        return;
    m_missingReported = true;
    Diagnostics::Warning("image widget '" + GetFullName() + "': picture '" + m_resourceName +
                         "' is not loaded (no such image resource, or its group is not loaded or was freed); "
                         "nothing is drawn");
}

bool TImageWidget::CheckPointInWidget(TPoint point, bool ignoreVisibility)
{
    if (!TResourceWidget::CheckPointInWidget(point, ignoreVisibility))
        return false;
    std::shared_ptr<IImageResource> resource = GetResource();
    ISurfacePtr picture = resource ? resource->GetSurface() : nullptr;
    if (!picture)
        return true;
    std::int32_t x = AddSaturate32(m_sourceRect.Left, SubSaturate32(point.X, TruncSaturate32(m_anchorLeft)));
    std::int32_t y = AddSaturate32(m_sourceRect.Top, SubSaturate32(point.Y, TruncSaturate32(m_anchorTop)));
    return picture->GetPixel(x, y).rgbAlpha > 0;
}
