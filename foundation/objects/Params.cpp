/*
 * Keeps named values in a collection and lets objects expose such a collection as parameters or
 * properties. Most writes meet in TParamCollection::Replace: creation parameters, loaded elements,
 * parsed text and copies from another collection all go through it, so a repeated name updates one
 * entry and does not add a second. The two owning bases create their collection in
 * CreateStructure, forward reads and writes to it, and load and save it as a child element after
 * their own state.
 */
#include "foundation/objects/Params.h"

#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/text/Routines.h"

using namespace EngineGeneralClasses;

// --- TParam -------------------------------------------------------------------

void TParam::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "param";
}

void TParam::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    // The value comes back as text whatever its type was when saved: a number 5 returns as the
    // string "5".
    m_value = TVariant(GetStrAttr(storage, "value", ""));
}

void TParam::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    if (storage)
        storage->PutAttr("value", m_value);
}

// --- TParamCollection ---------------------------------------------------------

void TParamCollection::CreateStructure()
{
    TPersistCollection::CreateStructure();
    m_tagName = "params";
    m_itemTag = "param";
}

void TParamCollection::ParseParam(const std::string& name, const TVariant& value)
{
    TPersistCollection::ParseParam(name, value);
    // Runs for each name, so a creation parameter "name" both reaches the base class and becomes
    // an entry here.
    Replace(name, value);
}

IParamPtr TParamCollection::GetItems(const TVariant& selector)
{
    return Supports<IParam>(m_items.GetItems(selector));
}

void TParamCollection::Add(const IParamPtr& param)
{
    // The name is taken as the key at this moment, so a parameter must have its name before it is
    // added.
    if (param)
        m_items.Add(param, false, param->GetName());
}

void TParamCollection::Replace(const std::string& name, const TVariant& value)
{
    // An existing parameter object is changed in place, so whoever already holds a pointer to it
    // sees the new value.
    if (IParamPtr param = Supports<IParam>(m_items.GetItemsK(name))) {
        param->SetValue(value);
        return;
    }
    auto param = TAbstractObject::Create<TParam>();
    // Set before Add, which uses the name as the key.
    param->SetName(name);
    param->SetValue(value);
    Add(param);
}

TVariant TParamCollection::GetParamValue(const std::string& name, const TVariant& def)
{
    IParamPtr param = Supports<IParam>(m_items.GetItemsK(name));
    // A parameter that is present but holds Null gives Null, not def.
    return param ? param->GetValue() : def;
}

void TParamCollection::LoadItem(const IHierStoragePtr& storage)
{
    std::string name = GetStrAttr(storage, "name", "");
    std::string value = GetStrAttr(storage, "value", "");
    Replace(name, TVariant(value));
}

bool TParamCollection::SaveItem(const IInterfacePtr& item, const IHierStoragePtr& storage)
{
    IParamPtr param = Supports<IParam>(item);
    if (!param || !storage)
        return false;
    storage->PutAttr("name", TVariant(param->GetName()));
    storage->PutAttr("value", param->GetValue());
    return true;
}

// --- TParamsPropertyObject ----------------------------------------------------

void TParamsPropertyObject::CreateStructure()
{
    TPropertyObject::CreateStructure();
    m_tagName = "properties";
    // Must exist before loading or saving, since both pass it to the sub-storage routines.
    m_properties = TAbstractObject::Create<TParamCollection>();
}

TVariant TParamsPropertyObject::GetPropertyValue(const std::string& name)
{
    // The object's own answer is fetched first and serves as the default. With no parameter called
    // "name", asking for "name" gives the object's name; once such a parameter exists, its value
    // is returned.
    TVariant value = TPropertyObject::GetPropertyValue(name);
    return m_properties ? m_properties->GetParamValue(name, value) : value;
}

void TParamsPropertyObject::SetPropertyValue(const std::string& name, const TVariant& value)
{
    // Both places are written: setting "name" stores a parameter and also renames the object.
    if (m_properties)
        m_properties->Replace(name, value);
    TPropertyObject::SetPropertyValue(name, value);
}

void TParamsPropertyObject::DoLoad(const IHierStoragePtr& storage)
{
    TPropertyObject::DoLoad(storage);
    // The result is ignored, so an element without this child is no error and the collection stays
    // as it was.
    LoadItemFromSubStorage(m_properties, storage, "properties", 0);
}

void TParamsPropertyObject::DoSave(const IHierStoragePtr& storage)
{
    TPropertyObject::DoSave(storage);
    SaveItemToSubStorage(m_properties, storage, "properties");
}

// --- TPersistParamsObject -----------------------------------------------------

void TPersistParamsObject::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_params = TAbstractObject::Create<TParamCollection>();
}

TVariant TPersistParamsObject::GetParam(const std::string& name)
{
    return GetParam(name, TVariant::Null());
}

TVariant TPersistParamsObject::GetParam(const std::string& name, const TVariant& def)
{
    return m_params ? m_params->GetParamValue(name, def) : def;
}

void TPersistParamsObject::SetParam(const std::string& name, const TVariant& value)
{
    if (m_params)
        m_params->Replace(name, value);
}

void TPersistParamsObject::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    // The empty tag makes the routine ask the collection for its own tag name, which its
    // CreateStructure sets to "params". DoSave relies on the same tag, so the two must stay in
    // step.
    LoadItemFromSubStorage(m_params, storage, "", 0);
}

void TPersistParamsObject::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    SaveItemToSubStorage(m_params, storage, "");
}

// --- Module routines ----------------------------------------------------------

namespace Params {

IParamCollectionPtr CreateParamsByString(const std::string& text)
{
    if (text.empty())
        return nullptr;
    TTwoArrayOfString pairs;
    int count = Routines::LF_FormatToken(text, pairs, '\\', '=');
    if (count < 1)
        return nullptr;
    auto params = TAbstractObject::Create<TParamCollection>();
    // Each pair goes through Replace, so for a=1\b=2\a=3 the result is a with 3, then b with 2:
    // the repeated name keeps its first position and takes the last value.
    for (int i = 0; i < count && i < static_cast<int>(pairs.size()); ++i) {
        const auto& pair = pairs[static_cast<std::size_t>(i)];
        params->Replace(pair[0], TVariant(pair[1]));
    }
    return params;
}

void AssignParams(const IParamCollectionPtr& source, const IParamCollectionPtr& target)
{
    if (!source || !target)
        return;
    for (int i = 0; i < source->GetCount(); ++i) {
        // An integer selector picks by position; a string would be looked up as a name.
        if (IParamPtr param = source->GetItems(TVariant(static_cast<std::int32_t>(i))))
            target->Replace(param->GetName(), param->GetValue());
    }
}

IParamCollectionPtr CloneParams(const IParamCollectionPtr& source)
{
    if (!source)
        return nullptr;
    IParamCollectionPtr clone = TAbstractObject::Create<TParamCollection>();
    // Replace builds new parameter objects in the empty clone, so setting a value in one
    // collection later leaves the other unchanged.
    AssignParams(source, clone);
    return clone;
}

} // namespace Params
