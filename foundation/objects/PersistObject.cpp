/*
 * Gives objects a name, copying, and loading and saving with optional redirection. Loading reads
 * the bookkeeping attributes first and may then take the state from a replacement element chosen
 * by the object's id. Saving picks one of three targets: the given element, a separate
 * out-storage, or only the differences from a template; the bookkeeping attributes go to the given
 * element afterwards. Derived classes supply their own state through DoLoad and DoSave and leave
 * this routing alone.
 */
#include "foundation/objects/PersistObject.h"

#include "foundation/objects/Attributes.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/GlobalReplaceableObjectParams.h"
#include "foundation/storage/StorageServices.h"

#include <typeinfo>

using namespace EngineGeneralClasses;

// --- TNamedObject -------------------------------------------------------------

void TNamedObject::ParseParam(const std::string& name, const TVariant& value)
{
    TAbstractObject::ParseParam(name, value);
    if (name == "name")
        SetName(VarToStr(value));
}

void TNamedObject::AssignTo(TNamedObject& target)
{
    target.m_name = m_name;
}

INamedObjectPtr TNamedObject::GetCopy()
{
    // typeid on the object gives its run-time class, so a derived object is copied as its own
    // type. A class without a registered name cannot be recreated and gives nullptr.
    std::string typeName = GeneralClasses::GetClassName(typeid(*this));
    if (typeName.empty())
        return nullptr;
    auto copy = std::dynamic_pointer_cast<TNamedObject>(GeneralClasses::CreateObjectByString(typeName));
    if (!copy)
        return nullptr;
    AssignTo(*copy);
    return copy;
}

// --- TPersistObject -----------------------------------------------------------

void TPersistObject::CreateStructure()
{
    TNamedObject::CreateStructure();
    m_typeName = GeneralClasses::GetClassName(typeid(*this));
}

void TPersistObject::AssignTo(TNamedObject& target)
{
    TNamedObject::AssignTo(target);
    // The cast is to a reference, so a target that is not a TPersistObject raises std::bad_cast.
    // The object id is not among the fields copied below.
    auto& persist = dynamic_cast<TPersistObject&>(target);
    persist.m_outStorage = m_outStorage;
    persist.m_template = m_template;
    persist.m_persistable = m_persistable;
    persist.m_tagName = m_tagName;
    persist.m_typeName = m_typeName;
}

bool TPersistObject::SaveDiff(const IHierStoragePtr& storage, const IPersistObjectPtr&)
{
    // The object to compare with is ignored: the full state is written.
    DoSave(storage);
    return true;
}

void TPersistObject::DoLoad(const IHierStoragePtr& storage)
{
    // A missing attribute clears any name the object had before.
    SetName(GetStrAttr(storage, "name", ""));
}

void TPersistObject::DoSave(const IHierStoragePtr& storage)
{
    std::string name = GetName();
    PutStrAttr(storage, "name", name, !name.empty());
    PutStrAttr(storage, "type", m_typeName, !m_typeName.empty());
}

void TPersistObject::IPersistObjectLoad(const IHierStoragePtr& storage)
{
    m_outStorage = GetStrAttr(storage, "_outstorage", "");
    m_template = GetBoolAttr(storage, "template", false);
    m_objectId = GetStrAttr(storage, "_object_guid", "");
    // Only the state comes from the replacement; the three attributes above are read from the
    // original element.
    IHierStoragePtr source = storage;
    if (!m_objectId.empty())
        source = GlobalReplaceableObjectParams::GetReplaceableStorage(m_objectId, storage);
    DoLoad(source);
}

namespace {

// A depth and not a flag, so scopes can nest: two open scopes give 2, and closing the inner one
// leaves 1, still active. Each thread counts its own.
thread_local int inlineSaveDepth = 0;

}  // namespace

TInlineSaveScope::TInlineSaveScope()
{
    ++inlineSaveDepth;
}

TInlineSaveScope::~TInlineSaveScope()
{
    --inlineSaveDepth;
}

bool TInlineSaveScope::Active()
{
    return inlineSaveDepth > 0;
}

void TPersistObject::IPersistObjectSave(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    // Read once, so the choice of target and the attributes written at the end agree.
    const bool inlineOnly = TInlineSaveScope::Active();
    if (m_outStorage.empty() || inlineOnly) {
        DoSave(storage);
    } else if (m_template) {
        // Save into a private copy of the out-storage element, so the shared one keeps the
        // template's values to compare against.
        IHierStoragePtr shared = StorageServices::CreateOutStorage(m_outStorage);
        IHierStoragePtr copy;
        if (shared) {
            IHierStorageRootPtr root = StorageServices::CreateEmptyHierStorageRoot("copy");
            auto rootStorage = Supports<IHierStorage>(root);
            if (rootStorage && rootStorage->AddHierStorage(shared))
                copy = rootStorage->GetElement(shared->GetName(), 0);
        }
        if (copy) {
            // The copy starts with the template's attributes, so one that DoSave does not write
            // keeps the template's value and drops out of the comparison.
            DoSave(copy);
            SaveDifferenceWithTemplate(copy, storage);
        } else {
            // Without a readable template nothing could be compared: keep the whole state.
            DoSave(storage);
        }
    } else {
        // The state goes under a fresh root bearing the element's name; the given element receives
        // only the attributes written below.
        IHierStorageRootPtr root = StorageServices::CreateEmptyHierStorageRoot(storage->GetName());
        auto rootStorage = Supports<IHierStorage>(root);
        if (rootStorage) {
            DoSave(rootStorage);
            StorageServices::SaveOutStorage(rootStorage, m_outStorage);
        }
    }
    PutStrAttr(storage, "_object_guid", m_objectId, !m_objectId.empty());
    // An inline save has put the full state in this element, so it must not point to an
    // out-storage or claim to be a template difference.
    if (inlineOnly)
        return;
    PutStrAttr(storage, "_outstorage", m_outStorage, !m_outStorage.empty());
    PutBoolAttr(storage, "template", m_template, m_template);
}

void TPersistObject::SaveDifferenceWithTemplate(const IHierStoragePtr& current, const IHierStoragePtr& target)
{
    if (!current || !target)
        return;
    IHierStoragePtr original = StorageServices::CreateOutStorage(m_outStorage);
    if (!original)
        return;
    int count = current->GetAttrCount();
    for (int i = 0; i < count; ++i) {
        std::string name = current->GetAttrName(i);
        TVariant value = current->GetAttr(i, TVariant(""));
        // Values are compared as text, and an attribute the template lacks counts as "". With size
        // 10 in the template and 12 here, size is written; an equal or empty new attribute is not.
        if (VarToStr(value) != VarToStr(original->GetAttr(name, TVariant(""))))
            target->PutAttr(name, value);
    }
}

// --- TPropertyObject ----------------------------------------------------------

TVariant TPropertyObject::GetPropertyValue(const std::string& name)
{
    if (name == "name")
        return TVariant(GetName());
    if (name == "_object_guid")
        return TVariant(m_objectId);
    return TVariant::Null();
}

void TPropertyObject::SetPropertyValue(const std::string& name, const TVariant& value)
{
    // Names other than these two are ignored without an error.
    if (name == "name")
        SetName(VarToStr(value));
    else if (name == "_object_guid")
        m_objectId = VarToStr(value);
}

TVariant TPropertyObject::GetPropertyValueDef(const std::string& name, const TVariant& def)
{
    // Goes through GetPropertyValue, so a class that answers more names, such as
    // TParamsPropertyObject, has them considered before the default applies.
    TVariant value = GetPropertyValue(name);
    return value.IsUnassigned() ? def : value;
}
