/*
 * Loads, saves and switches software cursors. Each cursor pairs a widget with a hot spot, and the
 * collection remembers which cursor is current. SetCurrentCursor finds a cursor by name, hides the
 * widget of the one before and shows the new one, so visibility follows the switch. A name that
 * finds nothing changes nothing.
 */
#include "framework/GameCursors.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"

using namespace EngineGeneralClasses;

// --- TCursor --------------------------------------------------------------------

void TCursor::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "cursor";
}

void TCursor::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    m_hotSpot = TPoint{GetIntAttr(storage, "hotspotx", 0), GetIntAttr(storage, "hotspoty", 0)};
    // Cleared before the early return below, so that loading from an element without a "widget"
    // child drops the widget of an earlier load.
    m_widget.reset();
    IHierStoragePtr element = storage ? storage->GetElement("widget", 0) : nullptr;
    if (!element)
        return;
    // The loaded widget keeps the visibility its element gives it.
    m_widget = Supports<IWidget>(CreateByTypeAttrAndLoadItemFromStorage(element));
    if (!m_widget)
        Diagnostics::Warning("cursor '" + GetName() + "': widget of type '" + GetStrAttr(element, "type", "") +
                             "' is not a registered widget kind; the cursor shows nothing");
}

void TCursor::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    if (!storage)
        return;
    // One flag serves both coordinates: a hot spot of 5, 0 passes true for Y as well, although Y
    // is 0.
    const bool atOrigin = m_hotSpot == TPoint{};
    PutIntAttr(storage, "hotspotx", m_hotSpot.X, !atOrigin);
    PutIntAttr(storage, "hotspoty", m_hotSpot.Y, !atOrigin);
    if (m_widget)
        SaveItemToSubStorage(m_widget, storage, "widget");
}

void TCursor::SetWidget(const IWidgetPtr& widget)
{
    m_widget = widget;
    if (m_widget)
        m_widget->SetVisible(false);
}

// --- TCursorCollection ------------------------------------------------------------

void TCursorCollection::CreateStructure()
{
    TStaticCreationPersistItemCollection::CreateStructure();
    m_tagName = "cursors";
    m_itemTag = "cursor";
    m_itemClass = ClassOf<TCursor>();
}

void TCursorCollection::DoLoad(const IHierStoragePtr& storage)
{
    TStaticCreationPersistItemCollection::DoLoad(storage);
    m_defaultCursorName = GetStrAttr(storage, "default_cursor_name", "");
}

void TCursorCollection::DoSave(const IHierStoragePtr& storage)
{
    TStaticCreationPersistItemCollection::DoSave(storage);
    PutStrAttr(storage, "default_cursor_name", m_defaultCursorName, true);
}

void TCursorCollection::AddLoadedItem(const IInterfacePtr& item)
{
    // An item that is no cursor becomes a null pointer here, which Add ignores.
    Add(Supports<ICursor>(item));
}

ICursorPtr TCursorCollection::GetItem(const TVariant& selector)
{
    return Supports<ICursor>(m_items.GetItems(selector));
}

void TCursorCollection::Add(const ICursorPtr& cursor)
{
    if (cursor)
        m_items.Add(cursor, false, cursor->GetName());
}

bool TCursorCollection::SetCurrentCursor(const std::string& name)
{
    ICursorPtr next = GetItem(TVariant(name));
    if (!next)
        return false;
    // The game no longer updates the old widget, so it reports its own disappearance.
    if (IWidgetPtr old = m_current ? m_current->GetWidget() : nullptr) {
        // Hiding comes before showing: when the name is that of the cursor already current, its
        // widget is hidden and then shown again, and so ends visible.
        old->SetVisible(false);
        old->AfterUpdate(false, false);
    }
    m_current = next;
    if (IWidgetPtr widget = m_current->GetWidget())
        widget->SetVisible(true);
    return true;
}

std::string TCursorCollection::GetDefaultCursorName()
{
    if (!m_defaultCursorName.empty() && KeyExist(m_defaultCursorName))
        return m_defaultCursorName;
    // Reached also when the stored name matches no cursor; the count is tested first because an
    // empty collection has no index 0.
    ICursorPtr first = GetCount() > 0 ? GetItem(TVariant(std::int32_t{0})) : nullptr;
    return first ? first->GetName() : std::string();
}
