// "PanelManagerFindPlaces": the inventory of a places level. A row of items of different widths
// that can hold more than the panel shows: the arrow buttons scroll it by whole items, an item of
// an object with several copies still in the scene carries a count badge, a hover label names the
// item under the mouse, and items can be dragged out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "level/PanelLayouts.h"

class TFindPlacesPanelManager : public TOneRowOfVarWidthItemsPanelManager {
public:
    // The base's, the owner kept (weakly), the "disposable_…" settings; items take the mouse and
    // can be dragged.
    void Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity) override;
    void Done() override;
    // Where a newly collected picture lands: after the visible items from Shift, or at the right
    // edge of the visible part when it does not fit; the item is hidden until it has arrived.
    void PreparePlaceParamsForObj(const ISceneObjectDefPtr& object, const IParamCollectionPtr& params) override;
    // The object has been placed: the row scrolls back by one when everything fits again.
    void HighlightItemByObj(const ISceneObjectDefPtr& object) override;
    // Taking an item out: one less shown, the badges and the arrows brought up to date.
    void GetOutWidget(const IWidgetPtr& widget) override;
    // The hover label of the item under the mouse; removed off the items.
    void OnMouseMove(TPoint point, std::int32_t buttons) override;
    void ScrollInit() override;
    void ScrollLeft(const IWidgetPtr& button) override;
    // Scrolls on until the item cut at the right edge shows whole; never past the last item.
    void ScrollRight(const IWidgetPtr& button) override;
    // The badges of the objects with all locations enabled: their copies still waiting in the scene.
    void UpdateCountersOfItem() override;
    void UpdateObjectsPosition() override { UpdateItemsShift(nullptr); }

    std::int32_t GetShift() const { return m_shift; }
    const std::string& GetHoverName() const { return m_hoverName; }
    const std::string& GetPlacedNames() const { return m_placedNames; }

    // A caption that names no item: empty, or the unknown item as a bare word or as a key.
    static bool IsNoCaption(const std::string& caption);

protected:
    void UpdateItemByNumCountWidget(std::int32_t index) override;
    // Lays the row out for the current Shift with scroll animations, leaving out the item of `skip`.
    void UpdateItemsShift(const IWidgetPtr& skip);

private:
    // The scroll animation of an item widget to a new left, its namesake killed first.
    void StartScrollAnimation(const IWidgetPtr& widget, std::int32_t left);
    // The item's visibility decided as if its widget stood at x.
    void CheckVisibleAt(const IWidgetPtr& widget, std::int32_t x);
    void SetArrow(const char* path, bool visible);
    // The arrows by the width of the items from Shift on.
    void SetArrowsByTotal(std::int32_t total);
    // The sum of width + Interval of the items from `from` to `to` (inclusive) that have widgets.
    std::int32_t RowWidth(std::int32_t from, std::int32_t to, const IWidgetPtr& skip = nullptr);
    void PlayMoveSound();
    // The badge of a dragged copy of the object shown with the count.
    void UpdateMovingBadge(const IGameManagersOwnerPtr& owner, const ISceneObjectDefPtr& object, std::int32_t count);

    std::int32_t m_shift = 0;
    std::string m_hoverName;
    std::string m_placedNames;
    // The play screen: a back reference.
    std::weak_ptr<IGameManagersOwner> m_owner;
};
