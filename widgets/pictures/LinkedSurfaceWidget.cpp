#include "widgets/pictures/LinkedSurfaceWidget.h"

#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TLinkedSurfaceWidget::AttributeList()
{
    using W = TLinkedSurfaceWidget;
    static const TWidgetAttributes list(&TSurfaceWidget::AttributeList(), {
        TAttribute<W, std::string>("linked_widget_name").Field(&W::m_linkedWidgetName).Saved(ESaved::WhenChanged)
            .Property(&W::GetLinkedWidgetName, &W::SetLinkedWidgetName),
    });
    return list;
}

void TLinkedSurfaceWidget::DoLoad(const IHierStoragePtr& storage)
{
    TSurfaceWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TLinkedSurfaceWidget::DoSave(const IHierStoragePtr& storage)
{
    TSurfaceWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TLinkedSurfaceWidget::Update(std::int32_t dt)
{
    TSurfaceWidget::Update(dt);
    if (IWidgetPtr linked = GetWidget(m_linkedWidgetName))
        SetSurface(TVariant(IInterfacePtr(linked->GetImage())));
}
