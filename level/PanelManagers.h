// The panel manager base (TAbstractPanelManager, not registered): the items of the objects panel,
// one per distinct object to find, with how many are still to find, which lie in the visible part,
// and the queue of found items that must leave. Layouts derive from it and place the widgets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/objects/PersistObject.h"
#include "model/LevelInterfaces.h"

// How the gap of a removed item is closed.
enum TItemsAddType : std::uint8_t {
    iat_Replace = 0,        // the last item takes the removed item's place
    iat_MoveLeftByNum = 1,  // every following item moves one place back
    iat_MoveUpByCol = 2,    // the items below the gap in its column move up one row
};

// One item of the objects panel; an empty record has no references, Count 0, every flag off and
// FindTime -1.
struct TPanelItem {
    ISceneObjectDefPtr Obj;
    // The second object of an identical pair.
    ISceneObjectDefPtr AnotherObj;
    std::int32_t Count = 0;
    IWidgetPtr Widget;
    bool Active = false;
    bool Animating = false;
    bool HidePending = false;
    bool DeletePending = false;
    // The panel time at which the found object's picture reaches the item.
    std::int32_t FindTime = -1;
};

class TAbstractPanelManager : public TNamedObject, public virtual IPanelManager {
public:
    // Records at the capacity given; 20 for a capacity of 0 or less, so that the spare empty
    // record every lookup relies on always exists.
    void Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity) override;
    // Kills the item widgets and empties the records; safe to call again.
    void Done() override;
    void AddItemForObj(const ISceneObjectDefPtr& object) override;
    void ProcessLastItemLocation(const ISceneObjectLocationPtr&) override {}
    // "endposx" and "endposy": the item widget's place in screen coordinates (0 without one).
    void PreparePlaceParamsForObj(const ISceneObjectDefPtr& object, const IParamCollectionPtr& params) override;
    void HighlightItemByObj(const ISceneObjectDefPtr&) override {}
    bool DeleteItemByObj(const ISceneObjectDefPtr& object) override;
    void GetOutWidget(const IWidgetPtr& widget) override;
    bool CheckForNewAnimationNeeded() override;
    void SetAnimatingItemByWidget(const IWidgetPtr& widget, bool animating) override;
    void CheckVisibleItemByWidget(const IWidgetPtr& widget, std::int32_t shift) override;
    bool IsObjActive(const ISceneObjectDefPtr& object) override;
    IWidgetPtr GetWidgetInPanelByObj(const ISceneObjectDefPtr& object) override;
    ISceneObjectDefPtr GetObjectByWidget(const IWidgetPtr& widget, bool twin) override;
    double GetParamOfObjWidget(const ISceneObjectDefPtr& object, const std::string& name) override;
    ISceneObjectDefPtr GetAnotherSceneObj(const ISceneObjectDefPtr& object) override;
    void ClickOnItemWidget(const IWidgetPtr&) override {}
    bool NeedProcessMouse() override { return m_itemsMouseStop; }
    bool CanDragItemWidgets() override { return m_itemsDraggable; }
    void UpdateAllVisibleItemsCount() override;
    // Never fewer records than ItemsCount + 1.
    void SetItemsCount(std::int32_t count) override;
    void SetFindObjTime(const ISceneObjectDefPtr& object, std::int32_t& delay, double& x, double& y) override;
    std::string GetSpecObjectsNames() override { return {}; }
    std::int32_t GetActiveObjectItemsCount(const ISceneObjectDefPtr& object) override;
    void UpdateCountersOfItem() override {}
    void OnMouseMove(TPoint, std::int32_t) override {}
    void SwitchItem(const ISceneObjectDefPtr& first, const ISceneObjectDefPtr& second) override;
    void ScrollInit() override {}
    void ScrollLeft(const IWidgetPtr&) override {}
    void ScrollRight(const IWidgetPtr&) override {}
    void UpdateObjectsPosition() override {}

    // What the layouts and the tests read.
    const std::vector<TPanelItem>& GetItems() const { return m_items; }
    std::int32_t GetItemsCount() const { return m_itemsCount; }
    bool GetWaitAnimation() const { return m_waitAnimation; }
    bool GetWorkPending() const { return m_workPending; }
    TItemsAddType GetAddType() const { return m_addType; }
    IItemListPanelWidgetPtr GetPanelWidget() const { return m_panelWidget.lock(); }

protected:
    virtual void DeleteObjByNumAndStartMoving(std::int32_t index);
    virtual void HideObjByNum(std::int32_t index);
    virtual void MoveObjByNumForPreviosObjPlace(std::int32_t index, double& x);
    virtual void ReplaceObjByNumAndCoords(std::int32_t from, std::int32_t to, double x, double y);
    virtual bool MoveObjByNumUpInColumn(std::int32_t index, double& x);
    // The first item of the object (or its twin), else ItemsCount, the spare record.
    virtual std::int32_t GetItemNum(const ISceneObjectDefPtr& object);
    virtual IWidgetPtr CreateNewItemWidget(const ISceneObjectDefPtr& object, std::int32_t left, std::int32_t top);
    virtual void UpdateItemByNumCountWidget(std::int32_t) {}
    // The picture at `path` below the item widget shows the object's rectangle of its image, which
    // the item templates' parameters do not carry.
    static void ShowObjectRect(const IWidgetPtr& widget, const std::string& path, const ISceneObjectDefPtr& object);

    // The first item holding the widget, else ItemsCount.
    std::int32_t GetItemNum(const IWidgetPtr& widget);
    // True when the object already has an item; then, unless all its locations are enabled, its
    // count grows by one.
    bool DublicateObj(const ISceneObjectDefPtr& object);
    void FreeItem(std::int32_t index);
    void CopyItem(std::int32_t from, std::int32_t to);
    void InitItems(std::int32_t count);
    void DoneItems();
    // The record at the index; the spare record for an index outside the items.
    TPanelItem& ItemAt(std::int32_t index);
    bool IsItem(std::int32_t index) const { return index >= 0 && index < m_itemsCount; }

    // The panel is the manager's owner: a back reference.
    std::weak_ptr<IItemListPanelWidget> m_panelWidget;
    std::vector<TPanelItem> m_items;
    std::int32_t m_itemsCount = 0;
    bool m_waitAnimation = false;
    bool m_workPending = false;
    bool m_itemsMouseStop = false;
    bool m_itemsDraggable = false;
    bool m_hideHappened = false;
    std::string m_itemFactory;
    std::string m_moveFactory;
    std::string m_hideFactory;
    std::int32_t m_startX = 0;
    std::int32_t m_startY = 0;
    std::int32_t m_curX = 0;
    std::int32_t m_visibleWidth = 0;
    std::int32_t m_interval = 0;
    TItemsAddType m_addType = iat_Replace;
    double m_countTextTop = -2147483648.0;

private:
    // What ItemAt answers for an index outside the records (before Init).
    TPanelItem m_outside;
};
