/*
 * Finds the widget's image in the engine by name and remembers the answer, so that repeated draws
 * need neither a new search nor a new cast. GetResource searches and fills the m_found fields;
 * FindImage is the quicker way in, which returns the remembered pointer uncounted and falls back
 * to GetResource. Both use the memory only while the name and the engine's resource generation are
 * unchanged, and generation 0 stands for no memory at all. Init supplies the engine, so a lookup
 * before it finds nothing.
 */
#include "widgets/resources/ResourceWidget.h"

#include "engine/IEngine.h"
#include "engine/ResourceInterfaces.h"
#include "foundation/objects/Attributes.h"

#include <utility>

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
    // m_foundEngine is a bare pointer to the earlier engine; zero here keeps FindImage from
    // following it.
    m_foundGeneration = 0;
    if (owner)
        m_engine = owner->GetEngine();
}

void TResourceWidget::Done()
{
    m_engine.reset();
    m_foundGeneration = 0;
    m_foundResource.reset();
    TSingleWidget::Done();
}

IImageResource* TResourceWidget::FindImage(std::shared_ptr<IImageResource>& held)
{
    // The engine found last is the one held (Init and Done forget every lookup); while it lives
    // and its generation holds, it still keeps what was found.
    if (m_foundGeneration != 0 && !m_engine.expired() && m_foundEngine->GetResourceGeneration() == m_foundGeneration &&
        m_resourceName == m_foundName)
        return m_foundImage;
    held = GetResource();
    return held.get();
}

std::shared_ptr<IImageResource> TResourceWidget::GetResource()
{
    std::shared_ptr<IEngine> engine = m_engine.lock();
    if (!engine)
        return nullptr;
    // Read before the search: if the search itself changed the generation, the older number is
    // stored and the next call searches again.
    const std::uint64_t generation = engine->GetResourceGeneration();
    if (generation != 0 && generation == m_foundGeneration && engine.get() == m_foundEngine &&
        m_resourceName == m_foundName) {
        // A miss is remembered too, so a name without an image does not reach the engine again
        // until the name or the generation changes.
        if (!m_foundImage)
            return nullptr;
        // Alive while the generation holds: the engine still keeps it.
        if (std::shared_ptr<IResource> kept = m_foundResource.lock())
            return std::shared_ptr<IImageResource>(std::move(kept), m_foundImage);
    }
    std::shared_ptr<IResource> resource = engine->GetResource(m_resourceName);
    m_foundName = m_resourceName;
    m_foundEngine = engine.get();
    m_foundGeneration = generation;
    m_foundResource = resource;
    m_foundImage = resource ? Supports<IImageResource>(resource).get() : nullptr;
    // Shares the resource's ownership.
    return m_foundImage ? std::shared_ptr<IImageResource>(resource, m_foundImage) : nullptr;
}
