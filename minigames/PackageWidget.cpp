/*
 * Binds the packing rules to the board's child widgets. Loading copies the attributes into the
 * rules' options, reads the cells and items, and deals last. In play a left press hands the picked
 * item to the rules, and each update either carries the held item with the cursor or has the rules
 * drop it. The rules answer through the view methods, which move children and make template
 * widgets. Cell indices are shared between the rules' mask and `m_markerChains`, so both are
 * filled together from one list.
 */
#include "minigames/PackageWidget.h"

#include <algorithm>
#include <optional>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "minigames/MiniGameKit.h"

namespace {

// The start (left or top) that puts a span inside the block's span: the far edge first, then the
// near one, so a span larger than the block starts at its near edge.
double PullInside(double start, double size, double blockStart, double blockSize)
{
    // With a block from 100 to 300, a span of 50 at 280 ends at 330 and is moved to 250. A span of
    // 250 at 80 is first moved to 50, then by the second test to 100, and sticks out on the far
    // side.
    if (start + size > blockStart + blockSize)
        start = blockStart + blockSize - size;
    if (start < blockStart)
        start = blockStart;
    return start;
}

// A whole number attribute read strictly: `fallback` when the element lacks it, nothing (with
// `bad` worded) when its text is no whole number.
std::optional<std::int32_t> ReadWhole(const IHierStoragePtr& storage, const std::string& name,
                                      std::optional<std::int32_t> fallback, std::string& bad)
{
    // The fallback stands in for a missing attribute only; text that is present but malformed
    // fails even when a fallback exists. `bad` is written on failure alone, so a caller may pass
    // the same string through several reads.
    const TVariant value = storage->GetAttr(name, TVariant::Null());
    if (value.IsNull()) {
        if (!fallback)
            bad = "no \"" + name + "\" and no child widget to take it from";
        return fallback;
    }
    const std::string text = VarToStr(value);
    const std::optional<std::int32_t> number = MiniGameKit::ParseInteger(text);
    if (!number)
        bad = "\"" + name + "\" = \"" + text + "\" is no whole number";
    return number;
}

}  // namespace

// The two axis tolerances default to `m_infelicity`, read at load time, so "infelicity" has to be
// loaded before them and is listed first. With "infelicity" 5 and "infelicity_x" 2, x gets 2 and y
// gets 5.
const TWidgetAttributes& TPackageWidget::AttributeList()
{
    using W = TPackageWidget;
    using I = std::int32_t;
    // Loaded only: the board's Save is the group's.
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TAttribute<W, I>("infelicity").Field(&W::m_infelicity),
        TAttribute<W, I>("infelicity_x").Field(&W::m_infelicityX)
            .LoadDefault([](W& w, const IHierStoragePtr&) { return w.m_infelicity; }),
        TAttribute<W, I>("infelicity_y").Field(&W::m_infelicityY)
            .LoadDefault([](W& w, const IHierStoragePtr&) { return w.m_infelicity; }),
        TAttribute<W, bool>("shuffle").Field(&W::m_shuffle),
        TAttribute<W, bool>("switch").Field(&W::m_switch),
        TAttribute<W, bool>("return").Field(&W::m_return),
        TAttribute<W, bool>("hide_full_group").Field(&W::m_hideFullGroup),
        TAttribute<W, bool>("engage_alien").Field(&W::m_engageAlien).Default(true),
        TAttribute<W, I>("cellcount").Field(&W::m_cellCount),
    });
    return list;
}

void TPackageWidget::DoLoad(const IHierStoragePtr& storage)
{
    // The base goes first because the cells and items below are looked up among the board's
    // children. A null storage ends the load here, with the rules and markers left as they were.
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    m_board.Clear();
    m_markerChains.clear();
    AttributeList().Load(*this, storage);
    // The rules work on their own copy of the options, so changing a member later has no effect on
    // them until it is copied again.
    PackageRules::TOptions& options = m_board.Options();
    options.InfelicityX = m_infelicityX;
    options.InfelicityY = m_infelicityY;
    options.EngageAlien = m_engageAlien;
    options.Switch = m_switch;
    options.Return = m_return;
    options.HideFullGroup = m_hideFullGroup;
    LoadCells(storage);
    LoadItems(storage);
    // The deal needs both the cells and the items, and any marker it asks for needs the chains
    // that `LoadCells` sizes, so it cannot move up.
    if (m_shuffle)
        m_board.Shuffle();
    SetActive(true);
}

void TPackageWidget::LoadCells(const IHierStoragePtr& storage)
{
    const std::int32_t present = storage->GetElementCount("cell");
    // A negative count gives an empty mask, and "cell" elements beyond the count are ignored.
    std::int32_t count = std::max(m_cellCount, 0);
    if (count > present) {
        // Only the elements there are: a huge count would make a huge mask of nothing.
        Diagnostics::Warning("mini-game '" + GetFullName() + "': \"cellcount\" = " + std::to_string(count) +
                             " but only " + std::to_string(present) + " \"cell\" elements; the missing cells are left out");
        count = present;
    }
    // The cells from an error on stay at (0, 0), group 0, without widget, not visible.
    std::vector<PackageRules::TCell> cells(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const IHierStoragePtr s = storage->GetElement("cell", i);
        PackageRules::TCell cell;
        cell.WidgetName = EngineGeneralClasses::GetStrAttr(s, "name", "");
        const IWidgetPtr widget = cell.WidgetName.empty() ? nullptr : m_widgets->GetItemsK(cell.WidgetName);
        // Gives a fallback only when the cell has a widget; without one, "x" and "y" become
        // mandatory. Halves go to the even neighbour: an anchor of 12.5 gives 12, one of 13.5
        // gives 14.
        const auto from = [&](double anchor) {
            return widget ? std::optional<std::int32_t>(RoundHalfEven32(anchor)) : std::nullopt;
        };
        std::string bad;
        // The argument is evaluated before `from` tests the widget, hence the second test for null
        // here. Each read runs only if the one before succeeded, so `bad` describes the first
        // failure and a valid `group` means all three are valid.
        const std::optional<std::int32_t> x = ReadWhole(s, "x", from(widget ? widget->GetAnchorLeft() : 0), bad);
        const std::optional<std::int32_t> y = x ? ReadWhole(s, "y", from(widget ? widget->GetAnchorTop() : 0), bad)
                                                : std::nullopt;
        const std::optional<std::int32_t> group = y ? ReadWhole(s, "group", 0, bad) : std::nullopt;
        if (!group) {
            Diagnostics::Warning("mini-game '" + GetFullName() + "': cell " + std::to_string(i) + " (\"" +
                                 cell.WidgetName + "\"): " + bad + "; the cells from it on are not read");
            // The vector keeps its full length: with five cells and an error in cell 2, cells 0
            // and 1 are read and 2 to 4 keep their defaults, so the indices still match the
            // elements.
            break;
        }
        cell.X = *x;
        cell.Y = *y;
        cell.Group = *group;
        cell.Visible = true;
        cells[static_cast<std::size_t>(i)] = std::move(cell);
    }
    // One chain slot per cell. This must come before the move below, after which `cells` no longer
    // has its size.
    m_markerChains.assign(cells.size(), nullptr);
    m_board.SetCells(std::move(cells));
}

void TPackageWidget::LoadItems(const IHierStoragePtr& storage)
{
    std::vector<PackageRules::TPackageItem> items;
    const std::int32_t count = storage->GetElementCount("item");
    for (std::int32_t i = 0; i < count; ++i) {
        const IHierStoragePtr s = storage->GetElement("item", i);
        PackageRules::TPackageItem item;
        item.Name = EngineGeneralClasses::GetStrAttr(s, "name", "");
        const std::string where = "mini-game '" + GetFullName() + "': item " + std::to_string(i) + " (\"" + item.Name + "\"): ";
        std::string bad;
        const std::optional<std::int32_t> group = ReadWhole(s, "group", 0, bad);
        const std::string text = EngineGeneralClasses::GetStrAttr(s, "cells", "");
        std::optional<std::vector<TPoint>> cells = group ? PackageRules::ParseCells(text) : std::nullopt;
        // The test of `group` keeps the message `ReadWhole` left when it was the group that
        // failed.
        if (group && !cells)
            bad = "\"cells\" = \"" + text + "\" is malformed";
        if (!cells) {
            Diagnostics::Warning(where + bad + "; the items from it on are not read");
            break;
        }
        // Unlike malformed data, which ends the reading, an item without a child is skipped and
        // the following ones are still read. The indices of the rules' items can therefore differ
        // from those of the "item" elements.
        if (item.Name.empty() || !m_widgets->GetItemsK(item.Name)) {
            Diagnostics::Warning(where + "it names no child of the board; it is left out");
            continue;
        }
        item.Group = *group;
        item.Cells = std::move(*cells);
        items.push_back(std::move(item));
    }
    m_board.SetItems(std::move(items));
}

void TPackageWidget::Done()
{
    // The held item and the marker references are let go before the base shuts the group down.
    m_board.Clear();
    m_markerChains.clear();
    TMiniGameWidget::Done();
}

void TPackageWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    if (!m_board.Holding())
        return;
    // Cell positions are taken afresh from their widgets while an item is held, so a drop is
    // judged against where the cells are now, even if they move. An "x" or "y" given for a cell
    // that also has a widget therefore counts only until this point.
    for (PackageRules::TCell& cell : m_board.Cells()) {
        if (cell.WidgetName.empty())
            continue;
        if (const IWidgetPtr widget = m_widgets->GetItemsK(cell.WidgetName)) {
            cell.X = RoundHalfEven32(widget->GetAnchorLeft());
            cell.Y = RoundHalfEven32(widget->GetAnchorTop());
        }
    }
    const TPoint cursor = GetCursorPos();
    if (PosInBlockArea(cursor)) {
        // The item is dropped where the last move left it. Returning here keeps the code below
        // from carrying on with whatever the drop left held.
        m_board.TakeOff();
        return;
    }
    // The grab is the anchor minus the press point, so adding it to the cursor keeps the item
    // under the same spot: an anchor of 100 pressed at 130 gives -30, and a cursor at 200 puts the
    // item at 170.
    const TPoint grab = m_board.Grab();
    Move(m_board.HeldName(), AddSaturate32(cursor.X, grab.X), AddSaturate32(cursor.Y, grab.Y));
}

bool TPackageWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    if (message != MM_LeftDown || !GetActive())
        return result;
    const IWidgetPtr picked = GetPickedWidget();
    const std::string name = picked ? picked->GetName() : std::string();
    // The picked widget may be a cell, a marker or nothing at all. It counts as an item only if
    // the rules know its name and the child still exists; otherwise the press lets go of what was
    // held.
    const std::optional<TPoint> anchor = m_board.GetItem(name) ? ItemAnchor(name) : std::nullopt;
    if (anchor)
        m_board.PressItem(name, TPoint{SubSaturate32(anchor->X, point.X), SubSaturate32(anchor->Y, point.Y)});
    else
        m_board.PressNothing();
    return result;
}

void TPackageWidget::Win(const IParamCollectionPtr& params)
{
    // The drop must precede `Release`, which would forget the held item without placing it.
    // `Completed` also leads here, so the rules can be called back while one of their own methods
    // is still running.
    m_board.TakeOff();
    // A drop that took another item up ("switch") leaves nothing carried in an ended game.
    m_board.Release();
    TMiniGameWidget::Win(params);
}

void TPackageWidget::Move(const std::string& name, std::int32_t x, std::int32_t y)
{
    // An empty name never means the board.
    if (name.empty())
        return;
    if (const IWidgetPtr item = m_widgets->GetItemsK(name)) {
        item->SetAnchorLeft(x);
        item->SetAnchorTop(y);
    }
}

std::optional<TPoint> TPackageWidget::ItemAnchor(const std::string& name)
{
    const IWidgetPtr item = name.empty() ? nullptr : m_widgets->GetItemsK(name);
    if (!item)
        return std::nullopt;
    // Rounded the same way as the cell positions, so an item and a cell with equal fractional
    // anchors get equal integers.
    return TPoint{RoundHalfEven32(item->GetAnchorLeft()), RoundHalfEven32(item->GetAnchorTop())};
}

void TPackageWidget::SetItemZ(const std::string& name, std::int32_t z)
{
    if (const IWidgetPtr item = name.empty() ? nullptr : m_widgets->GetItemsK(name))
        item->SetZ(z);
}

TStrArray TPackageWidget::NeededTemplates() const
{
    // The list depends on loaded flags; before a load it reflects their defaults, which ask for
    // "red_cell" but not "full_group".
    TStrArray names = TMiniGameWidget::NeededTemplates();
    names.push_back("green_cell");
    if (m_engageAlien)
        names.push_back("red_cell");
    if (m_hideFullGroup)
        names.push_back("full_group");
    return names;
}

IWidgetPtr TPackageWidget::Make(const std::string& name, const IParamCollectionPtr& params)
{
    IWidgetPtr widget = CreateWidget(name, params);
    // A made widget becomes a child of the board, so it can afterwards be found by name like the
    // others.
    if (widget)
        m_widgets->Add(widget);
    return widget;
}

void TPackageWidget::Marker(std::size_t cell, std::int32_t id, const std::string& templateName,
                            const std::string& occupant)
{
    // `cell` must be a valid index into the mask. The marker takes the cell's position as the
    // rules hold it at this moment.
    const PackageRules::TCell& c = m_board.Cells()[cell];
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(std::to_string(id)));
    params->Replace("x", TVariant(c.X));
    params->Replace("y", TVariant(c.Y));
    params->Replace("widget_name", TVariant(c.WidgetName));
    params->Replace("visible", TVariant(c.Visible));
    // For a free cell the parameter is left out altogether, not passed as an empty text.
    if (!occupant.empty())
        params->Replace("name", TVariant(occupant));
    // Each cell has its own slot, so a marker is linked to earlier ones of the same cell and not
    // to those of its neighbours.
    if (IWidgetPtr marker = Make(templateName, params); marker && cell < m_markerChains.size())
        PushAnimDestination(marker, m_markerChains[cell]);
}

void TPackageWidget::Picked(const std::string& name)
{
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    params->Replace("name", TVariant(name));
    PushAnim(Make("pick", params));
}

void TPackageWidget::Refused(const std::string& name)
{
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    params->Replace("name", TVariant(name));
    // If the template yields a widget, the item's position is left alone here and the pull below
    // is skipped.
    if (Make("no_cell", params))
        return;
    // Without the template the item is pulled inside the block rectangle.
    const IWidgetPtr item = name.empty() ? nullptr : m_widgets->GetItemsK(name);
    if (!item)
        return;
    // The axes are treated separately, so an item that sticks out on one side only keeps its other
    // coordinate.
    item->SetAnchorLeft(PullInside(item->GetAnchorLeft(), item->GetWidth(), GetBlockLeft(), GetBlockWidth()));
    item->SetAnchorTop(PullInside(item->GetAnchorTop(), item->GetHeight(), GetBlockTop(), GetBlockHeight()));
}

void TPackageWidget::FullGroup(std::int32_t group)
{
    IParamCollectionPtr params = NewParams();
    // The ids here and in the other template calls come from the same counter that `NextId` gives
    // the rules.
    params->Replace("id", TVariant(GetSuf_ID()));
    params->Replace("group_id", TVariant(group));
    PushAnim(Make("full_group", params));
}
