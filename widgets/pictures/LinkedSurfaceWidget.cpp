#include "widgets/pictures/LinkedSurfaceWidget.h"

#include "widgets/core/WidgetRoutines.h"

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

void TLinkedSurfaceWidget::Init(const IWidgetOwnerPtr& owner)
{
    m_searched = false;
    TSurfaceWidget::Init(owner);
}

void TLinkedSurfaceWidget::Done()
{
    m_searched = false;
    m_found.reset();
    m_spare.reset();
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
    if (IWidgetPtr linked = LinkedWidget()) {
        // Two pictures in turn: the new one is painted while the shown one may still be drawn
        // into it (the linked widget may hold this one).
        ISurfacePtr shown = GetSurface();
        WidgetRoutines::RepaintImage(*linked, m_spare);
        SetSurface(TVariant(IInterfacePtr(m_spare)));
        m_spare = std::move(shown);
    }
}
