// Small persistent classes for the persistence tests: a sprite with a few typed attributes and a
// typed collection that keeps its items under their names.
#pragma once

#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/EngineCollections.h"

#include <string>

// Every attribute is saved only when it differs from the default that DoLoad reads for it, so a
// default changed in one method has to change in the other as well.
class TTestSprite : public TPropertyObject {
public:
    void CreateStructure() override
    {
        TPropertyObject::CreateStructure();
        m_tagName = "sprite";
    }
    void DoLoad(const IHierStoragePtr& storage) override
    {
        TPropertyObject::DoLoad(storage);
        m_x = EngineGeneralClasses::GetIntAttr(storage, "x", 0);
        m_visible = EngineGeneralClasses::GetBoolAttr(storage, "visible", true);
        m_image = EngineGeneralClasses::GetStrAttr(storage, "image", "");
    }
    void DoSave(const IHierStoragePtr& storage) override
    {
        TPropertyObject::DoSave(storage);
        // The last argument decides whether the attribute is written: x = 0 leaves no attribute,
        // and DoLoad then reads 0 again.
        EngineGeneralClasses::PutIntAttr(storage, "x", m_x, m_x != 0);
        EngineGeneralClasses::PutBoolAttr(storage, "visible", m_visible, !m_visible);
        EngineGeneralClasses::PutStrAttr(storage, "image", m_image, !m_image.empty());
    }

    int m_x = 0;
    bool m_visible = true;
    std::string m_image;
};

// A descendant that is not registered itself.
class TTestSpriteChild : public TTestSprite {};

class TTestSpriteList : public TTypedCreationPersistItemCollection {
public:
    void CreateStructure() override
    {
        TTypedCreationPersistItemCollection::CreateStructure();
        m_itemTag = "item";
    }
    void AddLoadedItem(const IInterfacePtr& item) override
    {
        // The name is the key in the collection, so an item without INamedObject is left out with
        // no error.
        if (auto named = Supports<INamedObject>(item))
            m_items.Add(item, false, named->GetName());
    }
    void Add(const IInterfacePtr& item, const std::string& key) { m_items.Add(item, false, key); }
    std::shared_ptr<TTestSprite> Item(int index) const
    {
        // An item of another class gives a null pointer, as the cast fails.
        return std::dynamic_pointer_cast<TTestSprite>(m_items.GetItemsI(index));
    }
};

inline void RegisterTestPersistClasses()
{
    // The reset drops whatever an earlier test registered. It also means that further classes must
    // be added after this call, not before it.
    GeneralClasses::ResetRegistry();
    GeneralClasses::AddClass<TTestSprite>("Sprite");
    GeneralClasses::AddClass<TTestSpriteList>("SpriteList");
}
