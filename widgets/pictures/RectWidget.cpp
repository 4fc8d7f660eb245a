#include "widgets/pictures/RectWidget.h"

#include "engine/IEngine.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetRoutines.h"
#include "widgets/core/WidgetsInternal.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TRectWidget::AttributeList()
{
    using W = TRectWidget;
    static const TWidgetAttributes list(&TSingleWidget::AttributeList(), {
        // Written as text (a value that is none, such as Null, reaches the writer), then read as a
        // colour with 0 for text that is none.
        TAttribute<W, TRGBQuad>("color").Field(&W::m_color).Saved(ESaved::Always).Property(&W::GetColor)
            .WritesVariant([](W& w, const TVariant& v) { w.SetColor(EngineRoutines::StrToColorDef(v.AsString(), 0)); })
            .RaisesConversionErrors(),
    });
    return list;
}

void TRectWidget::DoLoad(const IHierStoragePtr& storage)
{
    TSingleWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TRectWidget::DoSave(const IHierStoragePtr& storage)
{
    TSingleWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TRectWidget::SetColor(TRGBQuad value)
{
    if (!(value == m_color))
        SetVisualPropsChanged(true);
    m_color = value;
}

void TRectWidget::Refresh()
{
    TSingleWidget::Refresh();
    if (!m_mask)
        if (const auto engine = OwnerEngine())
            m_mask = engine->CreateSurface();
    if (!m_mask)
        return;
    m_maskWidth = m_width;
    m_maskHeight = m_height;
    // A size no surface may have leaves the mask empty, and so the fill draws nothing.
    if (WidgetRoutines::SurfaceSizeAllowed(*this, m_width, m_height, m_refusedSize))
        m_mask->SetSize(m_width, m_height);
    else
        m_mask->SetSize(0, 0);
    m_mask->SetAlphaChannel(false);
}

void TRectWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!surface)
        return;
    if (!m_mask || m_maskWidth != m_width || m_maskHeight != m_height)
        Refresh();
    // The mask has no alpha channel: the whole rectangle is filled.
    surface->FillRect(m_color, m_mask, TRect{0, 0, m_width, m_height},
                      TRect{x, y, AddSaturate32(x, m_width), AddSaturate32(y, m_height)}, GetTransparentLevel(),
                      bm_Normal);
}
