/*
 * Moves a close-up view's settings between its fields, its storage element and the parameters its
 * widget is created from. DoLoad fills the fields, PrepareCreationParams copies most of them out
 * as text, and DoSave writes them back, leaving out some that hold their default. The collection
 * only names the tags under which the views are stored.
 */
#include "model/SceneApproaches.h"

#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"

using namespace EngineGeneralClasses;

void TSceneApproach::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "scene_approach";
}

void TSceneApproach::PrepareCreationParams(const IParamCollectionPtr& params)
{
    if (!params)
        return;
    // Replace is used with fixed keys, so the view's own values are meant to win over what the
    // caller put there. The show-factories text is not handed over here; callers get it from
    // GetApproachShowFactories.
    params->Replace("name", TVariant(GetName()));
    params->Replace("anchor_left", TVariant(std::to_string(m_anchorLeft)));
    params->Replace("anchor_top", TVariant(std::to_string(m_anchorTop)));
    params->Replace("resourcename", TVariant(m_resourceName));
    params->Replace("resourceleft", TVariant(std::to_string(m_resourceLeft)));
    params->Replace("resourcetop", TVariant(std::to_string(m_resourceTop)));
    params->Replace("width", TVariant(std::to_string(m_width)));
    params->Replace("height", TVariant(std::to_string(m_height)));
    params->Replace("aliases", TVariant(m_aliases));
    params->Replace("extraparams", TVariant(m_extraParams));
}

void TSceneApproach::DoLoad(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    SetName(GetStrAttr(storage, "name", ""));
    m_resourceName = GetStrAttr(storage, "resourcename", "");
    m_showFactories = GetStrAttr(storage, "approach_show_factories", "");
    m_aliases = GetStrAttr(storage, "aliases", "");
    m_extraParams = GetStrAttr(storage, "extraparams", "");
    // A missing number becomes 0 even when the object is loaded a second time, so no value from
    // the earlier load stays behind.
    m_resourceLeft = GetIntAttr(storage, "resourceleft", 0);
    m_resourceTop = GetIntAttr(storage, "resourcetop", 0);
    m_width = GetIntAttr(storage, "width", 0);
    m_height = GetIntAttr(storage, "height", 0);
    m_anchorLeft = GetIntAttr(storage, "anchor_left", 0);
    m_anchorTop = GetIntAttr(storage, "anchor_top", 0);
}

void TSceneApproach::DoSave(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    PutStrAttr(storage, "name", GetName(), true);
    // An anchor of 0 is left out because DoLoad reads a missing one as 0; an anchor of -12 is
    // written, since the test is for zero and not for sign.
    PutIntAttr(storage, "anchor_left", m_anchorLeft, m_anchorLeft != 0);
    PutIntAttr(storage, "anchor_top", m_anchorTop, m_anchorTop != 0);
    PutStrAttr(storage, "approach_show_factories", m_showFactories, !m_showFactories.empty());
    PutStrAttr(storage, "aliases", m_aliases, !m_aliases.empty());
    PutStrAttr(storage, "extraparams", m_extraParams, !m_extraParams.empty());
    PutStrAttr(storage, "resourcename", m_resourceName, true);
    PutIntAttr(storage, "resourceleft", m_resourceLeft, m_resourceLeft > 0);
    PutIntAttr(storage, "resourcetop", m_resourceTop, m_resourceTop > 0);
    PutIntAttr(storage, "width", m_width, true);
    PutIntAttr(storage, "height", m_height, true);
}

void TSceneApproachCollection::CreateStructure()
{
    TSceneItemCollection::CreateStructure();
    m_tagName = "scene_approaches";
    m_itemTag = "scene_approach";
}
