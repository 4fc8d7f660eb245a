#include "widgets/resources/ResourceWidget.h"

#include "engine/IEngine.h"
#include "engine/ResourceInterfaces.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TResourceWidget::AttributeList()
{
    using W = TResourceWidget;
    // The property "resourcename" is each kind's own.
    static const TWidgetAttributes list(&TSingleWidget::AttributeList(), {
        TAttribute<W, std::string>("resourcename").Field(&W::m_resourceName).Saved(ESaved::Always),
    });
    return list;
}

void TResourceWidget::DoLoad(const IHierStoragePtr& storage)
{
    TSingleWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TResourceWidget::DoSave(const IHierStoragePtr& storage)
{
    TSingleWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TResourceWidget::Init(const IWidgetOwnerPtr& owner)
{
    TSingleWidget::Init(owner);
    if (owner)
        m_engine = owner->GetEngine();
}

void TResourceWidget::Done()
{
    m_engine.reset();
    TSingleWidget::Done();
}

std::shared_ptr<IImageResource> TResourceWidget::GetResource()
{
    std::shared_ptr<IEngine> engine = m_engine.lock();
    if (!engine)
        return nullptr;
    std::shared_ptr<IResource> resource = engine->GetResource(m_resourceName);
    if (!resource)
        return nullptr;
    const std::type_info& type = typeid(*resource);
    if (resource.get() != m_lastResource || &type != m_lastType) {
        m_lastResource = resource.get();
        m_lastType = &type;
        m_lastImage = Supports<IImageResource>(resource).get();
    }
    // Shares the resource's ownership.
    return m_lastImage ? std::shared_ptr<IImageResource>(resource, m_lastImage) : nullptr;
}
