/*
 * Holds the definitions of scene objects and their locations, and moves both between storage
 * elements, memory and widget parameters. A definition owns its locations and two action lists,
 * and its geometry setters form a chain: moving an edge changes the size, the size resets the
 * centre, and the centre shifts the anchor of each location. Loading writes the fields directly to
 * keep that chain from running. Saving rounds zooms, angles and centres and leaves out many values
 * that loading would supply itself.
 */
#include "model/SceneObjectDefs.h"

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "foundation/text/MultiLanguages.h"
#include "model/SceneObjectActions.h"

#include <cmath>
#include <vector>

using namespace EngineGeneralClasses;

// Keeps two decimals, so 1.256 becomes 125.6, then 126, then 1.26. The negated comparison is also
// true for NaN, which is returned unchanged along with the very large values.
double RoundToHundredths(double value)
{
    // Beyond 2^52 / 100 a double holds no hundredths, and × 100 could overflow.
    if (!(std::fabs(value) < 4.5e13))
        return value;
    return RoundHalfEvenF(value * 100) / 100;
}

namespace {

void LoadSceneActionList(const std::shared_ptr<TSceneObjectActionCollection>& actions, const IHierStoragePtr& storage,
                    const std::string& tag)
{
    // An element without this child leaves the list as it is.
    if (storage->GetElementCount(tag) > 0)
        LoadItemFromSubStorage(actions, storage, tag, 0);
}

}  // namespace

// --- TSceneObjectLocation -------------------------------------------------------------------

void TSceneObjectLocation::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "location";
    m_actions = TAbstractObject::Create<TSceneObjectActionCollection>();
}

ISceneObjectActionCollectionPtr TSceneObjectLocation::GetActions()
{
    return m_actions;
}

void TSceneObjectLocation::SetZoomX(double value)
{
    m_zoomX = RoundToHundredths(value);
}

void TSceneObjectLocation::SetZoomY(double value)
{
    m_zoomY = RoundToHundredths(value);
}

void TSceneObjectLocation::SetAngle(double value)
{
    m_angle = RoundToHundredths(value);
}

void TSceneObjectLocation::PrepareCreationParams(const IParamCollectionPtr& params)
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

void TSceneObjectLocation::DoLoad(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    SetName(GetStrAttr(storage, "name", ""));
    m_approachName = GetStrAttr(storage, "approach_name", "");
    m_anchorLeft = GetIntAttr(storage, "anchor_left", 0);
    m_anchorTop = GetIntAttr(storage, "anchor_top", 0);
    m_z = GetIntAttr(storage, "z", 0);
    m_transparentLevel = GetIntAttr(storage, "transparentlevel", 255);
    // The common "zoom" fills both axes first and then serves as the default for the two separate
    // attributes, so this line must come first. With zoom 2 and zoomy 3 the result is 2 by 3.
    m_zoomX = m_zoomY = GetFloatAttr(storage, "zoom", 1);
    m_zoomX = GetFloatAttr(storage, "zoomx", m_zoomX);
    m_zoomY = GetFloatAttr(storage, "zoomy", m_zoomY);
    m_angle = GetFloatAttr(storage, "angle", 0);
    m_cursor = GetStrAttr(storage, "cursor", "default");
    m_difficulty = EnumFromNumberOr(GetIntAttr(storage, "difficulty", dl_Normal), dl_Normal);
    // Built after the name has been read because it uses it, and kept until the end of the method
    // so that it covers the loading of the actions.
    TLoadSourceScope scope(ElementPlace("location", GetName()));
    LoadSceneActionList(m_actions, storage, "actions");
}

void TSceneObjectLocation::DoSave(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    PutStrAttr(storage, "name", GetName(), true);
    PutStrAttr(storage, "approach_name", m_approachName, !m_approachName.empty());
    PutIntAttr(storage, "anchor_left", m_anchorLeft, true);
    PutIntAttr(storage, "anchor_top", m_anchorTop, true);
    PutIntAttr(storage, "z", m_z, m_z != 0);
    PutStrAttr(storage, "cursor", m_cursor, m_cursor != "default");
    // Levels of 5 and below, negative ones included, are all written as 2. A 6 is written as it
    // is, and 255 is left out because loading assumes it.
    if (m_transparentLevel <= 5)
        PutIntAttr(storage, "transparentlevel", 2, true);
    else
        PutIntAttr(storage, "transparentlevel", m_transparentLevel, m_transparentLevel != 255);
    // Rounding comes before the comparison so that axes which differ only beyond two decimals
    // count as equal: 1.001 and 1.004 both become 1, and no zoom is written at all. It also
    // changes the values held in memory.
    m_zoomX = RoundToHundredths(m_zoomX);
    m_zoomY = RoundToHundredths(m_zoomY);
    if (m_zoomX == m_zoomY) {
        PutFloatAttr(storage, "zoom", m_zoomX, m_zoomX != 1);
    } else {
        PutFloatAttr(storage, "zoomx", m_zoomX, true);
        PutFloatAttr(storage, "zoomy", m_zoomY, true);
    }
    m_angle = RoundToHundredths(m_angle);
    PutFloatAttr(storage, "angle", m_angle, m_angle != 0);
    PutIntAttr(storage, "difficulty", m_difficulty, m_difficulty != dl_Normal);
    SceneObjectActions::SaveList(m_actions, storage, "actions");
}

// --- TSceneObjectLocationCollection -------------------------------------------------------------

void TSceneObjectLocationCollection::CreateStructure()
{
    TSceneItemCollection::CreateStructure();
    m_tagName = "locations";
    m_itemTag = "location";
}

ISceneObjectLocationPtr TSceneObjectLocationCollection::AddByParams(const std::string& approachName,
                                                                    std::int32_t anchorLeft, std::int32_t anchorTop,
                                                                    std::int32_t z, std::int32_t transparentLevel,
                                                                    double zoomX, double zoomY, double angle)
{
    std::shared_ptr<TSceneObjectLocation> location = TAbstractObject::Create<TSceneObjectLocation>();
    // Numbering by count relies on Delete renumbering the rest. Without that, removing l2 from l1,
    // l2, l3 would make the next name l3, which is taken, and AddItem would refuse the new
    // location.
    location->SetName("l" + std::to_string(GetCount() + 1));
    location->SetApproachName(approachName);
    location->SetAnchorLeft(anchorLeft);
    location->SetAnchorTop(anchorTop);
    location->SetZ(z);
    location->SetTransparentLevel(transparentLevel);
    location->SetZoomX(zoomX);
    location->SetZoomY(zoomY);
    location->SetAngle(angle);
    location->SetDifficultyLevel(dl_Normal);
    // Differs from the "default" that loading assumes, so DoSave writes the cursor attribute for
    // such a location.
    location->SetCursor("");
    AddItem(location);
    return location;
}

void TSceneObjectLocationCollection::Delete(const TVariant& selector)
{
    m_items.Delete(selector);
    // The keys follow the names, so the list is built again under the new names.
    std::vector<ISceneObjectLocationPtr> kept;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        if (auto location = Supports<ISceneObjectLocation>(m_items.GetItemsI(i)))
            kept.push_back(location);
    }
    // The old entries must go before any is added back, or a new name could meet an old key and be
    // refused. The pointers in `kept` keep the locations alive meanwhile.
    m_items.Clear();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // "spec" keeps its name but still uses up a position. Deleting l1 from l1, l2, spec, l4
        // gives l1, spec, l3.
        if (kept[i]->GetName() != "spec")
            kept[i]->SetName("l" + std::to_string(i + 1));
        AddItem(kept[i]);
    }
}

// --- TSceneObjectDef ------------------------------------------------------------------------------

void TSceneObjectDef::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "object_def";
    // The setters, PrepareCreationParams and DoSave use m_locations without a null check, so it
    // has to exist from here on.
    m_locations = TAbstractObject::Create<TSceneObjectLocationCollection>();
    m_actions = TAbstractObject::Create<TSceneObjectActionCollection>();
    m_mouseActions = TAbstractObject::Create<TSceneObjectActionCollection>();
}

ISceneObjectActionCollectionPtr TSceneObjectDef::GetActions()
{
    return m_actions;
}

ISceneObjectLocationCollectionPtr TSceneObjectDef::GetLocations()
{
    return m_locations;
}

ISceneObjectActionCollectionPtr TSceneObjectDef::GetMouseActions()
{
    return m_mouseActions;
}

void TSceneObjectDef::SetObjectType(TSceneObjectType type)
{
    // Without this return, setting sot_HiddenObject twice would invert the flag a second time.
    if (type == m_objectType)
        return;
    // The flag's usual value differs between hidden objects and the rest, so crossing that border
    // inverts it, and a choice that departed from the usual still departs from it. A change
    // between two other types leaves it alone.
    if (type == sot_HiddenObject || m_objectType == sot_HiddenObject)
        m_hideOnActivation = !m_hideOnActivation;
    m_objectType = type;
}

std::string TSceneObjectDef::GetMLCaption()
{
    return ML_ExpandString(m_caption, false);
}

void TSceneObjectDef::SetResourceLeft(std::int32_t value)
{
    // Must run before m_resourceLeft is overwritten, since it needs the old offset: 100 - 30 + 10
    // gives 80. The sum is made in 64 bits and then limited, so extreme offsets cannot overflow on
    // the way.
    SetWidth(Saturate32(std::int64_t{m_width} - value + m_resourceLeft));
    m_resourceLeft = value;
}

void TSceneObjectDef::SetResourceTop(std::int32_t value)
{
    SetHeight(Saturate32(std::int64_t{m_height} - value + m_resourceTop));
    m_resourceTop = value;
}

void TSceneObjectDef::SetWidth(std::int32_t value)
{
    m_width = value;
    // This is an integer division, so a width of 101 gives a centre of 50, not the 50.5 that
    // DoLoad assumes. DoSave then sees a difference and writes the centre.
    SetCenterX(value / 2);
}

void TSceneObjectDef::SetHeight(std::int32_t value)
{
    m_height = value;
    SetCenterY(value / 2);
}

void TSceneObjectDef::SetCenterX(double value)
{
    // Taken before the centre is stored, and from the unrounded value. A centre going from 50 to
    // 40 is a change of -10, which moves the anchor by -5 at zoom 0.5. The location's angle plays
    // no part.
    const double change = value - m_centerX;
    for (int i = 0; i < m_locations->GetCount(); ++i) {
        if (ISceneObjectLocationPtr location = m_locations->GetItems(TVariant(i)))
            location->SetAnchorLeft(
                AddSaturate32(location->GetAnchorLeft(), RoundHalfEven32(location->GetZoomX() * change)));
    }
    m_centerX = RoundToHundredths(value);
}

void TSceneObjectDef::SetCenterY(double value)
{
    // The vertical counterpart of SetCenterX, using each location's vertical zoom.
    const double change = value - m_centerY;
    for (int i = 0; i < m_locations->GetCount(); ++i) {
        if (ISceneObjectLocationPtr location = m_locations->GetItems(TVariant(i)))
            location->SetAnchorTop(
                AddSaturate32(location->GetAnchorTop(), RoundHalfEven32(location->GetZoomY() * change)));
    }
    m_centerY = RoundToHundredths(value);
}

void TSceneObjectDef::PrepareCreationParams(const std::string& locationName, const IParamCollectionPtr& params)
{
    if (!params)
        return;
    params->Replace("name", TVariant(GetName()));
    params->Replace("resourcename", TVariant(m_resourceName));
    // Offsets and size go in as text, while the centre goes in as a number.
    params->Replace("resourceleft", TVariant(std::to_string(m_resourceLeft)));
    params->Replace("resourcetop", TVariant(std::to_string(m_resourceTop)));
    params->Replace("width", TVariant(std::to_string(m_width)));
    params->Replace("height", TVariant(std::to_string(m_height)));
    params->Replace("centerx", TVariant(m_centerX));
    params->Replace("centery", TVariant(m_centerY));
    ISceneObjectLocationPtr location = m_locations->GetItems(TVariant(locationName));
    // With an unknown location the parameters of the object alone remain, under its plain name.
    if (!location)
        return;
    // Replaces the plain name set above, so that widgets of one object at different locations
    // differ: "lamp" at l2 becomes "lamp_l2".
    params->Replace("name", TVariant(GetName() + "_" + location->GetName()));
    location->PrepareCreationParams(params);
}

void TSceneObjectDef::DoLoad(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    SetName(GetStrAttr(storage, "name", ""));
    // Assigned directly, because SetObjectType would invert the hide flag. It has to be read
    // before that flag, whose default depends on it.
    m_objectType = EnumFromNumberOr(GetIntAttr(storage, "objecttype", sot_Interior), sot_Interior);
    m_caption = GetStrAttr(storage, "caption", "");
    m_categoryName = GetStrAttr(storage, "category", "");
    m_firstGeneration = GetBoolAttr(storage, "first_generation", false);
    m_locationsAllEnabled = GetBoolAttr(storage, "locations_all_enabled", false);
    m_hideOnActivation = GetBoolAttr(storage, "hide_on_activation", m_objectType == sot_HiddenObject);
    m_disabledOnStart = GetBoolAttr(storage, "disabled_on_start", false);
    m_resourceName = GetStrAttr(storage, "resourcename", "");
    m_resourceLeft = GetIntAttr(storage, "resourceleft", 0);
    m_resourceTop = GetIntAttr(storage, "resourcetop", 0);
    m_width = GetIntAttr(storage, "width", 0);
    m_height = GetIntAttr(storage, "height", 0);
    // The size must already be read, as half of it is the default. Direct assignment, for centre
    // and size alike, leaves the anchors as the file gives them, even when the definition already
    // has locations.
    m_centerX = GetFloatAttr(storage, "centerx", m_width / 2.0);
    m_centerY = GetFloatAttr(storage, "centery", m_height / 2.0);
    TLoadSourceScope scope(ElementPlace("object_def", GetName()));
    LoadSceneActionList(m_actions, storage, "actions");
    LoadSceneActionList(m_mouseActions, storage, "mouse_actions");
    if (storage->GetElementCount("locations") > 0)
        LoadItemFromSubStorage(m_locations, storage, "locations", 0);
}

void TSceneObjectDef::DoSave(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    const bool scenery = m_objectType == sot_Interior;
    PutStrAttr(storage, "name", GetName(), true);
    PutIntAttr(storage, "objecttype", m_objectType, !scenery);
    PutStrAttr(storage, "caption", m_caption, !m_caption.empty() && m_caption != "%unknown_item%" && !scenery);
    PutStrAttr(storage, "category", m_categoryName, !m_categoryName.empty());
    PutBoolAttr(storage, "first_generation", m_firstGeneration, m_firstGeneration);
    PutBoolAttr(storage, "locations_all_enabled", m_locationsAllEnabled, m_locationsAllEnabled);
    // Written only when it departs from what the type implies, so a hidden object that stays
    // visible gets an explicit false. Scenery never gets a true here.
    PutBoolAttr(storage, "hide_on_activation", m_hideOnActivation && !scenery,
                m_hideOnActivation != (m_objectType == sot_HiddenObject));
    PutBoolAttr(storage, "disabled_on_start", m_disabledOnStart, m_disabledOnStart);
    PutStrAttr(storage, "resourcename", m_resourceName, true);
    PutIntAttr(storage, "resourceleft", m_resourceLeft, m_resourceLeft > 0);
    PutIntAttr(storage, "resourcetop", m_resourceTop, m_resourceTop > 0);
    PutIntAttr(storage, "width", m_width, true);
    PutIntAttr(storage, "height", m_height, true);
    m_centerX = RoundToHundredths(m_centerX);
    m_centerY = RoundToHundredths(m_centerY);
    // Left out when it is exactly half the width, which DoLoad works out again. Halves end in .0
    // or .5 and so are not altered by the rounding above, which makes the exact comparison
    // dependable.
    PutFloatAttr(storage, "centerx", m_centerX, m_centerX != m_width / 2.0);
    PutFloatAttr(storage, "centery", m_centerY, m_centerY != m_height / 2.0);
    SceneObjectActions::SaveList(m_actions, storage, "actions");
    SceneObjectActions::SaveList(m_mouseActions, storage, "mouse_actions");
    if (m_locations->GetCount() > 0)
        SaveItemToSubStorage(m_locations, storage, "locations");
}

// --- TSceneObjectDefCollection ----------------------------------------------------------------------

void TSceneObjectDefCollection::CreateStructure()
{
    TSceneItemCollection::CreateStructure();
    m_tagName = "object_defs";
    m_itemTag = "object_def";
}

std::string TSceneObjectDefCollection::GenerateUniqueName(const std::string& base)
{
    // The plain name is preferred. If "lamp" and "lamp1" exist, the result is "lamp2".
    if (!KeyExist(base))
        return base;
    for (int number = 1;; ++number) {
        std::string name = base + std::to_string(number);
        if (!KeyExist(name))
            return name;
    }
}

ISceneObjectDefPtr TSceneObjectDefCollection::AddByParams(const std::string& name, const std::string& resourceName,
                                                          std::int32_t resourceLeft, std::int32_t resourceTop,
                                                          std::int32_t width, std::int32_t height)
{
    std::shared_ptr<TSceneObjectDef> object = TAbstractObject::Create<TSceneObjectDef>();
    object->SetName(GenerateUniqueName(name));
    object->SetResourceName(resourceName);
    // Position comes before size because SetResourceLeft and SetResourceTop take their change off
    // the size. In the reverse order, a move from 0 to 30 would cut a width of 100 to 70. Setting
    // the size last also leaves the centre at half of it.
    object->SetResourceLeft(resourceLeft);
    object->SetResourceTop(resourceTop);
    object->SetWidth(width);
    object->SetHeight(height);
    AddItem(object);
    return object;
}
