// The rules of the packing game, apart from widgets: a mask of cells in groups, shaped items made
// of cell offsets, taking up, placing with a tolerance, marking, full groups, the completion test
// and the deal. What the rules show or play goes through `IPackageView`, which the board widget
// implements (and a test fakes); the rules never touch a widget themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/core/Types.h"

namespace PackageRules {

// A cell of the mask, in board coordinates.
struct TCell {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool Visible = false;
    std::int32_t Group = 0;
    // The child widget that shows the cell; empty when none.
    std::string WidgetName;
};

// An item: its widget's name, its group and its cells as offsets from the widget's anchor.
struct TPackageItem {
    std::string Name;
    std::int32_t Group = 0;
    std::vector<TPoint> Cells;
};

// The item cells of a "cells" text: "XxY" pairs separated by ";". An empty text gives no cell;
// nothing when a part is no whole number (an empty part or a trailing ";" included).
std::optional<std::vector<TPoint>> ParseCells(std::string_view text);

// What the rules ask of the board's widgets.
class IPackageView {
public:
    // The item widget's anchors to the nearest integer; nothing when it does not exist.
    virtual std::optional<TPoint> ItemAnchor(const std::string& name) = 0;
    virtual void MoveItem(const std::string& name, TPoint anchor) = 0;
    virtual void SetItemZ(const std::string& name, std::int32_t z) = 0;
    virtual void Sound(const std::string& name) = 0;
    // A fresh number for a template's "id".
    virtual std::int32_t NextId() = 0;
    // The marker `templateName` of a cell with the id drawn for it; `occupant` empty for a free cell.
    virtual void Marker(std::size_t cell, std::int32_t id, const std::string& templateName,
                        const std::string& occupant) = 0;
    // The item was taken up ("pick").
    virtual void Picked(const std::string& name) = 0;
    // A drop was refused; `name` is the held name left (empty after a successful return).
    virtual void Refused(const std::string& name) = 0;
    virtual void FullGroup(std::int32_t group) = 0;
    // The board found itself complete for the first time.
    virtual void Completed() = 0;
    virtual bool Active() = 0;

protected:
    ~IPackageView() = default;
};

struct TOptions {
    std::int32_t InfelicityX = 0;
    std::int32_t InfelicityY = 0;
    bool EngageAlien = true;
    bool Switch = false;
    bool Return = false;
    bool HideFullGroup = false;
};

class TBoard {
public:
    explicit TBoard(IPackageView& view) : m_view(view) {}

    // No cell, no item, nothing held, not won.
    void Clear();
    // Every cell starts free.
    void SetCells(std::vector<TCell> cells);
    void SetItems(std::vector<TPackageItem> items) { m_items = std::move(items); }
    TOptions& Options() { return m_options; }
    const TOptions& Options() const { return m_options; }

    std::vector<TCell>& Cells() { return m_cells; }
    const std::vector<TCell>& Cells() const { return m_cells; }
    const std::vector<TPackageItem>& Items() const { return m_items; }
    // The name of the item on each cell; empty when free.
    const std::vector<std::string>& Occupants() const { return m_occupants; }

    const std::string& HeldName() const { return m_heldName; }
    bool Holding() const { return m_holding; }
    TPoint Grab() const { return m_grab; }
    std::int32_t OwnCell() const { return m_ownCell; }
    bool Won() const { return m_won; }

    // The last item of that name; nothing when none.
    const TPackageItem* GetItem(const std::string& name) const;
    // A left press on an item, with the item's anchor minus the press point.
    void PressItem(const std::string& name, TPoint grab);
    // A left press that hit no item: nothing is held any more; the item stays where it is.
    void PressNothing();
    // Forgets the held item without placing it.
    void Release();

    // The drop of the held item.
    void TakeOff();
    void BringOn(const std::string& name);
    // Places the item onto the cells in reach of its cells; false (and no occupant changed but
    // the item's own) when it does not fit.
    bool Check(const std::string& name);
    void Return(const std::string& name);
    void RemoveFromMask(const std::string& name);
    void Mark(const std::string& name);
    void FullGroup();
    bool BCheck(const TPackageItem& item);
    bool IsComplete() const;
    // Deals the items onto random free cells.
    void Shuffle();
    bool IsFree(std::int64_t index) const;
    std::int32_t GetFreeCell();
    std::int32_t GetOwnCell(const std::string& name);

private:
    bool InReach(std::int64_t x, std::int64_t y, const TCell& cell) const;
    double ReachRadius() const;
    std::int32_t ItemGroupOf(const std::string& occupant) const;
    // The item moved so that its first cell lies on the cell.
    void MoveFirstCellOnto(const TPackageItem& item, const TCell& cell);

    IPackageView& m_view;
    TOptions m_options;
    std::vector<TCell> m_cells;
    std::vector<std::string> m_occupants;
    std::vector<TPackageItem> m_items;
    std::string m_heldName;
    TPoint m_grab;
    bool m_holding = false;
    bool m_won = false;
    std::int32_t m_ownCell = 0;
};

}  // namespace PackageRules
