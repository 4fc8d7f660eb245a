// Software cursors: named widgets with a hot spot, one of them current. The game hides the system
// cursor, anchors the current cursor's widget at the mouse minus its hot spot and draws it last.
#pragma once

#include <memory>
#include <string>

#include "foundation/core/Types.h"
#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"
#include "widgets/core/WidgetInterfaces.h"

class ICursor : public virtual INamedObject {
public:
    virtual IWidgetPtr GetWidget() = 0;
    // A widget given here starts invisible; it shows while its cursor is current.
    virtual void SetWidget(const IWidgetPtr& widget) = 0;
    // The point of the widget that sits on the mouse.
    virtual TPoint GetHotSpot() = 0;
    virtual void SetHotSpot(TPoint value) = 0;
};
using ICursorPtr = std::shared_ptr<ICursor>;

class ICursorCollection : public virtual ICollection {
public:
    // By index or name (case ignored); nothing when absent.
    virtual ICursorPtr GetItem(const TVariant& selector) = 0;
    // Under the cursor's name; a name already present is refused.
    virtual void Add(const ICursorPtr& cursor) = 0;
    virtual ICursorPtr GetCurrentCursor() = 0;
    // False, with the current cursor unchanged, when no cursor has that name.
    virtual bool SetCurrentCursor(const std::string& name) = 0;
    // "default_cursor_name" when such a cursor exists, else the first cursor's name, else "".
    virtual std::string GetDefaultCursorName() = 0;
};
using ICursorCollectionPtr = std::shared_ptr<ICursorCollection>;

class TCursor : public TPersistObject, public virtual ICursor {
public:
    void CreateStructure() override;
    // "hotspotx", "hotspoty" and the widget of the first child "widget", created by its "type".
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    IWidgetPtr GetWidget() override { return m_widget; }
    void SetWidget(const IWidgetPtr& widget) override;
    TPoint GetHotSpot() override { return m_hotSpot; }
    void SetHotSpot(TPoint value) override { m_hotSpot = value; }

private:
    TPoint m_hotSpot;
    IWidgetPtr m_widget;
};

class TCursorCollection : public TStaticCreationPersistItemCollection, public virtual ICursorCollection {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void AddLoadedItem(const IInterfacePtr& item) override;

    ICursorPtr GetItem(const TVariant& selector) override;
    void Add(const ICursorPtr& cursor) override;
    ICursorPtr GetCurrentCursor() override { return m_current; }
    bool SetCurrentCursor(const std::string& name) override;
    std::string GetDefaultCursorName() override;

private:
    std::string m_defaultCursorName;
    ICursorPtr m_current;
};
