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
        TAttribute<W, TRGBQuad>("color").Field(&W::m_color).Saved(ESaved::Always).Property(&W::GetColor, &W::SetColor),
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
    m_fillWidth = m_width;
    m_fillHeight = m_height;
    m_fillReady = WidgetRoutines::SurfaceSizeAllowed(*this, m_width, m_height, m_refusedSize) && OwnerEngine();
}

void TRectWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!surface)
        return;
    if (!m_fillReady || m_fillWidth != m_width || m_fillHeight != m_height)
        Refresh();
    if (!m_fillReady)
        return;
    // No mask: the whole rectangle is filled.
    surface->FillRect(m_color, nullptr, TRect{}, TRect{x, y, AddSaturate32(x, m_width), AddSaturate32(y, m_height)},
                      GetTransparentLevel(), bm_Normal);
}
