// TPackageWidget ("package_widget"): the packing game. Cells of a mask and shaped items are
// children of the board; a press takes an item up, it follows the cursor, and a second press drops
// it, snapped onto free cells within the tolerance. Markers show cell by cell whether each cell
// holds an item of its own group; the board is won at the drop after which every item lies on a
// cell of its own group. The rules are `PackageRules`; this widget reads the data and turns the
// rules' requests into child moves, sounds and template widgets.
#pragma once

#include <string>
#include <vector>

#include "minigames/MiniGameWidget.h"
#include "minigames/PackageRules.h"

class TPackageWidget : public TMiniGameWidget, private PackageRules::IPackageView {
public:
    // The base's, the board attributes, the cells and the items, the deal with "shuffle"; active.
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    // The group's update, then the held item follows the cursor (or is dropped outside the block).
    void Update(std::int32_t dt) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // Drops what is held, then the base's.
    void Win(const IParamCollectionPtr& params) override;
    // The base's and the markers that show each placement's verdict ("red_cell" only with
    // "engage_alien", "full_group" only with "hide_full_group", which hides a full group's marks);
    // "pick" and "no_cell" only embellish.
    TStrArray NeededTemplates() const override;

    const PackageRules::TBoard& Rules() const { return m_board; }
    // The child's anchors, when a child of that (non-empty) name exists.
    void Move(const std::string& name, std::int32_t x, std::int32_t y);

private:
    void LoadCells(const IHierStoragePtr& storage);
    void LoadItems(const IHierStoragePtr& storage);
    // The template made with the parameters and added; nothing when it yields no widget.
    IWidgetPtr Make(const std::string& name, const IParamCollectionPtr& params);

    // IPackageView
    std::optional<TPoint> ItemAnchor(const std::string& name) override;
    void MoveItem(const std::string& name, TPoint anchor) override { Move(name, anchor.X, anchor.Y); }
    void SetItemZ(const std::string& name, std::int32_t z) override;
    void Sound(const std::string& name) override { PlaySound(name, false, 0, 100); }
    std::int32_t NextId() override { return GetSuf_ID(); }
    void Marker(std::size_t cell, std::int32_t id, const std::string& templateName,
                const std::string& occupant) override;
    void Picked(const std::string& name) override;
    void Refused(const std::string& name) override;
    void FullGroup(std::int32_t group) override;
    void Completed() override { Win(nullptr); }
    bool Active() override { return GetActive(); }

    PackageRules::TBoard m_board{*this};
    // The marker chained last on each cell.
    std::vector<IWidgetPtr> m_markerChains;
    std::int32_t m_infelicity = 0;
    std::int32_t m_infelicityX = 0;
    std::int32_t m_infelicityY = 0;
    bool m_engageAlien = true;
    bool m_shuffle = false;
    bool m_switch = false;
    bool m_return = false;
    bool m_hideFullGroup = false;
    std::int32_t m_cellCount = 0;
};
