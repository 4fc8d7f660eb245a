// A small panel layout for tests of the panel manager base: one row of item widgets made from the
// panel's template "panel_item_test", each as wide as its object, with a log of the layout steps
// the base calls ("count 0 2", "hide 1", "delete 0", "move 2", "replace 2 0", "up 1"). And the text
// of a lab whose panel ("obj_list_panel") holds that template and the panel's sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/PanelManagers.h"

class TTestPanelLayout : public TAbstractPanelManager {
public:
    // The base's Init, then the item template "panel_item_test" and a visible width of 400.
    void Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity) override;
    // A widget at the running right edge (none for an object already in the panel), then the base.
    void AddItemForObj(const ISceneObjectDefPtr& object) override;

    void SetAddType(TItemsAddType type) { m_addType = type; }
    void SetVisibleWidth(std::int32_t width) { m_visibleWidth = width; }
    void SetCurX(std::int32_t x) { m_curX = x; }
    std::int32_t ItemNum(const ISceneObjectDefPtr& object) { return GetItemNum(object); }
    std::int32_t ItemsCapacity() const { return static_cast<std::int32_t>(m_items.size()); }
    const TPanelItem& Item(std::int32_t index) const { return m_items.at(static_cast<std::size_t>(index)); }
    TPanelItem& EditItem(std::int32_t index) { return m_items.at(static_cast<std::size_t>(index)); }

    std::vector<std::string> Log;

protected:
    void UpdateItemByNumCountWidget(std::int32_t index) override;
    void HideObjByNum(std::int32_t index) override;
    void DeleteObjByNumAndStartMoving(std::int32_t index) override;
    void MoveObjByNumForPreviosObjPlace(std::int32_t index, double& x) override;
    void ReplaceObjByNumAndCoords(std::int32_t from, std::int32_t to, double x, double y) override;
    bool MoveObjByNumUpInColumn(std::int32_t index, double& x) override;
};

// A lab (a "gamescreen" element) with the play screen's groups, a panel at
// "ui_group/panel_scrollarea/ui_obj_list_panel" with the item template and the sounds
// "sound_panel_item_hide" and "sound_panel_items_move", the label group "ui_group/item_labels", a
// scene-object template that carries zoom, angle and centre, and `factories` (widgetfactory
// elements) added to the screen's templates.
std::string TestPanelLabXml(const std::string& factories = "");
