// A group's children: TSimpleWidgetCollection is the keyed, persistent list (element "widgets",
// one "widget" per child, each created by its "type"); TWidgetCollection adds the owner, the
// z order and the per-frame passes over the children.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/EngineCollections.h"
#include "widgets/core/WidgetInterfaces.h"

class TAbstractWidget;
class TVisualWidget;
class TWidgetCollection;

class TSimpleWidgetCollection : public TTypedCreationPersistItemCollection, public virtual ISimpleWidgetCollection {
public:
    void CreateStructure() override;
    // Reports an element whose type is not registered.
    IInterfacePtr CreateLoadedItem(const IHierStoragePtr& storage) override;
    // The item as a widget through the virtual Add; anything else is reported and dropped.
    void AddLoadedItem(const IInterfacePtr& item) override;

    // Removal counts a change (see TWidgetSlot).
    void Delete(const TVariant& selector) override;
    void Clear() override;
    IWidgetPtr GetItems(const TVariant& selector) override;
    IWidgetPtr GetItemsI(int index) override;
    IWidgetPtr GetItemsK(const std::string& name) override;
    void Add(const IWidgetPtr& widget) override;
    void AddWithName(const IWidgetPtr& widget, const std::string& name) override;

    // The item at a position as a widget. Converting is a dynamic cast, too slow for the passes
    // of every frame, so each position remembers its item and the widget parts found for it; it
    // owns nothing. A position is taken as it is while the list has not changed since (every
    // insertion, removal and move counts a change), and is worked out again otherwise; a removal
    // also forgets every item, so an object made later at a freed address is never taken for
    // the removed one.
    struct TWidgetSlot {
        const IInterface* item = nullptr;
        std::uint64_t version = 0;  // the list's change count when it was worked out
        IWidget* widget = nullptr;
        // The class part when the item's frame passes are the base ones (HasPlainFrame), else nullptr.
        TVisualWidget* plain = nullptr;
        // The class part when the item can be held back by a quiet list: a plain item, or a group
        // whose own list can be quiet (then `list` is that list).
        TVisualWidget* quietable = nullptr;
        TWidgetCollection* list = nullptr;
    };
    // The slot of a position, brought up to date; nullptr out of range or for an empty item.
    // Uncounted: valid until the list changes, so the caller keeps no pointer across a call that
    // may change it.
    const TWidgetSlot* SlotAt(int index)
    {
        // The common case inline: a position worked out since the list's last change.
        const auto position = static_cast<std::size_t>(index);
        if (index >= 0 && position < m_slots.size() && m_slots[position].version == m_version)
            return m_slots[position].item ? &m_slots[position] : nullptr;
        return WorkOutSlot(index);
    }

protected:
    // Inserts under the key at the position (-1 appends); false, with a report, for a key taken.
    bool InsertItem(const IWidgetPtr& widget, const std::string& key, int index);

    // Counts a change of the list: every position is worked out again at its next use.
    void ListChanged() { ++m_version; }

private:
    const TWidgetSlot* WorkOutSlot(int index);
    void ForgetSlots();
    std::vector<TWidgetSlot> m_slots;
    std::uint64_t m_version = 1;
};

class TWidgetCollection : public TSimpleWidgetCollection, public virtual IWidgetCollection {
public:
    ~TWidgetCollection() override;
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

    // Quiet lists. A list whose holder (the group it belongs to) allows it turns quiet at the end
    // of an end-of-frame pass in which every item turned out quiet: a plain item or a quiet-capable
    // group, not dead, without updated or dirty flag, without attached function, reporting
    // nothing at its next pass, its clock stopped (paused) or running at rate 1.0 without a time
    // to live, a group's own list quiet too. A quiet list's passes do not visit its items: the
    // update pass adds dt to the time held back, the removal, sort and end-of-frame passes (without
    // leaving or arriving) do nothing. Anything that changes an item or reads its clock or updated
    // flag wakes the list (TAbstractWidget::WakeQuiet), as does any change of the list itself: the
    // list first takes what its holder's list held back, then gives each item its time (and, after
    // a skipped update pass of this frame, its updated flag) and lets go of them.
    void SetQuietHolder(TAbstractWidget* holder);
    TAbstractWidget* GetQuietHolder() const { return m_holder; }
    bool IsQuiet() const { return m_quiet; }
    // Counts the times the list turned quiet: what was worked out from its items while it is
    // quiet with the same count still holds.
    std::uint64_t GetQuietCount() const { return m_quietCount; }
    void Wake();
    // Every item's updated flag cleared while the list is quiet (a skipped update pass is forgotten).
    void ForgetSkippedUpdate() { m_skippedUpdate = false; }

private:
    // Turns quiet when every item is quiet (see SetQuietHolder).
    void TryQuiet();

    void AddKeyed(const IWidgetPtr& widget, const std::string& key);

    bool m_autoSort = true;
    std::vector<std::int32_t> m_sortZ;  // kept between passes: a sort allocates only when the list grew
    std::weak_ptr<IWidgetOwner> m_owner;  // the group; never owns
    bool m_dirty = false;
    TAbstractWidget* m_holder = nullptr;  // the group that allows the list to be quiet; never owns
    bool m_quiet = false;
    std::uint64_t m_quietCount = 0;
    bool m_skippedUpdate = false;  // an update pass was skipped in this frame
    std::uint32_t m_heldTime = 0;  // dt held back from the items since the list turned quiet (wrapping)
};
