#include "widgets/core/WidgetCollection.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"

#include <vector>

using namespace EngineGeneralClasses;

// --- TSimpleWidgetCollection -----------------------------------------------------------

void TSimpleWidgetCollection::CreateStructure()
{
    TTypedCreationPersistItemCollection::CreateStructure();
    m_tagName = "widgets";
    m_itemTag = "widget";
}

IInterfacePtr TSimpleWidgetCollection::CreateLoadedItem(const IHierStoragePtr& storage)
{
    IInterfacePtr item = TTypedCreationPersistItemCollection::CreateLoadedItem(storage);
    if (!item && storage) {
        Diagnostics::Warning("widget '" + GetStrAttr(storage, "name", "") + "': type '" +
                             GetStrAttr(storage, "type", "") + "' is not registered; the widget is skipped");
    }
    return item;
}

void TSimpleWidgetCollection::AddLoadedItem(const IInterfacePtr& item)
{
    IWidgetPtr widget = Supports<IWidget>(item);
    if (!widget) {
        auto named = Supports<INamedObject>(item);
        Diagnostics::Warning("widget '" + (named ? named->GetName() : std::string()) +
                             "': the object of its type is not a widget; it is skipped");
        return;
    }
    Add(widget);
}

IWidgetPtr TSimpleWidgetCollection::GetItems(const TVariant& selector)
{
    return Supports<IWidget>(m_items.GetItems(selector));
}

IWidgetPtr TSimpleWidgetCollection::GetItemsI(int index)
{
    return AsWidget(m_items.GetItemsI(index), index);
}

IWidgetPtr TSimpleWidgetCollection::AsWidget(const IInterfacePtr& item, int index)
{
    if (!item || index < 0)
        return nullptr;
    const std::type_info& type = typeid(*item);
    if (static_cast<std::size_t>(index) >= m_slots.size())
        m_slots.resize(static_cast<std::size_t>(index) + 1);
    TWidgetSlot& slot = m_slots[static_cast<std::size_t>(index)];
    if (slot.item != item.get() || slot.type != &type) {
        IWidgetPtr widget = Supports<IWidget>(item);
        slot = TWidgetSlot{item.get(), &type, widget.get()};
    }
    // Shares the item's ownership.
    return slot.widget ? IWidgetPtr(item, slot.widget) : nullptr;
}

IWidgetPtr TSimpleWidgetCollection::GetItemsK(const std::string& name)
{
    return Supports<IWidget>(m_items.GetItemsK(name));
}

void TSimpleWidgetCollection::Add(const IWidgetPtr& widget)
{
    if (widget)
        InsertItem(widget, widget->GetName(), -1);
}

void TSimpleWidgetCollection::AddWithName(const IWidgetPtr& widget, const std::string& name)
{
    if (widget)
        InsertItem(widget, name, -1);
}

bool TSimpleWidgetCollection::InsertItem(const IWidgetPtr& widget, const std::string& key, int index)
{
    if (m_items.KeyExist(key)) {
        Diagnostics::Warning("widget '" + key + "': a sibling of that name exists; the widget is not added");
        return false;
    }
    m_items.Add(widget, false, key, index);
    return true;
}

// --- TWidgetCollection -------------------------------------------------------------------

void TWidgetCollection::CreateStructure()
{
    TSimpleWidgetCollection::CreateStructure();
    m_autoSort = true;
}

void TWidgetCollection::Delete(const TVariant& selector)
{
    IWidgetPtr widget = GetItems(selector);
    if (widget && widget->GetOwner()) {
        widget->AfterUpdate(true, false);
        m_dirty = true;
        widget->Done();
    }
    TSimpleWidgetCollection::Delete(selector);
}

void TWidgetCollection::Clear()
{
    for (int i = GetCount() - 1; i >= 0; --i)
        Delete(TVariant(i));
}

void TWidgetCollection::Add(const IWidgetPtr& widget)
{
    if (widget)
        AddKeyed(widget, widget->GetName());
}

void TWidgetCollection::AddWithName(const IWidgetPtr& widget, const std::string& name)
{
    if (widget)
        AddKeyed(widget, name);
}

void TWidgetCollection::AddKeyed(const IWidgetPtr& widget, const std::string& key)
{
    IWidgetOwnerPtr owner = m_owner.lock();
    IWidgetOwnerPtr previous = widget->GetOwner();
    if (previous != owner) {
        if (previous)
            widget->Done();
        if (owner)
            widget->Init(owner);
    }
    widget->AfterUpdate(false, true);
    m_dirty = true;

    int index = -1;
    if (m_autoSort) {
        std::int32_t z = widget->GetZ();
        index = 0;
        for (int i = GetCount() - 1; i >= 0; --i) {
            IWidgetPtr item = GetItemsI(i);
            if (item && item->GetZ() <= z) {
                index = i + 1;
                break;
            }
        }
        if (index == GetCount())
            index = -1;
    }
    InsertItem(widget, key, index);
}

void TWidgetCollection::Init(const IWidgetOwnerPtr& owner)
{
    m_owner = owner;
    for (int i = 0; i < GetCount(); ++i) {
        if (IWidgetPtr widget = GetItemsI(i))
            widget->Init(owner);
    }
}

void TWidgetCollection::Done()
{
    m_owner.reset();
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (IWidgetPtr widget = GetItemsI(i))
            widget->Done();
    }
}

void TWidgetCollection::SortByZIndex()
{
    int count = GetCount();
    std::vector<std::int32_t> z(static_cast<std::size_t>(count));
    bool sorted = true;
    for (int i = 0; i < count; ++i) {
        IWidgetPtr widget = GetItemsI(i);
        z[static_cast<std::size_t>(i)] = widget ? widget->GetZ() : 0;
        if (i > 0 && z[static_cast<std::size_t>(i - 1)] > z[static_cast<std::size_t>(i)])
            sorted = false;
    }
    if (sorted)
        return;
    // Insertion sort: each child moves before the run of greater z ahead of it, which gives the
    // order of a stable bubble sort; Move keeps the keys in step with the items.
    for (int i = 1; i < count; ++i) {
        std::int32_t value = z[static_cast<std::size_t>(i)];
        int target = i;
        while (target > 0 && z[static_cast<std::size_t>(target - 1)] > value)
            --target;
        if (target == i)
            continue;
        // By the stored key, which need not be the widget's current name.
        m_items.Move(m_items.GetKey(i), TVariant(target));
        z.erase(z.begin() + i);
        z.insert(z.begin() + target, value);
    }
}

void TWidgetCollection::UpdateWidgets(std::int32_t dt)
{
    m_dirty = false;
    int count = GetCount();
    for (int i = 0; i < count; ++i) {
        IWidgetPtr widget = GetItemsI(i);
        if (widget && !widget->GetPaused() && !widget->GetDead() && !widget->GetUpdated())
            widget->IWidgetUpdate(dt);
    }
}

void TWidgetCollection::RemoveDeadWidgets()
{
    for (int i = GetCount() - 1; i >= 0; --i) {
        IWidgetPtr widget = GetItemsI(i);
        if (!widget || !widget->GetDead())
            continue;
        widget->AfterUpdate(true, false);
        widget->Done();
        Delete(TVariant(i));
        m_dirty = true;
    }
}

void TWidgetCollection::SetPropertyForAllWidgets(const std::string& name, const TVariant& value)
{
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (IWidgetPtr widget = GetItemsI(i))
            widget->SetPropertyValue(name, value);
    }
}

void TWidgetCollection::AfterUpdate(bool leaving, bool arriving)
{
    for (int i = 0; i < GetCount(); ++i) {
        IWidgetPtr widget = GetItemsI(i);
        if (!widget)
            continue;
        if (widget->GetVisible() || widget->IsPreviousVisible()) {
            widget->AfterUpdate(leaving, arriving);
            if (!m_dirty)
                m_dirty = widget->GetIsDirty();
        } else {
            widget->SetUpdated(false);
        }
    }
}
