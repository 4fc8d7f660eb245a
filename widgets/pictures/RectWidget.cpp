#include "widgets/pictures/RectWidget.h"

#include "engine/IEngine.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetRoutines.h"
#include "widgets/core/WidgetsInternal.h"

using namespace EngineGeneralClasses;

namespace {

const TPropertyTable<TRectWidget>& RectProperties()
{
    using W = TRectWidget;
    static const TPropertyTable<W> table{
        {"color", [](W& w) { return WidgetsInternal::ColorValue(w.GetColor()); },
         [](W& w, const TVariant& v) { w.SetColor(WidgetsInternal::ColorFromValue(v)); }},
    };
    return table;
}

}  // namespace

void TRectWidget::DoLoad(const IHierStoragePtr& storage)
{
    TSingleWidget::DoLoad(storage);
    if (storage)
        m_color = GetColorAttr(storage, "color", 0);
}

void TRectWidget::DoSave(const IHierStoragePtr& storage)
{
    TSingleWidget::DoSave(storage);
    if (storage)
        PutColorAttr(storage, "color", m_color, true);
}

TVariant TRectWidget::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (RectProperties().Read(*this, name, value))
        return value;
    return TSingleWidget::GetPropertyValue(name);
}

void TRectWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!RectProperties().Write(*this, name, value))
        TSingleWidget::SetPropertyValue(name, value);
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
    if (!WidgetRoutines::SurfaceSizeAllowed(*this, m_width, m_height, m_refusedSize)) {
        m_mask.reset();
        return;
    }
    if (const std::shared_ptr<IEngine> engine = OwnerEngine())
        m_mask = engine->CreateSurface();
    if (m_mask) {
        m_mask->SetSize(m_width, m_height);
        m_mask->SetAlphaChannel(false);
    }
}

void TRectWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!surface)
        return;
    if (!m_mask || m_mask->GetWidth() != m_width || m_mask->GetHeight() != m_height)
        Refresh();
    if (!m_mask)
        return;
    surface->FillRect(m_color, m_mask, TRect{0, 0, m_width, m_height},
                      TRect{x, y, AddSaturate32(x, m_width), AddSaturate32(y, m_height)},
                      GetTransparentLevel(), bm_Normal);
}
