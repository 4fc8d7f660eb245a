// A group's children: TSimpleWidgetCollection is the keyed, persistent list (element "widgets",
// one "widget" per child, each created by its "type"); TWidgetCollection adds the owner, the
// z order and the per-frame passes over the children.
#pragma once

#include <typeinfo>
#include <vector>

#include "foundation/objects/EngineCollections.h"
#include "widgets/core/WidgetInterfaces.h"

class TSimpleWidgetCollection : public TTypedCreationPersistItemCollection, public virtual ISimpleWidgetCollection {
public:
    void CreateStructure() override;
    // Reports an element whose type is not registered.
    IInterfacePtr CreateLoadedItem(const IHierStoragePtr& storage) override;
    // The item as a widget through the virtual Add; anything else is reported and dropped.
    void AddLoadedItem(const IInterfacePtr& item) override;

    IWidgetPtr GetItems(const TVariant& selector) override;
    IWidgetPtr GetItemsI(int index) override;
    IWidgetPtr GetItemsK(const std::string& name) override;
    void Add(const IWidgetPtr& widget) override;
    void AddWithName(const IWidgetPtr& widget, const std::string& name) override;

protected:
    // Inserts under the key at the position (-1 appends); false, with a report, for a key taken.
    bool InsertItem(const IWidgetPtr& widget, const std::string& key, int index);

private:
    // The item at a position as a widget. Converting is a dynamic cast, too slow for the passes
    // of every frame, so each position remembers its last item (address and dynamic type, which
    // fix where the widget part lies) and the widget part found for it; it owns nothing.
    struct TWidgetSlot {
        const IInterface* item = nullptr;
        const std::type_info* type = nullptr;
        IWidget* widget = nullptr;
    };
    IWidgetPtr AsWidget(const IInterfacePtr& item, int index);
    std::vector<TWidgetSlot> m_slots;
};

class TWidgetCollection : public TSimpleWidgetCollection, public virtual IWidgetCollection {
public:
    void CreateStructure() override;
    // Ends a widget that has an owner (after it reports its old area), then removes it.
    void Delete(const TVariant& selector) override;
    void Clear() override;
    // Initialises the widget with the collection's owner when that differs, lets it report its
    // area, and inserts it after every child of lower or equal z (auto-sort) or at the end.
    void Add(const IWidgetPtr& widget) override;
    void AddWithName(const IWidgetPtr& widget, const std::string& name) override;

    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    bool GetAutoSort() override { return m_autoSort; }
    void SetAutoSort(bool value) override { m_autoSort = value; }
    // Stable: children of equal z keep their order.
    void SortByZIndex() override;
    void UpdateWidgets(std::int32_t dt) override;
    void RemoveDeadWidgets() override;
    void SetPropertyForAllWidgets(const std::string& name, const TVariant& value) override;
    void AfterUpdate(bool leaving, bool arriving) override;
    bool GetIsDirty() override { return m_dirty; }
    void EndAfterUpdate() override { m_dirty = false; }

    IWidgetOwnerPtr GetOwner() const { return m_owner.lock(); }

private:
    void AddKeyed(const IWidgetPtr& widget, const std::string& key);

    bool m_autoSort = true;
    std::weak_ptr<IWidgetOwner> m_owner;  // the group; never owns
    bool m_dirty = false;
};
