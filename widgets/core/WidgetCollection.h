// A group's children: TSimpleWidgetCollection is the keyed, persistent list (element "widgets",
// one "widget" per child, each created by its "type"); TWidgetCollection adds the owner, the
// z order and the per-frame passes over the children.
#pragma once

#include <cstddef>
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
    // owns nothing. Positions move with their items on an insertion or a removal (a removed item's
    // goes with it, so an object made later at a freed address is never taken for the removed
    // one); a position is taken as it is while the list has not otherwise changed since (a move or
    // a clearing counts a change), and is worked out again otherwise.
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

    // Quiet items. In a list whose holder (the group it belongs to) allows it, an item turns quiet
    // at the end of an end-of-frame pass in which it turned out quiet: a plain item or a
    // quiet-capable group, not dead, without updated or dirty flag, without attached function,
    // reporting nothing at its next pass, its clock stopped (paused) or running at rate 1.0
    // without a time to live, a group's own list wholly quiet, and in z order with its neighbours.
    // The passes visit only the other items (the active ones, in position order): the update pass
    // adds dt to the list's clock, from which a held item's time is worked out, and the removal,
    // sort and end-of-frame passes (without leaving or arriving) pass it by. A list whose items
    // are all quiet is quiet itself and its passes cost one test. Anything that changes an item or
    // reads its clock or updated flag releases that item (TAbstractWidget::WakeQuiet); any change
    // of the list itself releases them all. A released item first has what its holder's list held
    // back settled, then gets its time (and, after a skipped update pass of this frame, its
    // updated flag) as the passes would have left it at that point, also in the middle of a pass
    // of its own list: an item the running pass has not reached yet is visited by it.
    void SetQuietHolder(TAbstractWidget* holder);
    TAbstractWidget* GetQuietHolder() const { return m_holder; }
    // Every item held back.
    bool IsQuiet() const { return m_quiet; }
    // How many items are held back.
    int GetQuietItemCount() const { return m_quietItems; }
    // Counts the times the list turned quiet: what was worked out from its items while it is
    // quiet with the same count still holds.
    std::uint64_t GetQuietCount() const { return m_quietCount; }
    // Releases every item.
    void Wake();
    // Releases one item held back by this list.
    void WakeItem(TAbstractWidget& widget);
    // Every item's updated flag set (all items released first) or cleared (held items need no visit).
    void SetItemsUpdated(bool value);
    // Every item's updated flag cleared while the list is quiet (a skipped update pass is forgotten).
    void ForgetSkippedUpdate() { m_skippedUpdate = false; }

private:
    // Holds back the items visited by the end-of-frame pass that turned out quiet (see above).
    void TryQuiet();
    bool ItemQualifies(const TWidgetSlot& slot, int position, int count);
    // Gives a held item what the skipped passes owe it and lets go of it.
    void Release(int position, TAbstractWidget& widget, TWidgetCollection* list);
    // The next position a forward pass visits after `position`: the next active one while items
    // are held back, else the next one below `limit`.
    bool NextPosition(int& position, int limit);

    enum class EPass : std::uint8_t { None, Update, EndOfFrame, ClearUpdated };
    struct TPassState {
        EPass pass = EPass::None;
        int position = -1;
        std::ptrdiff_t cursor = -1;
        std::int32_t dt = 0;
    };

    void AddKeyed(const IWidgetPtr& widget, const std::string& key);

    bool m_autoSort = true;
    std::vector<std::int32_t> m_sortZ;  // kept between passes: a sort allocates only when the list grew
    std::vector<int> m_sortOrder;       // the positions in z order; kept between passes as m_sortZ
    std::weak_ptr<IWidgetOwner> m_owner;  // the group; never owns
    bool m_dirty = false;
    TAbstractWidget* m_holder = nullptr;  // the group that allows items to be held back; never owns
    bool m_quiet = false;
    std::uint64_t m_quietCount = 0;
    int m_quietItems = 0;
    // The positions of the items not held back, ascending, while some are (its storage is kept).
    std::vector<int> m_active;
    std::uint32_t m_clock = 0;  // dt of the update passes so far (wrapping): held items' time comes from it
    bool m_skippedUpdate = false;  // an update pass ran since the last end-of-frame pass
    // The pass running over the items; `cursor` indexes m_active while items are held back.
    TPassState m_pass;
};
