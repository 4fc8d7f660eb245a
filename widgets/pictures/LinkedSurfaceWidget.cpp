#include "widgets/pictures/LinkedSurfaceWidget.h"

#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

namespace {

const TPropertyTable<TLinkedSurfaceWidget>& LinkedProperties()
{
    using W = TLinkedSurfaceWidget;
    static const TPropertyTable<W> table{
        {"linked_widget_name", [](W& w) { return TVariant(w.GetLinkedWidgetName()); },
         [](W& w, const TVariant& v) { w.SetLinkedWidgetName(VarToStr(v)); }},
    };
    return table;
}

}  // namespace

void TLinkedSurfaceWidget::DoLoad(const IHierStoragePtr& storage)
{
    TSurfaceWidget::DoLoad(storage);
    if (storage)
        m_linkedWidgetName = GetStrAttr(storage, "linked_widget_name", "");
}

void TLinkedSurfaceWidget::DoSave(const IHierStoragePtr& storage)
{
    TSurfaceWidget::DoSave(storage);
    if (storage)
        PutStrAttr(storage, "linked_widget_name", m_linkedWidgetName, !m_linkedWidgetName.empty());
}

TVariant TLinkedSurfaceWidget::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (LinkedProperties().Read(*this, name, value))
        return value;
    return TSurfaceWidget::GetPropertyValue(name);
}

void TLinkedSurfaceWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!LinkedProperties().Write(*this, name, value))
        TSurfaceWidget::SetPropertyValue(name, value);
}

void TLinkedSurfaceWidget::Init(const IWidgetOwnerPtr& owner)
{
    m_searched = false;
    TSurfaceWidget::Init(owner);
}

void TLinkedSurfaceWidget::Done()
{
    m_searched = false;
    m_found.reset();
    TSurfaceWidget::Done();
}

IWidgetPtr TLinkedSurfaceWidget::LinkedWidget()
{
    if (m_searched && m_searchedName == m_linkedWidgetName) {
        // A widget found stays while it is attached (itself always does, for an empty path);
        // while nothing is found, the path is followed at every update.
        IWidgetPtr kept = m_found.lock();
        if (kept && (kept->GetOwner() || kept.get() == static_cast<IWidget*>(this)))
            return kept;
    }
    IWidgetPtr linked = GetWidget(m_linkedWidgetName);
    m_searched = true;
    m_searchedName = m_linkedWidgetName;
    m_found = linked;
    return linked;
}

void TLinkedSurfaceWidget::Update(std::int32_t dt)
{
    TSurfaceWidget::Update(dt);
    if (IWidgetPtr linked = LinkedWidget())
        SetSurface(TVariant(IInterfacePtr(linked->GetImage())));
}
