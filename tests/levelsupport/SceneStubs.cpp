#include "tests/levelsupport/SceneStubs.h"

#include "foundation/objects/Params.h"

std::shared_ptr<TStubSceneObjectLocation> TStubSceneObjectLocation::Make(const std::string& name,
                                                                         const std::string& approach, std::int32_t left,
                                                                         std::int32_t top)
{
    auto location = std::make_shared<TStubSceneObjectLocation>();
    location->SetName(name);
    location->m_approachName = approach;
    location->m_anchorLeft = left;
    location->m_anchorTop = top;
    return location;
}

// Replace overwrites entries of the same names, so the location's values win over those already in
// the collection. It writes no "name", which leaves the one the object has set.
void TStubSceneObjectLocation::PrepareCreationParams(const IParamCollectionPtr& params)
{
    if (!params)
        return;
    params->Replace("anchor_left", TVariant(m_anchorLeft));
    params->Replace("anchor_top", TVariant(m_anchorTop));
    params->Replace("z", TVariant(m_z));
    params->Replace("transparentlevel", TVariant(m_transparentLevel));
    params->Replace("zoomx", TVariant(m_zoomX));
    params->Replace("zoomy", TVariant(m_zoomY));
    params->Replace("angle", TVariant(m_angle));
    params->Replace("cursor", TVariant(m_cursor));
}

ISceneObjectLocationPtr TStubSceneObjectLocationCollection::GetItems(const TVariant& selector)
{
    return Supports<ISceneObjectLocation>(m_items.GetItems(selector));
}

void TStubSceneObjectLocationCollection::Add(const ISceneObjectLocationPtr& item)
{
    // The first location of a name stays; a later one with the same name, or a null one, is
    // ignored without a report.
    if (item && !m_items.KeyExist(item->GetName()))
        m_items.Add(item, false, item->GetName());
}

std::shared_ptr<TStubSceneObjectDef> TStubSceneObjectDef::Make(const std::string& name, TSceneObjectType type,
                                                               std::int32_t width, std::int32_t height)
{
    auto object = std::make_shared<TStubSceneObjectDef>();
    object->SetName(name);
    object->m_type = type;
    // Only hidden objects start with this on; the other types start with it off.
    object->m_hideOnActivation = type == sot_HiddenObject;
    object->m_width = width;
    object->m_height = height;
    // Dividing by 2.0 keeps the half pixel: a width of 65 gives a centre of 32.5.
    object->m_centerX = width / 2.0;
    object->m_centerY = height / 2.0;
    return object;
}

std::shared_ptr<TStubSceneObjectLocation> TStubSceneObjectDef::AddLocation(
    const std::shared_ptr<TStubSceneObjectLocation>& location)
{
    m_locations->Add(location);
    // Returns the location passed in, even when the collection has ignored it as a duplicate.
    return location;
}

void TStubSceneObjectDef::PrepareCreationParams(const std::string& locationName, const IParamCollectionPtr& params)
{
    if (!params)
        return;
    params->Replace("name", TVariant(GetName()));
    params->Replace("resourcename", TVariant(m_resourceName));
    // The whole numbers go in as text, while the centre below goes in as a number.
    params->Replace("resourceleft", TVariant(std::to_string(m_resourceLeft)));
    params->Replace("resourcetop", TVariant(std::to_string(m_resourceTop)));
    params->Replace("width", TVariant(std::to_string(m_width)));
    params->Replace("height", TVariant(std::to_string(m_height)));
    params->Replace("centerx", TVariant(m_centerX));
    params->Replace("centery", TVariant(m_centerY));
    const ISceneObjectLocationPtr location = m_locations->GetItems(TVariant(locationName));
    // With an unknown location name the collection keeps the object's own values and its plain
    // name.
    if (!location)
        return;
    // Replaces the plain name set above, so each location gives a name of its own: object "cup" at
    // location "l1" becomes "cup_l1".
    params->Replace("name", TVariant(GetName() + "_" + location->GetName()));
    location->PrepareCreationParams(params);
}
