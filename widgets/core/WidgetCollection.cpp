#include "widgets/core/WidgetCollection.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/GroupWidget.h"
#include "widgets/core/VisualWidget.h"

#include <algorithm>
#include <numeric>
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
    const TWidgetSlot* slot = SlotAt(index);
    if (!slot || !slot->widget)
        return nullptr;
    // Shares the item's ownership.
    return IWidgetPtr(*m_items.PeekItemsI(index), slot->widget);
}

const TSimpleWidgetCollection::TWidgetSlot* TSimpleWidgetCollection::WorkOutSlot(int index)
{
    if (index < 0)
        return nullptr;
    const auto position = static_cast<std::size_t>(index);
    if (position < m_slots.size() && m_slots[position].version == m_version)
        return m_slots[position].item ? &m_slots[position] : nullptr;
    const IInterfacePtr* stored = m_items.PeekItemsI(index);
    if (!stored)
        return nullptr;
    if (position >= m_slots.size())
        m_slots.resize(position + 1);
    TWidgetSlot& slot = m_slots[position];
    const IInterface* item = stored->get();
    if (slot.item != item || !item) {
        IWidget* widget = item ? dynamic_cast<IWidget*>(const_cast<IInterface*>(item)) : nullptr;
        auto* visual = dynamic_cast<TVisualWidget*>(widget);
        TVisualWidget* plain = visual && visual->HasPlainFrame() ? visual : nullptr;
        slot = TWidgetSlot{item, 0, widget, plain, plain, nullptr};
        if (!plain) {
            auto* group = dynamic_cast<TGroupWidget*>(visual);
            if (TWidgetCollection* list = group ? group->QuietCapableList() : nullptr) {
                slot.quietable = group;
                slot.list = list;
            }
        }
    }
    slot.version = m_version;
    return item ? &slot : nullptr;
}

void TSimpleWidgetCollection::Delete(const TVariant& selector)
{
    int position = -1;
    switch (CollectionSelectors::SelectorKind(selector)) {
    case CollectionSelectors::sk_Index:
        position = selector.AsInteger();
        break;
    case CollectionSelectors::sk_Key:
        position = m_items.IndexByKey(selector.AsString());
        break;
    case CollectionSelectors::sk_None:
        break;
    }
    TTypedCreationPersistItemCollection::Delete(selector);
    // The removed item's slot goes with it and the later ones move up, still worked out: no slot
    // names the removed item, so an object made later at its address is never taken for it.
    if (position >= 0 && static_cast<std::size_t>(position) < m_slots.size())
        m_slots.erase(m_slots.begin() + position);
}

void TSimpleWidgetCollection::Clear()
{
    TTypedCreationPersistItemCollection::Clear();
    ForgetSlots();
}

void TSimpleWidgetCollection::ForgetSlots()
{
    // An object made later at a freed address is never taken for the removed one. The storage
    // stays: a removal costs no allocation later.
    for (TWidgetSlot& slot : m_slots)
        slot = TWidgetSlot{};
    ListChanged();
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

namespace {

void ReportTakenKey(const std::string& key)
{
    Diagnostics::Warning("widget '" + key + "': a sibling of that name exists; the widget is not added");
}

}  // namespace

bool TSimpleWidgetCollection::InsertItem(const IWidgetPtr& widget, const std::string& key, int index)
{
    if (m_items.KeyExist(key)) {
        ReportTakenKey(key);
        return false;
    }
    m_items.Add(widget, false, key, index);
    // The later slots move down with their items and stay worked out; the new one is worked out
    // at its first use.
    const auto position = static_cast<std::size_t>(index < 0 ? GetCount() - 1 : index);
    if (position < m_slots.size())
        m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(position), TWidgetSlot{});
    return true;
}

// --- TWidgetCollection -------------------------------------------------------------------

TWidgetCollection::~TWidgetCollection()
{
    // Items that outlive the list get their time.
    m_holder = nullptr;
    Wake();
}

void TWidgetCollection::SetQuietHolder(TAbstractWidget* holder)
{
    Wake();
    m_holder = holder;
}

void TWidgetCollection::Release(int position, TAbstractWidget& widget, TWidgetCollection* list)
{
    widget.m_quietList = nullptr;
    --m_quietItems;
    m_quiet = false;
    if (widget.m_paused)
        return;
    // As the passes would have left it at this point: the clock wraps as AdvanceClock's does.
    std::uint32_t held = m_clock - widget.m_quietSince;
    bool updated = m_skippedUpdate;
    switch (m_pass.pass) {
    case EPass::Update:
        // Passed by the running update pass: updated in it.
        if (position < m_pass.position) {
            held += static_cast<std::uint32_t>(m_pass.dt);
            updated = true;
        }
        break;
    case EPass::EndOfFrame:
        if (position < m_pass.position)
            updated = false;
        break;
    case EPass::ClearUpdated:
        // That pass runs last to first.
        if (position > m_pass.position)
            updated = false;
        break;
    case EPass::None:
        break;
    }
    widget.m_currentTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(widget.m_currentTime) + held);
    if (updated)
        widget.m_updated = true;
    // A held group's list is quiet: its items' time comes from its clock.
    if (list) {
        list->m_clock += held;
        list->m_skippedUpdate = list->m_skippedUpdate || updated;
    }
}

void TWidgetCollection::Wake()
{
    if (m_quietItems == 0)
        return;
    // What the holder's list held back reaches this list first.
    if (m_holder)
        m_holder->WakeQuiet();
    for (int i = 0; i < GetCount() && m_quietItems > 0; ++i) {
        const TWidgetSlot* slot = SlotAt(i);
        if (slot && slot->quietable && slot->quietable->m_quietList == this)
            Release(i, *slot->quietable, slot->list);
    }
    m_quietItems = 0;
    m_quiet = false;
    m_active.clear();
}

void TWidgetCollection::WakeItem(TAbstractWidget& widget)
{
    if (m_holder)
        m_holder->WakeQuiet();
    if (widget.m_quietList != this)
        return;
    const int position = widget.m_quietPos;
    const TWidgetSlot* slot = SlotAt(position);
    Release(position, widget, slot ? slot->list : nullptr);
    if (m_quietItems == 0) {
        m_active.clear();
        return;
    }
    // Into the active positions; a running pass keeps its place among them and visits the item
    // when it lies ahead.
    const auto at = std::lower_bound(m_active.begin(), m_active.end(), position);
    const std::ptrdiff_t index = at - m_active.begin();
    m_active.insert(at, position);
    if (m_pass.pass != EPass::None && index <= m_pass.cursor)
        ++m_pass.cursor;
}

bool TWidgetCollection::NextPosition(int& position, int limit)
{
    if (m_quietItems > 0) {
        if (++m_pass.cursor >= static_cast<std::ptrdiff_t>(m_active.size()))
            return false;
        position = m_active[static_cast<std::size_t>(m_pass.cursor)];
        return true;
    }
    return ++position < limit;
}

bool TWidgetCollection::ItemQualifies(const TWidgetSlot& slot, int position, int count)
{
    if (!slot.quietable)
        return false;
    TVisualWidget& visual = *slot.quietable;
    const TAbstractWidget& widget = visual;
    if (widget.m_dead || widget.m_updated || widget.m_dirty || widget.m_function || widget.m_quietList)
        return false;
    if (!widget.m_paused && (widget.m_timeRate != 1.0 || widget.m_timeToLive > 0))
        return false;
    // An item invisible before and now only loses its updated flag, whatever its other flags.
    const bool hidden = !visual.TVisualWidget::GetVisible() && !visual.TVisualWidget::IsPreviousVisible();
    if (!hidden && !visual.PlainReportsNothing(false, false))
        return false;
    if (slot.list && !slot.list->m_quiet)
        return false;
    // The sort passes held items by: they stand in z order with their neighbours.
    const std::int32_t z = slot.widget->GetZ();
    const TWidgetSlot* before = position > 0 ? SlotAt(position - 1) : nullptr;
    const TWidgetSlot* after = position + 1 < count ? SlotAt(position + 1) : nullptr;
    return (!before || !before->widget || before->widget->GetZ() <= z) &&
           (!after || !after->widget || z <= after->widget->GetZ());
}

void TWidgetCollection::TryQuiet()
{
    if (!m_holder || m_quiet || m_pass.pass != EPass::None)
        return;
    const int count = GetCount();
    const bool partial = m_quietItems > 0;
    if (!partial) {
        m_active.clear();
        m_active.reserve(static_cast<std::size_t>(count));
    }
    const int candidates = partial ? static_cast<int>(m_active.size()) : count;
    int kept = 0;
    for (int k = 0; k < candidates; ++k) {
        const int position = partial ? m_active[static_cast<std::size_t>(k)] : k;
        const TWidgetSlot* slot = SlotAt(position);
        if (slot && ItemQualifies(*slot, position, count)) {
            TAbstractWidget& widget = *slot->quietable;
            widget.m_quietList = this;
            widget.m_quietPos = position;
            widget.m_quietSince = m_clock;
            ++m_quietItems;
        } else if (partial) {
            m_active[static_cast<std::size_t>(kept++)] = position;
        } else {
            m_active.push_back(position);
        }
    }
    if (partial)
        m_active.resize(static_cast<std::size_t>(kept));
    if (m_quietItems == 0) {
        m_active.clear();
    } else if (m_quietItems == count) {
        m_quiet = true;
        ++m_quietCount;
        m_active.clear();
    }
}

void TWidgetCollection::CreateStructure()
{
    TSimpleWidgetCollection::CreateStructure();
    m_autoSort = true;
}

void TWidgetCollection::Delete(const TVariant& selector)
{
    Wake();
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
    Wake();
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
    Wake();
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
    // A taken name is refused after the widget was initialised with the owner and told it arrived.
    if (m_items.KeyExist(key)) {
        ReportTakenKey(key);
        return;
    }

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
    Wake();
    m_owner = owner;
    for (int i = 0; i < GetCount(); ++i) {
        if (IWidgetPtr widget = GetItemsI(i))
            widget->Init(owner);
    }
}

void TWidgetCollection::Done()
{
    Wake();
    m_owner.reset();
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (IWidgetPtr widget = GetItemsI(i))
            widget->Done();
    }
}

void TWidgetCollection::SortByZIndex()
{
    // A quiet list's z values have not changed since its last sort.
    if (m_quiet)
        return;
    int count = GetCount();
    if (m_quietItems > 0) {
        // Held items keep their z and stand in order with their neighbours: only the active
        // items can be out of place.
        auto zAt = [this](int position) {
            const TWidgetSlot* slot = SlotAt(position);
            return slot && slot->widget ? slot->widget->GetZ() : 0;
        };
        bool ordered = true;
        for (int position : m_active) {
            const std::int32_t z = zAt(position);
            if ((position > 0 && zAt(position - 1) > z) || (position + 1 < count && z > zAt(position + 1))) {
                ordered = false;
                break;
            }
        }
        if (ordered)
            return;
        Wake();
    }
    m_sortZ.resize(static_cast<std::size_t>(count));
    std::int32_t* z = m_sortZ.data();
    bool sorted = true;
    for (int i = 0; i < count; ++i) {
        const TWidgetSlot* slot = SlotAt(i);
        z[i] = slot && slot->widget ? slot->widget->GetZ() : 0;
        if (i > 0 && z[i - 1] > z[i])
            sorted = false;
    }
    if (sorted)
        return;
    // By z, children of equal z in their order (a stable sort, without the buffer std::stable_sort
    // would allocate), the items then put in that order at once; the keys go with their items.
    m_sortOrder.resize(static_cast<std::size_t>(count));
    std::iota(m_sortOrder.begin(), m_sortOrder.end(), 0);
    std::sort(m_sortOrder.begin(), m_sortOrder.end(), [z](int a, int b) { return z[a] < z[b] || (z[a] == z[b] && a < b); });
    m_items.Reorder(m_sortOrder);
    ListChanged();
}

void TWidgetCollection::UpdateWidgets(std::int32_t dt)
{
    m_dirty = false;
    if (m_quiet) {
        m_clock += static_cast<std::uint32_t>(dt);
        m_skippedUpdate = true;
        return;
    }
    // A pass within a pass of the same list visits every item.
    if (m_pass.pass != EPass::None)
        Wake();
    const TPassState outer = m_pass;
    m_pass = TPassState{EPass::Update, -1, -1, dt};
    const int count = GetCount();
    int i = -1;
    while (NextPosition(i, count)) {
        m_pass.position = i;
        const TWidgetSlot* slot = SlotAt(i);
        if (!slot || !slot->widget)
            continue;
        if (slot->plain && !slot->plain->GetFunction()) {
            // The clock alone: nothing else runs, so no reference is needed.
            TAbstractWidget& widget = *slot->plain;
            if (!widget.TAbstractWidget::GetPaused() && !widget.TAbstractWidget::GetDead() &&
                !widget.TAbstractWidget::GetUpdated())
                widget.UpdateClockOnly(dt);
            continue;
        }
        IWidget& item = *slot->widget;
        if (item.GetPaused() || item.GetDead() || item.GetUpdated())
            continue;
        // The update may change the list: the widget is held for the call.
        GetItemsI(i)->IWidgetUpdate(dt);
    }
    m_pass = outer;
    m_clock += static_cast<std::uint32_t>(dt);
    m_skippedUpdate = true;
}

void TWidgetCollection::RemoveDeadWidgets()
{
    if (m_quiet)
        return;
    if (m_quietItems > 0) {
        // Held items are never dead.
        bool any = false;
        for (auto it = m_active.rbegin(); it != m_active.rend() && !any; ++it) {
            const TWidgetSlot* slot = SlotAt(*it);
            any = slot && slot->widget && slot->widget->GetDead();
        }
        if (!any)
            return;
        Wake();
    }
    for (int i = GetCount() - 1; i >= 0; --i) {
        const TWidgetSlot* slot = SlotAt(i);
        if (!slot || !slot->widget || !slot->widget->GetDead())
            continue;
        IWidgetPtr widget = GetItemsI(i);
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

void TWidgetCollection::SetItemsUpdated(bool value)
{
    if (value)
        Wake();
    if (m_quiet) {
        m_skippedUpdate = false;
        return;
    }
    const TPassState outer = m_pass;
    if (m_quietItems > 0 && outer.pass == EPass::None)
        m_pass = TPassState{EPass::ClearUpdated, -1, -1, 0};
    else if (m_quietItems > 0)
        Wake();
    for (int i = GetCount() - 1; i >= 0; --i) {
        m_pass.position = i;
        const TWidgetSlot* slot = SlotAt(i);
        // A held item's flag is the skipped update pass, forgotten below.
        if (!slot || !slot->widget || (slot->quietable && slot->quietable->m_quietList == this))
            continue;
        // Setting a flag changes no list: the list's own hold is enough.
        if (slot->plain)
            slot->plain->TAbstractWidget::SetUpdated(value);
        else
            slot->widget->SetUpdated(value);
    }
    m_pass = outer;
    m_skippedUpdate = false;
}

void TWidgetCollection::AfterUpdate(bool leaving, bool arriving)
{
    if (m_quiet && !leaving && !arriving) {
        // Nothing to report and every flag as the pass would leave it but the updated ones.
        m_skippedUpdate = false;
        return;
    }
    // Every item reports its areas when leaving or arriving; a pass within a pass visits all.
    if (leaving || arriving || m_pass.pass != EPass::None)
        Wake();
    const TPassState outer = m_pass;
    m_pass = TPassState{EPass::EndOfFrame, -1, -1, 0};
    int i = -1;
    while (NextPosition(i, GetCount())) {
        m_pass.position = i;
        const TWidgetSlot* slot = SlotAt(i);
        if (!slot || !slot->widget)
            continue;
        if (slot->plain) {
            // A plain child that reports nothing only has its frame flags cleared.
            TVisualWidget& visual = *slot->plain;
            if (visual.PlainReportsNothing(leaving, arriving)) {
                // As the full pass: an invisible child that was invisible only loses its updated flag.
                if (visual.TVisualWidget::GetVisible())
                    visual.ClearFrameFlags();
                else
                    visual.TAbstractWidget::SetUpdated(false);
                continue;
            }
        }
        IWidget& item = *slot->widget;
        if (!item.GetVisible() && !item.IsPreviousVisible()) {
            item.SetUpdated(false);
            continue;
        }
        // Its reports may change the list: the widget is held for the call.
        IWidgetPtr widget = GetItemsI(i);
        widget->AfterUpdate(leaving, arriving);
        if (!m_dirty)
            m_dirty = widget->GetIsDirty();
    }
    m_pass = outer;
    m_skippedUpdate = false;
    TryQuiet();
}
